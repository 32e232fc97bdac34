/*
 * Maps a percussion key to the numbers of a synthesised drum sound through one switch. Drums that
 * differ in a few numbers share a helper, which fills in the rest and hands it to `recipe`; others
 * are spelled out in their case or built by the factories of `Tone`. Nothing is kept between
 * calls: each call builds a fresh recipe, which the note source renders when its bank has no zone
 * for the note.
 */
#include "core/play/sound/drum_tones.h"

#include <cmath>

namespace pindrake::core::play::sound {
namespace {

// A recipe given field by field, attack included, in the order of `Tone::Recipe`.
Tone::Recipe recipe(std::vector<double> freqs, std::vector<double> amps, double level, double decay,
                    double length, double attack, double sweepDepth, double sweepTime,
                    double noiseLevel, double noiseDecay, double highPass, double lowPass,
                    double amRate) {
  // The initialiser is positional, so the values must keep the order of the fields: after the two
  // vectors come plain doubles, and two swapped ones would still compile and only sound different.
  return {std::move(freqs), std::move(amps), level,      decay,    length,  attack, sweepDepth,
          sweepTime,        noiseLevel,      noiseDecay, highPass, lowPass, amRate};
}

Tone::Recipe snare(double noiseLevel) {
  // Only the noise level tells the two snares apart, 1.3 for key 38 and 1.6 for key 40.
  return recipe({185, 330}, {1, 0.5}, 0.3, 0.07, 0.25, 0.006, 0.3, 0.03, noiseLevel, 0.11, 1200, 0,
                0);
}

Tone::Recipe tom(int32_t key) {
  // Two keys make a step of 12 percent: key 43 gives 80 * 1.12 = 89.6 Hz and key 45 about 100.4
  // Hz. The division must stay in floating point, or keys 47 and 48 would share one pitch.
  const double f = 80 * std::pow(1.12, (key - 43) / 2.0 + 1);
  return recipe({f, 1.5 * f}, {1, 0.3}, 0.5, 0.22, 0.4, 0.006, 0.5, 0.05, 0.2, 0.02, 800, 0, 0);
}

// The caller gives both partials because their ratio is not fixed: 1050 / 420 is 2.5, 780 / 310
// about 2.52.
Tone::Recipe timbale(double f0, double f1) {
  return recipe({f0, f1}, {1, 0.35}, 0.25, 0.14, 0.4, 0.006, 0.15, 0.03, 0.5, 0.03, 1500, 0, 0);
}

Tone::Recipe agogo(double b) {
  // The partials are not whole multiples of `b`: 880 gives 880, 2428.8 and 4752 Hz.
  return recipe({b, 2.76 * b, 5.4 * b}, {1, 0.4, 0.15}, 0.14, 0.18, 0.5, 0.006, 0, 0.03, 0, 0.05, 0,
                0, 0);
}

Tone::Recipe woodBlock(double b) {
  return recipe({b, 2.3 * b}, {1, 0.3}, 0.2, 0.04, 0.12, 0.006, 0, 0.03, 0, 0.05, 0, 0, 0);
}

}  // namespace

Tone::Recipe drumTone(int32_t key) {
  switch (key) {
    case 31:  // Sticks
      return recipe({2600}, {1}, 0.18, 0.015, 0.05, 0.006, 0, 0.03, 0.5, 0.008, 2500, 0, 0);
    case 35:
    case 36:  // bass drums
      return recipe({55, 110}, {1, 0.2}, 0.7, 0.2, 0.3, 0.006, 1.6, 0.025, 0.25, 0.006, 0, 3000, 0);
    case 37:  // Side Stick
      return recipe({1650, 2800}, {1, 0.5}, 0.18, 0.018, 0.08, 0.006, 0, 0.03, 0.6, 0.01, 2000, 0,
                    0);
    case 38: return snare(1.3);
    case 40: return snare(1.6);
    case 39:  // Hand Clap
      return Tone::noise(0.35, 0.09, {.highPass = 900, .lowPass = 5000});
    case 41:  // Low Floor Tom
      // Key 41 is a noise with a slow 0.035 s attack, not a pitched tom, so it stays out of the
      // group that calls `tom`.
      return Tone::noise(0.09, 0.14,
                         {.highPass = 2500, .lowPass = 9000, .attack = 0.035, .length = 0.3});
    // The second argument is the length: 0.1 s here, against 0.4 s for the open hi-hat.
    case 42: return Tone::cymbal(0.035, 0.1, 0.12, 7000);  // Closed Hi-Hat
    case 43:
    case 45:
    case 47:
    case 48:
    case 50: return tom(key);
    case 44: return Tone::cymbal(0.045, 0.12, 0.09, 6000);  // Pedal Hi-Hat
    case 46: return Tone::cymbal(0.3, 0.4, 0.11, 6000);     // Open Hi-Hat
    case 49:
    case 52:
    case 55:
    case 57: return Tone::cymbal(1.2, 1.5, 0.16, 3000);  // crash, Chinese and splash cymbals
    case 51:
    case 59:
    case 71:
    case 72:  // rides and whistles
      return recipe({3100, 4400, 5550, 7150}, {0.4, 0.3, 0.25, 0.2}, 0.1, 0.5, 0.7, 0.006, 0, 0.03,
                    1.0, 0.35, 5500, 0, 0);
    case 53:  // Ride Bell
      return recipe({2350, 3510, 5020}, {1, 0.6, 0.4}, 0.13, 0.6, 0.8, 0.006, 0, 0.03, 0.3, 0.1,
                    5000, 0, 0);
    case 54: return Tone::noise(0.14, 0.1, {.highPass = 6000});  // Tambourine
    case 56:                                                     // Cowbell
      return recipe({540, 800, 1620}, {1, 0.8, 0.3}, 0.16, 0.07, 0.25, 0.006, 0, 0.03, 0, 0.05, 0,
                    0, 0);
    case 58:  // Vibraslap
      return Tone::noise(0.12, 0.4, {.highPass = 1500, .lowPass = 6000, .modulation = 30});
    case 60: return Tone::skin(420, 0.09, 0.3, 0.15);   // Hi Bongo
    case 61: return Tone::skin(310, 0.09, 0.3, 0.15);   // Low Bongo
    case 62: return Tone::skin(330, 0.04, 0.3, 0.5);    // Mute Hi Conga
    case 63: return Tone::skin(330, 0.18, 0.35, 0.15);  // Open Hi Conga
    case 64: return Tone::skin(220, 0.22, 0.38, 0.15);  // Low Conga
    case 65: return timbale(420, 1050);
    case 66: return timbale(310, 780);
    case 67: return agogo(880);
    case 68: return agogo(660);
    case 69: return Tone::noise(0.1, 0.035, {.highPass = 5000, .attack = 0.008});   // Cabasa
    case 70: return Tone::noise(0.09, 0.035, {.highPass = 5000, .attack = 0.008});  // Maracas
    case 73:                                                                        // Short Guiro
      return Tone::noise(0.1, 0.05,
                         {.highPass = 1800, .lowPass = 6000, .modulation = 45, .length = 0.06});
    case 74:  // Long Guiro
      // Differs from the short guiro only in its second argument and its length, 0.28 s instead of
      // 0.06 s.
      return Tone::noise(0.1, 0.2,
                         {.highPass = 1800, .lowPass = 6000, .modulation = 45, .length = 0.28});
    case 75:  // Claves
      return recipe({2500}, {1}, 0.2, 0.035, 0.1, 0.006, 0, 0.03, 0, 0.05, 0, 0, 0);
    case 76: return woodBlock(1200);
    case 77: return woodBlock(850);
    default: return Tone::noise(0.05, 0.02, {.highPass = 3000});
  }
}

}  // namespace pindrake::core::play::sound
