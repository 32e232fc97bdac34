// The band's built-in sounds: a `Tone::Recipe` describes one synthesised sound (a few
// sine partials with an exponential decay and an optional downward pitch sweep, plus
// white noise through optional one-pole filters with its own decay and an optional
// amplitude modulation); `ToneRenderer` turns a recipe into samples. It stands in for
// every note the SoundFont cannot play, and makes the metronome click.
//
//   Tone::Recipe piano = Tone::harmonic(Tone::PIANO_HARMONICS, 440.0, Tone::PIANO_LEVEL,
//                                       Tone::PIANO_DECAY);
//   std::vector<float> out = ToneRenderer::sound(piano, 0.09, 0.5, 44100.0);
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace pindrake::core::play::sound {

// Optional arguments of `Tone::noise`: filter corners and modulation rate (0 = off),
// the attack (that of every recipe unless given) and the length (4 × the decay unless
// given).
struct NoiseOptions {
  double highPass = 0;
  double lowPass = 0;
  double modulation = 0;
  double attack = 0.006;
  std::optional<double> length = std::nullopt;
};

struct Tone {
  // One synthesised sound. Times in seconds, frequencies in Hz; 0 switches a sweep,
  // filter, modulation or the noise off. `amps` is exactly as long as `freqs`;
  // `attack` is above 0, and so is `decay` when there are partials and `noiseDecay`
  // when there is noise.
  struct Recipe {
    std::vector<double> freqs;  // partial frequencies; may be empty (pure noise)
    std::vector<double> amps;   // partial amplitudes
    double level;               // overall level; the caller folds it into the gain it renders with
    double decay;               // time constant of the partials' decay
    std::optional<double> length;  // fixed sounding length replacing the note's own
    double attack;                 // length of the linear attack
    double sweepDepth;             // partials start at (1 + sweepDepth) times their frequency
    double sweepTime;              // time constant of the sweep's return
    double noiseLevel;
    double noiseDecay;  // time constant of the noise's decay
    double highPass;    // corner of the one-pole high-pass on the noise
    double lowPass;     // corner of the one-pole low-pass on the noise
    double amRate;      // rate of the noise's amplitude modulation

    bool operator==(const Recipe&) const = default;
    std::string toString() const;
  };

  static constexpr std::array<double, 4> PIANO_HARMONICS = {1, 0.45, 0.18, 0.08};
  static constexpr double PIANO_DECAY = 1.4;
  static constexpr double PIANO_LEVEL = 0.09;
  static constexpr std::array<double, 3> BASS_HARMONICS = {1, 0.35, 0.1};
  static constexpr double BASS_DECAY = 0.9;
  static constexpr double BASS_LEVEL = 0.28;
  static constexpr std::array<double, 5> GUITAR_HARMONICS = {1, 0.6, 0.35, 0.2, 0.1};
  static constexpr double GUITAR_DECAY = 0.7;
  static constexpr double GUITAR_LEVEL = 0.08;
  // The fade after the sounding length; buffers are made this much longer.
  static constexpr double TAIL = 0.06;
  static constexpr double ATTACK = 0.006;
  static constexpr double CLICK_HZ = 1000;
  static constexpr double ACCENT_HZ = 1600;
  static constexpr double CLICK_LENGTH = 0.035;
  static constexpr double CLICK_GAIN = 0.25;
  static constexpr double CLICK_DECAY = 0.012;

  // Partials at f0, 2 f0, … with the given amplitudes; the note's own length.
  static Recipe harmonic(std::span<const double> amplitudes, double f0, double level, double decay);
  // A noise burst without partials.
  static Recipe noise(double level, double decay, const NoiseOptions& options = {});
  // A metallic cymbal: four inharmonic partials and high-passed noise.
  static Recipe cymbal(double decay, double length, double level, double highPass);
  // A hand drum: two partials with a short downward sweep and a click of noise.
  static Recipe skin(double f0, double decay, double level, double noiseLevel);
  // The metronome click, at ACCENT_HZ for an accented beat, else CLICK_HZ; rendered
  // with CLICK_GAIN over CLICK_LENGTH seconds.
  static Recipe click(bool accented);
};

std::ostream& operator<<(std::ostream& os, const Tone::Recipe& v);

}  // namespace pindrake::core::play::sound
