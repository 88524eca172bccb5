#include "PlyParallel.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>

namespace {

// The arenas of the pool, by their number of threads, with the handle that
// lets the pool's threads be ended when the module goes.
struct Pools {
  tbb::task_scheduler_handle handle{tbb::attach{}};
  std::map<int, tbb::task_arena> arenas;
};

std::unique_ptr<Pools>& pools() {
  static std::unique_ptr<Pools> kept;
  return kept;
}

// The arena of `threads` threads, made on first use and kept: making one
// per call costs each call its threads' start. The host calls the module
// from one thread, so the arenas are made and used from that one.
tbb::task_arena& arenaOf(int threads) {
  // Should the pool's threads outlive this module after all (another user
  // of the pool in the process keeps them), the pool's library stays loaded
  // for the life of the process.
  [[maybe_unused]] static const bool pinned =
      dlopen("libtbb.so.12", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  std::unique_ptr<Pools>& kept = pools();
  if (!kept) kept = std::make_unique<Pools>();
  auto [it, made] = kept->arenas.try_emplace(threads, threads);
  return it->second;
}

}  // namespace

void vcm3D::endPlyThreads() {
  std::unique_ptr<Pools>& kept = pools();
  if (!kept) return;
  kept->arenas.clear();
  // Waits until the pool's threads have ended: none runs on past the module
  // with the thread storage of the libraries it brought.
  tbb::finalize(kept->handle, std::nothrow);
  kept.reset();
}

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
  arenaOf(threads).execute([&] {
    // One ply a task: plies differ a lot in size, so the threads share
    // them out as they go.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1), [&](const tbb::blocked_range<std::size_t>& range) {
      for (std::size_t k = range.begin(); k != range.end(); ++k) work(k);
    });
  });
}

struct vcm3D::PlyPipeline::Pool {
  explicit Pool(int threads) : arena(arenaOf(threads)) {}
  tbb::task_arena& arena;
  tbb::task_group group;
};

vcm3D::PlyPipeline::PlyPipeline() {
  if (const int threads = plyThreads(); threads > 1) m_pool = std::make_unique<Pool>(threads);
}

vcm3D::PlyPipeline::~PlyPipeline() {
  try {
    wait();
  } catch (...) {
  }
}

void vcm3D::PlyPipeline::add(std::function<void()> work) {
  if (!m_pool) {
    work();
    return;
  }
  m_pool->arena.execute([&] { m_pool->group.run(std::move(work)); });
}

void vcm3D::PlyPipeline::wait() {
  if (m_pool) m_pool->arena.execute([&] { m_pool->group.wait(); });
}
