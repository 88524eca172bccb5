#pragma once
// Marks what the host's published interface shows its users (the module,
// the platform libraries, the host zenmar and the tests). zmapi and the
// in-memory host that defines the published classes' members (zmcore) are
// built with hidden visibility; every published class and function that a
// user calls, derives from or casts to carries this mark, so that its symbols
// and type information come from one place.
#define ZM_EXPORT __attribute__((visibility("default")))
