// The jazz band's bass player: the timeline cut into chord segments, each played in
// the pattern of a bass feel: a four-beat walk, half notes with approach eighths
// (two-feel), a sparse ballad line, the bossa figure, a three-beat walk or two-note
// waltz figure, or a gypsy root-fifth line.
//
//   int32_t home = 37 + bassRandom.nextInt(0, 3);
//   std::vector<Note> bass = walkingBass(timeline, setup, bassRandom, feel, BASS_RANGE, home);
#pragma once

#include <cstdint>
#include <vector>

#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"
#include "core/play/style_table.h"

namespace pindrake::core::play::band {

// The band's bass range, MIDI 28 to 55.
inline constexpr IntRange BASS_RANGE{28, 55};

// The bass line of the whole timeline: BASS notes in pulses, sorted by start (stable),
// within `range`, the line centred on `home`. Reads the setup's style (a style
// containing one of STRAIGHT_STYLE_WORDS, and the bossa feel, play straight eighths;
// others swing by the tempo), tempo and transposition. Every draw comes from
// `random`, in segment order. No chord events give no notes. Throws
// std::invalid_argument when `range` is empty.
std::vector<Note> walkingBass(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                              Random& random, BassFeel feel, IntRange range, int32_t home);

}  // namespace pindrake::core::play::band
