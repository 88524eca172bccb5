#pragma once

// Marks a kernel class or function as part of the library's interface.
// Users of the kernel are built with -fvisibility=hidden; everything they
// call, derive from or cast to must carry this mark so that symbols and type
// information are shared across the library boundary.
#define MB_EXPORT __attribute__((visibility("default")))
