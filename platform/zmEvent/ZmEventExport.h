#pragma once
// Marks what the event bus shows outside its library: to the module, the
// platform libraries above it and the host zenmar. The library is built with
// hidden visibility; the watcher bases the module derives from carry this
// mark, so that their type information comes from this library alone.
#define ZMEVENT_EXPORT __attribute__((visibility("default")))
