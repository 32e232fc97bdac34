// The guitar grip search: the notes of one guitar chord, chosen among every inversion
// of the chord tones in close, drop-2 and drop-3 form (optionally with the lowest note
// doubled an octave up), moved by octaves through the profile's range, for the least
// cost: narrow intervals, a wide span, motion away from the previous grip and
// distance from middle C cost; each note beyond three earns. Pure: it draws nothing.
//
//   std::vector<int32_t> grip = guitarVoicing(stacked, previousGrip, VoicingProfile::GUITAR());
//   // {60, 64, 67} with no previous grip gives {52, 60, 64, 67}
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/play/voicing_profile.h"

namespace pindrake::core::play {

// The grip for `notes` (MIDI notes, lowest first; only the first `maxNotes` are used)
// after `previous` (the part's previous grip; empty when there is none), within the
// profile's `low`..`high`, ascending. When no candidate fits without a narrow pair
// below middle C, a plain stacked chord is built instead (one note per tone, clamped
// into the range, so two notes may coincide). An empty `notes` gives an empty grip.
std::vector<int32_t> guitarVoicing(std::span<const int32_t> notes,
                                   std::span<const int32_t> previous,
                                   const VoicingProfile& profile);

// The smallest total of |a[i] - b[j]| over all ways of pairing every note of `a` with
// a different note of `b`: 0 for an empty `a`, infinity when `b` has fewer notes.
double pairedMotion(std::span<const int32_t> a, std::span<const int32_t> b);

}  // namespace pindrake::core::play
