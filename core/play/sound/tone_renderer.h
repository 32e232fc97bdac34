// Renders a `Tone::Recipe` into float samples: the recipe's partials and noise, a
// linear attack and a linear fade of `Tone::TAIL` seconds after the sounding length.
//
//   std::vector<float> buffer(frames);
//   ToneRenderer::render(buffer, Tone::click(true), Tone::CLICK_GAIN, Tone::CLICK_LENGTH, 44100);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/play/sound/tone.h"

namespace pindrake::core::play::sound {

struct ToneRenderer {
  // Adds the sound of `recipe`, times `gain`, into `buffer` from its first frame: the
  // sound lasts `length` seconds plus the fade, at `rate` Hz. Writes only inside the
  // buffer; frames beyond the sound keep what they held. The noise is seeded from the
  // recipe, so the same arguments always add the same samples.
  static void render(std::span<float> buffer, const Tone::Recipe& recipe, double gain,
                     double length, double rate);

  // A new buffer of (`length` + `Tone::TAIL`) × `rate` whole frames (at least 1, at
  // most 60 seconds) holding the sound that `render` adds.
  static std::vector<float> sound(const Tone::Recipe& recipe, double gain, double length,
                                  double rate);

  // The seed of the recipe's noise: 31 × (sum of `freqs`) + `noiseDecay` × 10000, each
  // truncated to a 32-bit integer, in 32-bit two's-complement arithmetic.
  static int64_t noiseSeed(const Tone::Recipe& recipe);
};

}  // namespace pindrake::core::play::sound
