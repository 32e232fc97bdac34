// What the audio callback last said of the frame line (the frames handed to the device,
// the frame heard at the callback's moment, and that moment), published by the callback
// and read by the clock on another thread without a lock: a sequence count tells the
// reader that it read a publication whole. The callback never waits; a reader that
// meets a publication in progress reads again.
//
//   stamp.publish({handed, heardBase, mark});   // the one writer (the audio callback)
//   const CallbackStamp::Value v = stamp.read(); // any thread
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace pindrake::ui::player {

class CallbackStamp {
 public:
  struct Value {
    int64_t handed = 0;     // frames handed to the device so far
    double heardBase = 0;   // the frame heard at `mark`
    int64_t mark = 0;       // the callback's moment, monotonic nanoseconds
  };

  // One writer at a time.
  void publish(const Value& v) {
    const uint32_t s = seq_.load(std::memory_order_relaxed);
    seq_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    handed_.store(v.handed, std::memory_order_relaxed);
    heardBase_.store(v.heardBase, std::memory_order_relaxed);
    mark_.store(v.mark, std::memory_order_relaxed);
    seq_.store(s + 2, std::memory_order_release);
  }

  Value read() const {
    for (;;) {
      const uint32_t s = seq_.load(std::memory_order_acquire);
      if (s & 1) {
        std::this_thread::yield();
        continue;
      }
      const Value v{handed_.load(std::memory_order_relaxed),
                    heardBase_.load(std::memory_order_relaxed),
                    mark_.load(std::memory_order_relaxed)};
      std::atomic_thread_fence(std::memory_order_acquire);
      if (seq_.load(std::memory_order_relaxed) == s) return v;
    }
  }

 private:
  std::atomic<uint32_t> seq_{0};  // odd while a publication is in progress
  std::atomic<int64_t> handed_{0};
  std::atomic<double> heardBase_{0};
  std::atomic<int64_t> mark_{0};
};

}  // namespace pindrake::ui::player
