#include "PlyParallel.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

int vcm3D::plyThreads() {
  constexpr long kMostThreads = 256;
  if (const char* text = std::getenv("TORVELA_THREADS"); text && *text) {
    char* end = nullptr;
    errno = 0;
    const long threads = std::strtol(text, &end, 10);
    if (errno == 0 && *end == '\0' && threads >= 1) return static_cast<int>(std::min(threads, kMostThreads));
  }
  return std::max(1, tbb::info::default_concurrency());
}

void vcm3D::forEachPly(std::size_t count, const std::function<void(std::size_t)>& work) {
  const int threads = plyThreads();
  if (threads == 1 || count < 2) {
    for (std::size_t k = 0; k < count; ++k) work(k);
    return;
  }
  // The host may unload this module while the pool's threads live on: the
  // pool's library is kept loaded for the life of the process.
  [[maybe_unused]] static const bool pinned =
      dlopen("libtbb.so.12", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  tbb::task_arena arena(threads);
  arena.execute([&] {
    // One ply a task: plies differ a lot in size, so the threads share
    // them out as they go.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1), [&](const tbb::blocked_range<std::size_t>& range) {
      for (std::size_t k = range.begin(); k != range.end(); ++k) work(k);
    });
  });
}
