// The memory pugixml takes within this library: malloc's blocks, as
// everywhere, except that the last page a document gave back is kept for the
// next document to take. Every record read parses into a new document, which
// takes a page of its own (32 KiB, more than any other block of a load) and
// gives it back when the record has been read: a request that large makes
// malloc first gather every small block freed since, and the block freed then
// spreads over its neighbours, so that the small blocks the record's read
// frees and takes are found again the long way. Kept, the page goes from one
// record to the next without either.
//
// The blocks stay malloc's own: a node made here and freed by another
// library's pugixml (or the reverse) is freed by free as before.
#include <pugixml.hpp>

#include <malloc.h>

#include <cstddef>
#include <cstdlib>

namespace {

// Blocks from a page up to two pages are kept; smaller ones (the texts of a
// document that copies its text) and larger ones (the pages of very long
// texts) go back to malloc.
constexpr std::size_t kKeptLow = 16 * 1024, kKeptHigh = 64 * 1024;

// One block a thread. The block and whether the thread is ending outlive
// the guard that frees the block as the thread ends: a document freed after
// that frees its blocks at once.
thread_local void* t_spare = nullptr;
thread_local bool t_ended = false;
struct SpareGuard {
  ~SpareGuard() {
    std::free(t_spare);
    t_spare = nullptr;
    t_ended = true;
  }
  bool armed = false;
};
thread_local SpareGuard t_guard;

void* allocate(std::size_t size) {
  if (t_spare && size >= kKeptLow && size <= malloc_usable_size(t_spare)) {
    void* block = t_spare;
    t_spare = nullptr;
    return block;
  }
  return std::malloc(size);
}

void deallocate(void* block) {
  if (block && !t_spare && !t_ended) {
    const std::size_t size = malloc_usable_size(block);
    if (size >= kKeptLow && size <= kKeptHigh) {
      t_guard.armed = true;  // made, so that the thread's end frees the block
      t_spare = block;
      return;
    }
  }
  std::free(block);
}

[[maybe_unused]] const bool g_memorySet = (pugi::set_memory_management_functions(allocate, deallocate), true);

}  // namespace
