#pragma once
// Marks what the host's resource loader shows outside its library: to the
// module, the host zenmar, the platform libraries that look up texts and the
// tests. The library is built with hidden visibility; what they call carries
// this mark.
#define RESOURCES_EXPORT __attribute__((visibility("default")))
