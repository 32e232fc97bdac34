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
// How much the heap grows at a time during start-up, and the largest block taken from
// it (the allocator's own ceiling for that threshold).
constexpr int STARTUP_PAD = 32 << 20;
constexpr int LARGE_BLOCK = 32 << 20;
// The allocator's defaults, for after the start.
constexpr int DEFAULT_THRESHOLD = 128 * 1024;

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
  mallopt(M_MMAP_THRESHOLD, DEFAULT_THRESHOLD);
  mallopt(M_TOP_PAD, DEFAULT_THRESHOLD);
  mallopt(M_TRIM_THRESHOLD, DEFAULT_THRESHOLD);
  malloc_trim(0);
}
bool startupHeapTunable() { return true; }
#else
void prepareStartupHeap() {}
void settleHeap() {}
bool startupHeapTunable() { return false; }
#endif

}  // namespace pindrake::app
