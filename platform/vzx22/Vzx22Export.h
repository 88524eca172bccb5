#pragma once
// Marks what the application framework shows outside its library: to the
// module, the host zenmar and the tests. The library is built with hidden
// visibility; the process bases the module derives from carry this mark, so
// that their type information comes from this library alone.
#define VZX22_EXPORT __attribute__((visibility("default")))
