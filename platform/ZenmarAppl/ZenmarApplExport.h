#pragma once
// Marks what the helper library shows outside itself: to the module, the
// framework (vzx22), the host zenmar and the tests. The library is built
// with hidden visibility; what they call, derive from or cast to carries
// this mark, so that its symbols and type information come from here alone.
#define ZENMARAPPL_EXPORT __attribute__((visibility("default")))
