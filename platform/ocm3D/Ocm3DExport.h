#pragma once
// Marks what the object model shows outside its library: to the module, the
// host zenmar, the tests, benchmarks and fuzz harnesses. The library is built
// with hidden visibility; what they call, derive from or cast to carries this
// mark, so that its symbols and type information come from this library
// alone.
#define OCM3D_EXPORT __attribute__((visibility("default")))

// A helper private to the library (in `detail`) that has a test of its own:
// visible only so that the test can link it. Nothing else outside calls it.
#define OCM3D_EXPORT_FOR_TEST __attribute__((visibility("default")))

// A member of a visible class that only the library's own sources use (the
// record field lists, made for its record readers and writers): kept out of
// what the library shows.
#define OCM3D_HIDDEN __attribute__((visibility("hidden")))
