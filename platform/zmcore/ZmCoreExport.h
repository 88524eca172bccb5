#pragma once
// Marks what the in-memory host shows outside its library: to the host
// zenmar, the platform libraries above it and the tests. The library is
// built with hidden visibility; what they call, derive from, cast to or
// catch carries this mark, so that its symbols and type information come
// from this library alone.
#define ZMCORE_EXPORT __attribute__((visibility("default")))
