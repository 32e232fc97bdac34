/*
 * Adds scheduled sounds into consecutive blocks of samples, using a fixed pool of slots.
 * schedule() moves a slot from the free stack to the live list, and mixInto() parks it again once
 * the sound has ended. All of them share `position_`, the first frame of the next block.
 */
#include "chart-ui/player/mixer.h"

#include <algorithm>
#include <utility>

namespace pindrake::ui::player {

Mixer::Mixer(int32_t sampleRate) : sampleRate_(sampleRate) {
  for (std::size_t i = 0; i < CAPACITY; ++i) free_[i] = static_cast<Index>(CAPACITY - 1 - i);
  freeCount_ = CAPACITY;
}

bool Mixer::schedule(std::vector<float>&& data, int64_t frame, int32_t key) {
  // When the pool is full the data is not moved from, so the caller still holds it.
  if (freeCount_ == 0) return false;
  // Shrinking keeps the storage: nothing is freed here.
  std::size_t n = data.size();
  while (n > 0 && data[n - 1] == 0.0f) --n;
  data.resize(n);
  // A late sound starts at the next block with its first sample, not cut.
  const int64_t s0 = std::max(frame, position_);
  // A new sound chokes earlier ones of the same key, but not one starting on the same frame. Key 0
  // chokes nothing.
  if (key != 0) {
    for (std::size_t i = 0; i < liveCount_; ++i) {
      Sound& s = slots_[live_[i]];
      if (s.key == key && s.start < s0 && s0 < s.fadeStart) {
        s.fadeStart = s0;
        s.fadeLength = CHOKE_FADE;
      }
    }
  }
  const Index slot = free_[--freeCount_];
  Sound& s = slots_[slot];
  s.data = std::move(data);
  s.start = s0;
  s.fadeStart = NO_FADE;
  s.key = key;
  s.fadeLength = 1;
  live_[liveCount_++] = slot;
  return true;
}

void Mixer::silence() {
  const int64_t p = position_;
  std::size_t w = 0;
  for (std::size_t i = 0; i < liveCount_; ++i) {
    Sound& s = slots_[live_[i]];
    // Not yet begun, so it can go without a click; begun sounds fade instead, and a fade already
    // running keeps its course.
    if (s.start >= p) {
      park(live_[i]);
      continue;
    }
    if (s.fadeStart > p) {
      s.fadeStart = p;
      s.fadeLength = SILENCE_FADE;
    }
    live_[w++] = live_[i];
  }
  liveCount_ = w;
}

void Mixer::mixInto(std::span<float> block) {
  std::fill(block.begin(), block.end(), 0.0f);
  const int64_t from = position_;
  const int64_t end = from + static_cast<int64_t>(block.size());
  float* out = block.data();
  std::size_t w = 0;
  for (std::size_t k = 0; k < liveCount_; ++k) {
    Sound& s = slots_[live_[k]];
    if (s.start < end) {
      const int64_t size = static_cast<int64_t>(s.data.size());
      const float* data = s.data.data();
      // The frames that hold samples, before any fade.
      const int64_t plainEnd = std::min({end, s.start + size, s.fadeStart});
      int64_t i = std::max(from, s.start);
      for (; i < plainEnd; ++i) out[i - from] += data[i - s.start];
      if (s.fadeStart != NO_FADE) {
        const float length = static_cast<float>(s.fadeLength);
        const int64_t fadeEnd = std::min({end, s.start + size, s.fadeStart + s.fadeLength});
        for (i = std::max(i, s.fadeStart); i < fadeEnd; ++i) {
          // The gain falls from 1 towards 0: a length of 4 gives 1, 0.75, 0.5, 0.25.
          const float r = static_cast<float>(s.fadeStart + s.fadeLength - i);
          out[i - from] += data[i - s.start] * (r / length);
        }
      }
      const bool done = end - s.start >= size ||
                        (s.fadeStart != NO_FADE && end >= s.fadeStart + s.fadeLength);
      if (done) {
        park(live_[k]);
        continue;
      }
    }
    live_[w++] = live_[k];
  }
  liveCount_ = w;
  position_ = end;
}

void Mixer::advanceTo(int64_t frame) { position_ = std::max(position_, frame); }

}  // namespace pindrake::ui::player
