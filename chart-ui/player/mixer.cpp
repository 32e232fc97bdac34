#include "chart-ui/player/mixer.h"

#include <algorithm>
#include <utility>

namespace pindrake::ui::player {

Mixer::Mixer(int32_t sampleRate) : sampleRate_(sampleRate) { sounds_.reserve(64); }

void Mixer::schedule(std::vector<float> data, int64_t frame, int32_t key) {
  std::size_t n = data.size();
  while (n > 0 && data[n - 1] == 0.0f) --n;
  data.resize(n);
  const int64_t s0 = std::max(frame, position_);
  if (key != 0) {
    for (std::size_t i = 0; i < live_; ++i) {
      Sound& s = sounds_[i];
      if (s.key == key && s.start < s0 && s0 < s.fadeStart) {
        s.fadeStart = s0;
        s.fadeLength = CHOKE_FADE;
      }
    }
  }
  Sound sound{std::move(data), s0, NO_FADE, key, 1};
  // Finished sounds sit after the live ones: the new sound goes before them.
  sounds_.push_back(std::move(sound));
  if (sounds_.size() - 1 != live_) std::swap(sounds_[live_], sounds_.back());
  ++live_;
}

void Mixer::silence() {
  const int64_t p = position_;
  std::size_t w = 0;
  for (std::size_t i = 0; i < live_; ++i) {
    if (sounds_[i].start >= p) continue;  // parked with the finished ones below
    if (sounds_[i].fadeStart > p) {
      sounds_[i].fadeStart = p;
      sounds_[i].fadeLength = SILENCE_FADE;
    }
    if (w != i) std::swap(sounds_[w], sounds_[i]);
    ++w;
  }
  live_ = w;
}

void Mixer::mixInto(std::span<float> block) {
  std::fill(block.begin(), block.end(), 0.0f);
  const int64_t from = position_;
  const int64_t end = from + static_cast<int64_t>(block.size());
  std::size_t w = 0;
  for (std::size_t k = 0; k < live_; ++k) {
    Sound& s = sounds_[k];
    if (s.start < end) {
      const int64_t size = static_cast<int64_t>(s.data.size());
      const float* data = s.data.data();
      // The frames that hold samples, before any fade.
      const int64_t plainEnd = std::min({end, s.start + size, s.fadeStart});
      int64_t i = std::max(from, s.start);
      float* out = block.data();
      for (; i < plainEnd; ++i) out[i - from] += data[i - s.start];
      if (s.fadeStart != NO_FADE) {
        const float length = static_cast<float>(s.fadeLength);
        const int64_t fadeEnd = std::min({end, s.start + size, s.fadeStart + s.fadeLength});
        for (i = std::max(i, s.fadeStart); i < fadeEnd; ++i) {
          const float r = static_cast<float>(s.fadeStart + s.fadeLength - i);
          out[i - from] += data[i - s.start] * (r / length);
        }
      }
      const bool done = end - s.start >= size ||
                        (s.fadeStart != NO_FADE && end >= s.fadeStart + s.fadeLength);
      if (done) continue;  // stays behind the live ones
    }
    if (w != k) std::swap(sounds_[w], sounds_[k]);
    ++w;
  }
  live_ = w;
  position_ = end;
}

void Mixer::advanceTo(int64_t frame) { position_ = std::max(position_, frame); }

void Mixer::reclaim(std::vector<Sound>& out) {
  for (std::size_t i = live_; i < sounds_.size(); ++i) out.push_back(std::move(sounds_[i]));
  sounds_.resize(live_);
}

}  // namespace pindrake::ui::player
