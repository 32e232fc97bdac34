// The player's mixer: timed mono sounds on one frame line at 44,100 Hz, summed block by
// block for the audio output. Sounds of one non-zero choke key cut each other; `silence`
// drops what has not begun and fades what sounds.
//
//   mixer.schedule(std::move(samples), frame, 0);   // audio thread, from the queue
//   mixer.mixInto(block);                           // audio thread
//   mixer.release([&](Mixer::Sound&& s) { return finished.push(std::move(s.data)); });
//
// The mixer belongs to one thread, the audio callback's, and holds at most CAPACITY
// sounds in slots made once with it. Nothing it does allocates or frees: a sound's
// samples move into a slot, and a finished or dropped sound stays parked in its slot
// until `release` hands its samples on, to be freed elsewhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace pindrake::ui::player {

namespace testing {
struct MixerAccess;
}  // namespace testing

class Mixer {
 public:
  static constexpr int64_t NO_FADE = std::numeric_limits<int64_t>::max();
  // The fade of a choked sound and of a silenced one, in frames at 44,100 Hz.
  static constexpr int32_t CHOKE_FADE = 661;     // 15 ms
  static constexpr int32_t SILENCE_FADE = 2646;  // 60 ms
  // Sounds held at once, parked ones included: four times the 67 that the densest take
  // of the corpus holds at its fullest at the fastest tempo (400 BPM) with the full
  // bank (bench/player_bench, BM_MixBlock's "most").
  static constexpr std::size_t CAPACITY = 256;

  struct Sound {
    std::vector<float> data;
    int64_t start = 0;
    int64_t fadeStart = NO_FADE;
    int32_t key = 0;
    int32_t fadeLength = 1;
  };

  explicit Mixer(int32_t sampleRate = 44100);

  // Places `data` at `frame` (never before the next block to mix), taking its samples
  // (it is left empty). A non-zero `key` cuts every earlier-started sound of that key
  // that is not already fading by then. Trailing exact zeros of `data` are not mixed.
  // False, `data` left as it was, when CAPACITY sounds are held.
  bool schedule(std::vector<float>&& data, int64_t frame, int32_t key);
  // Drops every sound that starts at or after the next block and fades the others
  // over SILENCE_FADE frames from there (a sound already fading keeps its fade).
  void silence();
  // Mixes the block that starts at `position` into `block` (overwriting it) and moves
  // `position` past it.
  void mixInto(std::span<float> block);
  // Moves `position` forward to `frame` when it lies behind it.
  void advanceTo(int64_t frame);
  // Hands each finished or dropped sound to `give` (a callable taking Sound&& and
  // returning whether it took the samples); stops at the first it does not take, which
  // stays parked for the next call. Taken slots are free again.
  template <typename Give>
  void release(Give&& give);

  int64_t position() const { return position_; }

 private:
  // Reads the slot counts for tests and benchmarks (testing/chart-ui/mixer_access.h).
  friend struct testing::MixerAccess;

  using Index = uint16_t;
  static_assert(CAPACITY <= std::numeric_limits<Index>::max());

  void park(Index slot) { parked_[parkedCount_++] = slot; }

  int32_t sampleRate_;
  std::array<Sound, CAPACITY> slots_;
  std::array<Index, CAPACITY> live_;    // [0, liveCount_): live slots in scheduling order
  std::array<Index, CAPACITY> parked_;  // [0, parkedCount_): finished or dropped slots
  std::array<Index, CAPACITY> free_;    // [0, freeCount_): empty slots
  std::size_t liveCount_ = 0;
  std::size_t parkedCount_ = 0;
  std::size_t freeCount_ = 0;
  int64_t position_ = 0;
};

template <typename Give>
void Mixer::release(Give&& give) {
  while (parkedCount_ > 0) {
    const Index slot = parked_[parkedCount_ - 1];
    if (!give(std::move(slots_[slot]))) return;
    slots_[slot] = Sound{};
    free_[freeCount_++] = slot;
    --parkedCount_;
  }
}

}  // namespace pindrake::ui::player
