#include "core/play/sound/sample_renderer.h"

#include <algorithm>
#include <cmath>

#include "core/play/sound/internal/saturate.h"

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
  return std::max<int64_t>(0, internal::truncToInt32(seconds * rate));
}

int64_t saturatingSum(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

// The volume envelope before the release, at frame t.
double levelAt(const SampleRenderer::ZonePlan& p, int64_t t) {
  const int64_t d = p.delayFrames;
  const int64_t da = saturatingSum(d, p.attackFrames);
  const int64_t dah = saturatingSum(da, p.holdFrames);
  if (t < d) return 0.0;
  if (t < da) {
    return static_cast<double>(t - d) / static_cast<double>(std::max<int64_t>(p.attackFrames, 1));
  }
  if (t < dah) return 1.0;
  if (t < p.decayEnd) {
    const double S = p.sustainLevel;
    return S + (1 - S) * std::exp(-5.0 * static_cast<double>(t - dah) /
                                  static_cast<double>(std::max<int64_t>(p.decayFrames, 1)));
  }
  return p.sustainLevel;
}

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

double pointAt(std::span<const int16_t> data, double p) {
  const int64_t k = internal::truncToInt32(p);
  if (k < 0 || k >= static_cast<int64_t>(data.size())) return 0.0;
  const int64_t k2 = std::min<int64_t>(k + 1, static_cast<int64_t>(data.size()) - 1);
  const double f = p - static_cast<double>(k);
  const double v = ((1 - f) * data[static_cast<std::size_t>(k)] +
                    f * data[static_cast<std::size_t>(k2)]) / 32768.0;
  return static_cast<float>(v);
}

}  // namespace

SampleRenderer::ZonePlan SampleRenderer::plan(const Zone& zone, int32_t key, int32_t velocity,
                                              double seconds, double rate, float gain) {
  const auto& data = zone.sample->data;
  const auto n = static_cast<int32_t>(data.size());
  ZonePlan p;
  p.outRate = rate;
  p.data = data;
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
      1, internal::truncToInt32(rate * std::min(zone.release, MAX_RELEASE_SECONDS)));
  p.totalFrames = std::max<int64_t>(1, p.releaseFrames + std::max(p.decayEnd, p.noteOff));
  const double v = velocity / 127.0;
  p.velocityGain = v * v;
  const double a = std::clamp(zone.attenuation, 0.0, MAX_ATTENUATION_CB);
  p.attenuationGain = a == 0 ? 1.0 : std::pow(10.0, -0.4 * a / 200);
  p.gain = static_cast<float>(p.attenuationGain * p.velocityGain * static_cast<double>(gain) *
                              HEADROOM);
  return p;
}

void SampleRenderer::add(const ZonePlan& p, std::span<float> buffer) {
  if (p.gain == 0 || !(p.step > 0)) return;
  // Past the end of the release the envelope stays 0: nothing more can sound.
  const int64_t silentFrom = saturatingSum(p.noteOff, p.releaseFrames);
  const int64_t frames =
      std::min({p.totalFrames, static_cast<int64_t>(buffer.size()), silentFrom});
  const double releaseLevel = levelAt(p, p.noteOff);
  const bool loops = p.loopEnd > p.loopStart;
  double pos = p.start;
  for (int64_t i = 0; i < frames; ++i) {
    const bool looping = p.loopMode == LoopMode::CONTINUOUS ||
                         (p.loopMode == LoopMode::UNTIL_RELEASE && i < p.noteOff);
    if (!looping) {
      if (pos >= p.end) return;
    } else if (loops && pos >= p.loopEnd) {
      pos = wrap(pos, p.loopStart, p.loopEnd);
    }
    double envelope;
    if (i < p.noteOff) {
      envelope = levelAt(p, i);
    } else {
      const double r = static_cast<double>(i - p.noteOff) / static_cast<double>(p.releaseFrames);
      envelope = r >= 1 ? 0.0 : releaseLevel * std::exp(-5 * r);
    }
    if (envelope > 0) {
      auto& out = buffer[static_cast<std::size_t>(i)];
      out = out + static_cast<float>(envelope * pointAt(p.data, pos) * p.gain);
    }
    pos += p.step;
  }
}

std::vector<float> SampleRenderer::render(std::span<const Zone> zones, int32_t key,
                                          int32_t velocity, double seconds, double rate,
                                          float gain) {
  std::vector<ZonePlan> plans;
  plans.reserve(zones.size());
  int64_t longest = 1;
  for (const Zone& z : zones) {
    plans.push_back(plan(z, key, velocity, seconds, rate, gain));
    longest = std::max(longest, plans.back().totalFrames);
  }
  const int64_t cap = internal::truncToInt64(rate * MAX_NOTE_SECONDS);
  std::vector<float> buffer(static_cast<std::size_t>(std::max<int64_t>(1, std::min(longest, cap))));
  for (const ZonePlan& p : plans) add(p, buffer);
  return buffer;
}

}  // namespace pindrake::core::play::sound
