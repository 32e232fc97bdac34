/*
 * Synthesises a sound additively: each frame sums decaying sines and filtered, decaying noise,
 * scales the sum by an attack-and-fade envelope and adds it to what the buffer holds. sound sizes
 * a zeroed buffer and passes it to render, which does the work. The filter memory and the sine
 * phases live for one render call and advance frame by frame, so a sound has to be rendered from
 * its first frame in one pass.
 */
#include "core/play/sound/tone_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/play/random.h"
#include "core/play/internal/saturate.h"

namespace pindrake::core::play::sound {
namespace {

using internal::saturateToInt32;
using internal::saturateToInt64;

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double MAX_SECONDS = 60.0;

// The white noise of a recipe through its high-pass and low-pass filters.
class FilteredNoise {
 public:
  // A cutoff of 0 switches a filter off. For the low-pass that means b_ = 1, which makes l_ simply
  // follow h_.
  FilteredNoise(const Tone::Recipe& r, double rate)
      : random_(ToneRenderer::noiseSeed(r)),
        highPassOn_(r.highPass > 0),
        a_(highPassOn_ ? 1.0 / (TWO_PI * r.highPass / rate + 1.0) : 0.0),
        b_(r.lowPass > 0 ? 1.0 - std::exp(-TWO_PI * r.lowPass / rate) : 1.0) {}

  double next() {
    const double x = 2.0 * random_.nextDouble() - 1.0;
    // The high-pass works on the step from the previous input, so previous_ may only be
    // overwritten after this line.
    h_ = highPassOn_ ? a_ * (h_ + x - previous_) : x;
    l_ = l_ + b_ * (h_ - l_);
    previous_ = x;
    return l_;
  }

 private:
  Random random_;
  bool highPassOn_;
  double a_, b_;
  double previous_ = 0, h_ = 0, l_ = 0;
};

}  // namespace

int64_t ToneRenderer::noiseSeed(const Tone::Recipe& recipe) {
  double sum = 0;
  for (double f : recipe.freqs) sum += f;
  const auto s = static_cast<uint32_t>(saturateToInt32(sum));
  const auto d = static_cast<uint32_t>(saturateToInt32(recipe.noiseDecay * 10000));
  // Unsigned arithmetic wraps where signed overflow would be undefined.
  return static_cast<int32_t>(31u * s + d);
}

void ToneRenderer::render(std::span<float> buffer, const Tone::Recipe& r, double gain,
                          double length, double rate) {
  const std::size_t partials = std::min(r.freqs.size(), r.amps.size());
  std::vector<double> phases(partials, 0.0);
  FilteredNoise noise(r, rate);
  const bool hasNoise = r.noiseLevel > 0;

  const auto attackFrames = static_cast<double>(saturateToInt64(rate * r.attack));
  const int64_t releaseStart = saturateToInt64(length * rate);
  const int64_t tailFrames = saturateToInt64(rate * Tone::TAIL);
  // Tested by subtraction, since the sum itself could overflow for a huge length.
  const int64_t end = releaseStart > INT64_MAX - tailFrames ? INT64_MAX : releaseStart + tailFrames;
  const int64_t frames = std::min(static_cast<int64_t>(buffer.size()), end);

  for (int64_t i = 0; i < frames; ++i) {
    const auto t = static_cast<double>(i);
    // The order of the arguments matters: with an attack of 0 frames, frame 0 gives 0/0, and min
    // then returns its first argument, 1.0.
    double e = std::min(1.0, t / attackFrames);
    if (i >= releaseStart) {
      e = e * std::max(0.0, 1.0 - static_cast<double>(i - releaseStart) /
                                      static_cast<double>(tailFrames));
    }
    double sum = 0;
    if (partials > 0) {
      const double k =
          r.sweepDepth > 0 ? 1.0 + r.sweepDepth * std::exp(-t / (rate * r.sweepTime)) : 1.0;
      for (std::size_t j = 0; j < partials; ++j) {
        // Phase is accumulated because k changes per frame; computing it from t would make the
        // sweep jump.
        phases[j] = phases[j] + k * (r.freqs[j] * TWO_PI) / rate;
        sum += std::sin(phases[j]) * r.amps[j];
      }
      sum *= std::exp(-t / (rate * r.decay));
    }
    if (hasNoise) {
      double n = std::exp(-t / (rate * r.noiseDecay)) * noise.next();
      if (r.amRate > 0) n *= 0.5 + 0.5 * std::sin(TWO_PI * r.amRate * t / rate);
      sum += n * r.noiseLevel;
    }
    auto& out = buffer[static_cast<std::size_t>(i)];
    out = out + static_cast<float>(gain * (e * sum));
  }
}

std::vector<float> ToneRenderer::sound(const Tone::Recipe& recipe, double gain, double length,
                                       double rate) {
  const int64_t frames = saturateToInt64(rate * (length + Tone::TAIL));
  const int64_t cap = saturateToInt64(rate * MAX_SECONDS);
  // A NaN or negative length still gives one frame, and at 1000 Hz the cap is 60000.
  std::vector<float> buffer(static_cast<std::size_t>(std::max<int64_t>(1, std::min(frames, cap))));
  render(buffer, recipe, gain, length, rate);
  return buffer;
}

}  // namespace pindrake::core::play::sound
