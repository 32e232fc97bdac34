/*
 * Builds the recipes for pitched notes, noise bursts, cymbals, drums and metronome clicks, and
 * writes a recipe out as text. The builders start from a zeroed Recipe and set only what their
 * sound needs; a level or depth left at 0 keeps that part off, and an unset length leaves the note
 * its own.
 */
#include "core/play/sound/tone.h"

#include "core/chart/record_text.h"

namespace pindrake::core::play::sound {

std::string Tone::Recipe::toString() const {
  // The fields are listed by hand, so a new Recipe member must be added here too, whereas the
  // defaulted operator== picks it up by itself.
  return RecordText("Recipe")
      .field("freqs", freqs)
      .field("amps", amps)
      .field("level", level)
      .field("decay", decay)
      .field("length", length)
      .field("attack", attack)
      .field("sweepDepth", sweepDepth)
      .field("sweepTime", sweepTime)
      .field("noiseLevel", noiseLevel)
      .field("noiseDecay", noiseDecay)
      .field("highPass", highPass)
      .field("lowPass", lowPass)
      .field("amRate", amRate)
      .str();
}

std::ostream& operator<<(std::ostream& os, const Tone::Recipe& v) { return os << v.toString(); }

Tone::Recipe Tone::harmonic(std::span<const double> amplitudes, double f0, double level,
                            double decay) {
  Recipe r{};
  for (std::size_t k = 0; k < amplitudes.size(); ++k) {
    // Partial k sits at (k + 1) * f0, so 440 Hz with three amplitudes gives 440, 880 and 1320.
    r.freqs.push_back(f0 * static_cast<double>(k + 1));
  }
  r.amps.assign(amplitudes.begin(), amplitudes.end());
  r.level = level;
  r.decay = decay;
  r.attack = ATTACK;
  // Has no effect by itself, because sweepDepth stays 0; likewise noiseDecay while noiseLevel is
  // 0.
  r.sweepTime = 0.03;
  r.noiseDecay = 0.05;
  return r;
}

Tone::Recipe Tone::noise(double level, double decay, const NoiseOptions& options) {
  Recipe r{};
  r.level = level;
  r.decay = decay;
  // A decay of 0.05 gives 0.2 seconds unless the caller sets a length.
  r.length = options.length.value_or(4 * decay);
  r.attack = options.attack;
  r.sweepTime = 0.03;
  r.noiseLevel = 1.0;
  r.noiseDecay = decay;
  r.highPass = options.highPass;
  r.lowPass = options.lowPass;
  r.amRate = options.modulation;
  return r;
}

Tone::Recipe Tone::cymbal(double decay, double length, double level, double highPass) {
  Recipe r{};
  r.freqs = {3300, 4690, 5910, 7620};
  r.amps = {0.2, 0.15, 0.12, 0.1};
  r.level = level;
  r.decay = decay;
  r.length = length;
  r.attack = ATTACK;
  r.sweepTime = 0.03;
  r.noiseLevel = 1.0;
  r.noiseDecay = decay;
  r.highPass = highPass;
  return r;
}

Tone::Recipe Tone::skin(double f0, double decay, double level, double noiseLevel) {
  Recipe r{};
  r.freqs = {f0, 1.52 * f0};
  r.amps = {1, 0.25};
  r.level = level;
  r.decay = decay;
  r.length = 3 * decay;
  r.attack = ATTACK;
  // The partials start 12% high: for f0 = 200 they fall from 224 and 340.48 towards 200 and 304.
  r.sweepDepth = 0.12;
  r.sweepTime = 0.02;
  r.noiseLevel = noiseLevel;
  r.noiseDecay = 0.012;
  r.highPass = 1500;
  return r;
}

Tone::Recipe Tone::click(bool accented) {
  static constexpr std::array<double, 1> ONE = {1};
  // The length is left unset, so the caller has to supply CLICK_LENGTH when rendering.
  return harmonic(ONE, accented ? ACCENT_HZ : CLICK_HZ, CLICK_GAIN, CLICK_DECAY);
}

}  // namespace pindrake::core::play::sound
