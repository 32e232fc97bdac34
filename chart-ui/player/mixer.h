// The player's mixer: timed mono sounds on one frame line at 44,100 Hz, summed block by
// block for the audio output. Sounds of one non-zero choke key cut each other; `silence`
// drops what has not begun and fades what sounds.
//
//   mixer.schedule(std::move(samples), frame, 0);   // main thread, under the synth's lock
//   mixer.mixInto(block);                           // audio thread, under the same lock
//
// The mixer has no lock of its own: its owner holds one lock around every call. Mixing
// never allocates or frees: finished sounds stay parked at the end of the list until
// `reclaim` hands them to the caller, who frees them outside the lock.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace pindrake::ui::player {

class Mixer {
 public:
  static constexpr int64_t NO_FADE = std::numeric_limits<int64_t>::max();
  // The fade of a choked sound and of a silenced one, in frames at 44,100 Hz.
  static constexpr int32_t CHOKE_FADE = 661;     // 15 ms
  static constexpr int32_t SILENCE_FADE = 2646;  // 60 ms

  struct Sound {
    std::vector<float> data;
    int64_t start = 0;
    int64_t fadeStart = NO_FADE;
    int32_t key = 0;
    int32_t fadeLength = 1;
  };

  explicit Mixer(int32_t sampleRate = 44100);

  // Places `data` at `frame` (never before the next block to mix). A non-zero `key`
  // cuts every earlier-started sound of that key that is not already fading by then.
  // Trailing exact zeros of `data` are trimmed first: they add nothing to the mix.
  void schedule(std::vector<float> data, int64_t frame, int32_t key);
  // Drops every sound that starts at or after the next block and fades the others
  // over SILENCE_FADE frames from there (a sound already fading keeps its fade).
  void silence();
  // Mixes the block that starts at `position` into `block` (overwriting it) and moves
  // `position` past it. Allocates nothing.
  void mixInto(std::span<float> block);
  // Moves `position` forward to `frame` when it lies behind it.
  void advanceTo(int64_t frame);
  // Moves the finished sounds out, for the caller to free outside the lock.
  void reclaim(std::vector<Sound>& out);

  int64_t position() const { return position_; }
  // Sounds still to be mixed (finished ones excluded).
  std::size_t activeCount() const { return live_; }

 private:
  int32_t sampleRate_;
  std::vector<Sound> sounds_;  // [0, live_) in scheduling order, then the finished ones
  std::size_t live_ = 0;
  int64_t position_ = 0;
};

}  // namespace pindrake::ui::player
