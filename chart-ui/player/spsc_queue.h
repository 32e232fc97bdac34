// A queue of fixed capacity between exactly two threads, one that pushes and one that
// pops, neither of which ever waits or allocates: the audio callback takes rendered
// sounds from one and hands finished ones back through another.
//
//   SpscQueue<Job, 256> q;
//   q.push(std::move(job));       // producer thread; false when full, `job` kept
//   Job out; while (q.pop(out)) use(out);   // consumer thread
//
// Values are moved in and out of slots made once, with the queue: a value whose move
// leaves its source empty (a std::vector) neither frees nor allocates on either side.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace pindrake::ui::player {

template <typename T, std::size_t N>
class SpscQueue {
  static_assert(N >= 2 && (N & (N - 1)) == 0, "the capacity is a power of two");

 public:
  static constexpr std::size_t CAPACITY = N;

  // Producer: moves `value` in; false, leaving `value` as it was, when the queue is full.
  bool push(T&& value) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == N) return false;
    slots_[tail & (N - 1)] = std::move(value);
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Producer: whether a push would fail now.
  bool full() const {
    return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) == N;
  }

  // Consumer: moves the oldest value into `out`; false when the queue is empty.
  bool pop(T& out) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    out = std::move(slots_[head & (N - 1)]);
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

 private:
  // Apart, so that the two threads do not share a cache line for their counters.
  alignas(64) std::atomic<std::size_t> head_{0};  // next to pop; written by the consumer
  alignas(64) std::atomic<std::size_t> tail_{0};  // next to push; written by the producer
  alignas(64) std::array<T, N> slots_{};
};

}  // namespace pindrake::ui::player
