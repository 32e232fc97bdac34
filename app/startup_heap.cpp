#include "app/startup_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PINDRAKE_SANITIZED_HEAP 1
#endif
#endif
// glibc's allocator only: a sanitizer brings its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(PINDRAKE_SANITIZED_HEAP)
#define PINDRAKE_TUNED_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pindrake::app {

#ifdef PINDRAKE_TUNED_HEAP
namespace {

constexpr std::uintptr_t HUGE_PAGE = 2 << 20;
// How much the heap grows at a time during start-up.
constexpr int STARTUP_PAD = 32 << 20;
// The largest block taken from the heap rather than from a mapping of its own: the
// allocator's own ceiling for that threshold, which it reaches by itself once it has
// seen such blocks freed. Setting it turns that adjustment off, so it stays.
constexpr int LARGE_BLOCK = 32 << 20;
// After the start: the allocator's default top pad, and a trim threshold as it would
// set it itself after freeing a window-sized image.
constexpr int DEFAULT_TOP_PAD = 128 * 1024;
constexpr int SETTLED_TRIM = 8 << 20;

}  // namespace

void prepareStartupHeap() {
  mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK);
  mallopt(M_TOP_PAD, STARTUP_PAD);
  mallopt(M_TRIM_THRESHOLD, 2 * STARTUP_PAD);
  const auto from = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // A block below the threshold makes the heap grow by it and the pad at once; freed, it
  // stays as the heap's free top.
  void* volatile block = std::malloc(STARTUP_PAD / 2);  // volatile: the pair is kept
  std::free(block);
  const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t begin = (from + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  const std::uintptr_t end = to & ~(HUGE_PAGE - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void settleHeap() {
  // Large blocks keep coming from the heap: the image of each newly shown chart reuses
  // the memory of the last one instead of touching fresh pages.
  mallopt(M_TOP_PAD, DEFAULT_TOP_PAD);
  mallopt(M_TRIM_THRESHOLD, SETTLED_TRIM);
  malloc_trim(0);
}
bool startupHeapTunable() { return true; }
#else
void prepareStartupHeap() {}
void settleHeap() {}
bool startupHeapTunable() { return false; }
#endif

}  // namespace pindrake::app
