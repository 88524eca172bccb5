#pragma once
// Work done ply by ply on the machine's cores. Only plain computation runs
// this way: the host and its objects are used from one thread at a time,
// so a caller gathers each ply's inputs first, lets the work compute from
// them, and writes the results back itself, in the plies' order.
#include <cstddef>
#include <functional>
#include <memory>

namespace vcm3D {

// The number of threads forEachPly runs on: TORVELA_THREADS when it holds
// a whole number from 1 up (1: one thread, the caller's), else every core.
int plyThreads();

// Ends the threads of the pool the work ran on, waiting for them; called as
// the module is unloaded, with no work running. The pool starts again on the
// next work.
void endPlyThreads();

// Calls work(k) for every k in [0, count), on plyThreads() threads, in no
// particular order and several at once; work(k) may touch only what belongs
// to ply k. Returns when every call has returned; on one thread the calls
// run in order on the caller's thread.
void forEachPly(std::size_t count, const std::function<void(std::size_t)>& work);

// Work handed to the other cores ply by ply while the caller goes on
// gathering the next plies' inputs: each added piece may start at once, on
// any of plyThreads() threads, and may touch only what belongs to its ply.
// wait() (and the destructor) returns when every piece has run, the caller
// taking its share meanwhile. On one thread a piece runs in add, on the
// caller's thread.
class PlyPipeline {
public:
  PlyPipeline();
  ~PlyPipeline();
  PlyPipeline(const PlyPipeline&) = delete;
  PlyPipeline& operator=(const PlyPipeline&) = delete;
  void add(std::function<void()> work);
  void wait();

private:
  struct Pool;
  std::unique_ptr<Pool> m_pool;  // null on one thread
};

}  // namespace vcm3D
