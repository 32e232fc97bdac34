#include "core/play/sound/sample_renderer.h"

#include <algorithm>
#include <cmath>

#include "core/play/internal/saturate.h"

namespace pindrake::core::play::sound {
namespace {

using soundfont::LoopMode;
using soundfont::Zone;

constexpr double MAX_RELEASE_SECONDS = 1.5;
constexpr double MAX_NOTE_SECONDS = 12.0;
constexpr double MAX_ATTENUATION_CB = 1440;
constexpr double HEADROOM = 0.6;

// Whole frames of a time, never negative.
int64_t framesOf(double seconds, double rate) {
  return std::max<int64_t>(0, internal::saturateToInt32(seconds * rate));
}

int64_t saturatingSum(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

// The frames a plan can sound: past the end of its release the envelope stays 0.
int64_t soundingFrames(const SampleRenderer::ZonePlan& p) {
  return std::min(p.totalFrames, saturatingSum(p.noteOff, p.releaseFrames));
}

// exp(-5 k / length), the fall of the decay and release stages, for k stepping by one:
// each value is the last one times the one-step factor, taken afresh from exp every
// 256 steps so that the rounding of the products cannot build up (it stays below
// 1e-13 relative). Other steps of k are taken from exp.
class FallingExp {
 public:
  explicit FallingExp(double length) : length_(length), factor_(std::exp(-5.0 / length)) {}

  double at(int64_t k) {
    if (k == next_ && (k & 255) != 0) {
      value_ *= factor_;
    } else {
      value_ = std::exp(-5.0 * (static_cast<double>(k) / length_));
    }
    next_ = k + 1;
    return value_;
  }

 private:
  double length_, factor_;
  double value_ = 1.0;
  int64_t next_ = -1;
};

// The volume envelope of a plan before its release, with the stage boundaries
// worked out once.
class HeldEnvelope {
 public:
  explicit HeldEnvelope(const SampleRenderer::ZonePlan& p)
      : delayEnd_(p.delayFrames),
        attackEnd_(saturatingSum(delayEnd_, p.attackFrames)),
        holdEnd_(saturatingSum(attackEnd_, p.holdFrames)),
        decayEnd_(p.decayEnd),
        attack_(static_cast<double>(std::max<int64_t>(p.attackFrames, 1))),
        sustain_(p.sustainLevel),
        decay_(static_cast<double>(std::max<int64_t>(p.decayFrames, 1))) {}

  double at(int64_t t) {
    if (t < delayEnd_) return 0.0;
    if (t < attackEnd_) return static_cast<double>(t - delayEnd_) / attack_;
    if (t < holdEnd_) return 1.0;
    if (t < decayEnd_) return sustain_ + (1 - sustain_) * decay_.at(t - holdEnd_);
    return sustain_;
  }

 private:
  int64_t delayEnd_, attackEnd_, holdEnd_, decayEnd_;
  double attack_, sustain_;
  FallingExp decay_;
};

// Moves a looping position back inside its loop. Repeated subtraction, as long as it
// changes the position; a remainder for steps so large that it no longer would.
double wrap(double p, double loopStart, double loopEnd) {
  const double length = loopEnd - loopStart;
  for (int i = 0; i < 64 && p >= loopEnd; ++i) p -= length;
  if (p >= loopEnd) {
    p = loopStart + std::fmod(p - loopStart, length);
    if (!(p < loopEnd)) p = loopStart;
  }
  return p;
}

// The interpolated point at position p, 0 outside the data. Positions are never
// negative (windows start at 0 or later and loops wrap to their start), so testing p
// against the data's bounds is testing its truncation.
inline double pointAt(const int16_t* data, double size, double p) {
  if (!(p >= 0 && p < size)) return 0.0;
  const auto k = static_cast<std::size_t>(p);
  const std::size_t k2 = std::min(k + 1, static_cast<std::size_t>(size) - 1);
  const double f = p - static_cast<double>(k);
  // Scaling by 2^-15 is exact, the same as dividing by 32768.
  return static_cast<float>(((1 - f) * data[k] + f * data[k2]) * 0x1p-15);
}

// Plays frames [from, to) of a plan whose looping does not change within them, with
// the envelope `envelope(i)`. Returns false once the window has ended.
template <typename Envelope>
bool playFrames(const SampleRenderer::ZonePlan& p, bool looping, int64_t from, int64_t to,
                double& pos, std::span<float> buffer, Envelope envelope) {
  const bool wraps = looping && p.loopEnd > p.loopStart;
  const double end = p.end, loopStart = p.loopStart, loopEnd = p.loopEnd;
  const double gain = p.gain;
  const int16_t* data = p.data.data();
  const auto size = static_cast<double>(p.data.size());
  for (int64_t i = from; i < to; ++i) {
    if (!looping && pos >= end) return false;
    if (wraps && pos >= loopEnd) pos = wrap(pos, loopStart, loopEnd);
    const double e = envelope(i);
    if (e > 0) {
      auto& out = buffer[static_cast<std::size_t>(i)];
      out = out + static_cast<float>(e * pointAt(data, size, pos) * gain);
    }
    pos += p.step;
  }
  return true;
}

}  // namespace

SampleRenderer::ZonePlan SampleRenderer::plan(const Zone& zone, int32_t key, int32_t velocity,
                                              double seconds, double rate, float gain) {
  const auto& data = zone.sample->data;
  const auto n = static_cast<int32_t>(data.size());
  ZonePlan p;
  p.outRate = rate;
  p.data = data.span();
  p.loopMode = zone.loopMode;
  const int64_t cents = (static_cast<int64_t>(key) - zone.rootKey) * zone.scaleTuning;
  const double x = (static_cast<double>(cents) / 100 + zone.tuneCents / 100.0) / 12;
  p.step = std::pow(2.0, x) * zone.sample->sampleRate / rate;
  p.start = zone.start;
  p.end = std::clamp(zone.end, 0, n);
  p.loopStart = zone.loopStart;
  p.loopEnd = zone.loopEnd;
  p.delayFrames = framesOf(zone.delay, rate);
  p.attackFrames = framesOf(zone.attack, rate);
  p.holdFrames = framesOf(zone.hold, rate);
  p.decayFrames = framesOf(zone.decay, rate);
  p.decayEnd = p.delayFrames + p.attackFrames + p.holdFrames + p.decayFrames;
  p.sustainLevel = zone.sustain == 0 ? 1.0 : std::min(1.0, std::pow(10.0, -zone.sustain / 200));
  p.noteOff = framesOf(seconds, rate);
  p.releaseFrames = std::max<int64_t>(
      1, internal::saturateToInt32(rate * std::min(zone.release, MAX_RELEASE_SECONDS)));
  p.totalFrames = std::max<int64_t>(1, p.releaseFrames + std::max(p.decayEnd, p.noteOff));
  const double v = velocity / 127.0;
  p.velocityGain = v * v;
  const double a = std::clamp(zone.attenuation, 0.0, MAX_ATTENUATION_CB);
  p.attenuationGain = a == 0 ? 1.0 : std::pow(10.0, -0.4 * a / 200);
  p.gain =
      static_cast<float>(p.attenuationGain * p.velocityGain * static_cast<double>(gain) * HEADROOM);
  return p;
}

void SampleRenderer::add(const ZonePlan& p, std::span<float> buffer) {
  if (p.gain == 0 || !(p.step > 0)) return;
  const int64_t frames = std::min(soundingFrames(p), static_cast<int64_t>(buffer.size()));
  const int64_t held = std::min(frames, p.noteOff);
  HeldEnvelope envelope(p);
  double pos = p.start;
  const bool loopsWhileHeld = p.loopMode != LoopMode::NONE;
  if (!playFrames(p, loopsWhileHeld, 0, held, pos, buffer,
                  [&](int64_t i) { return envelope.at(i); })) {
    return;
  }
  const double releaseLevel = envelope.at(p.noteOff);
  FallingExp release(static_cast<double>(p.releaseFrames));
  playFrames(p, p.loopMode == LoopMode::CONTINUOUS, held, frames, pos, buffer, [&](int64_t i) {
    const int64_t k = i - p.noteOff;
    return k >= p.releaseFrames ? 0.0 : releaseLevel * release.at(k);
  });
}

namespace {

std::vector<float> renderZones(std::span<const Zone> zones, int32_t key, int32_t velocity,
                               double seconds, double rate, float gain, bool withTail) {
  std::vector<SampleRenderer::ZonePlan> plans;
  plans.reserve(zones.size());
  int64_t longest = 1, sounding = 1;
  for (const Zone& z : zones) {
    plans.push_back(SampleRenderer::plan(z, key, velocity, seconds, rate, gain));
    longest = std::max(longest, plans.back().totalFrames);
    sounding = std::max(sounding, soundingFrames(plans.back()));
  }
  const int64_t cap = internal::saturateToInt64(rate * MAX_NOTE_SECONDS);
  const auto length = static_cast<std::size_t>(std::max<int64_t>(1, std::min(longest, cap)));
  const std::size_t heard = std::min(length, static_cast<std::size_t>(sounding));
  // The frames after every release are silence: they are zeroed after the mix, so the
  // mix works on a buffer no longer than the sound.
  std::vector<float> buffer;
  buffer.reserve(withTail ? length : heard);
  buffer.resize(heard);
  for (const SampleRenderer::ZonePlan& p : plans) SampleRenderer::add(p, buffer);
  if (withTail) {
    buffer.resize(length);
  } else {
    std::size_t n = buffer.size();
    while (n > 0 && buffer[n - 1] == 0.0f) --n;
    buffer.resize(n);
  }
  return buffer;
}

}  // namespace

std::vector<float> SampleRenderer::render(std::span<const Zone> zones, int32_t key,
                                          int32_t velocity, double seconds, double rate,
                                          float gain) {
  return renderZones(zones, key, velocity, seconds, rate, gain, true);
}

std::vector<float> SampleRenderer::renderSounding(std::span<const Zone> zones, int32_t key,
                                                  int32_t velocity, double seconds, double rate,
                                                  float gain) {
  return renderZones(zones, key, velocity, seconds, rate, gain, false);
}

}  // namespace pindrake::core::play::sound
