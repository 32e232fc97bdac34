// The tone synthesiser's drum kit: one recipe for every General MIDI percussion key,
// played when the SoundFont has no zone for a drum note.
//
//   Tone::Recipe kick = drumTone(36);
//   std::vector<float> out = ToneRenderer::sound(kick, kick.level, *kick.length, 44100);
#pragma once

#include <cstdint>

#include "core/play/sound/tone.h"

namespace pindrake::core::play::sound {

// The recipe of percussion key `key`; keys without a sound of their own (32 to 34, and
// every key below 31 or above 77) share a short high-passed noise. Every drum recipe
// has a `length`, so a drum note's own length never matters.
Tone::Recipe drumTone(int32_t key);

}  // namespace pindrake::core::play::sound
