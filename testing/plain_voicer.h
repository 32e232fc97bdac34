// The voicer written out plainly, as first written: heap lists, a chord's intervals
// read as a list, every room count tone by tone. The voicer must give the same
// voicings and make the same draws; the differential test checks that.
//
//   auto expected = plain::voice(random, profile, chord, last, same, tempo);
#pragma once

#include <cstdint>
#include <optional>

#include "core/chart/model.h"
#include "core/play/random.h"
#include "core/play/voicer.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play::plain {

// What Voicer(random, profile).voice(chord, previous, sameChord, tempo) gives, drawing
// from `random` as the voicer does.
std::optional<KeysVoicing> voice(Random& random, const VoicingProfile& profile, const Chord& chord,
                                 const std::optional<KeysVoicing>& previous, bool sameChord,
                                 int32_t tempo);

}  // namespace pindrake::core::play::plain
