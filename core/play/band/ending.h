// The ending of a take: after the last bar the band plays one final chord, the
// chart's key chord rolled upward on the piano, with its root in the bass and a
// crash cymbal.
//
//   EndingChord chord = parseEndingKey(setup.key, setup.transposition.semitones);
//   Ending end = endingNotes(chord, total, lastBarLength, setup.tempo, BASS_RANGE, 89, 108);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/play/arranger.h"

namespace pindrake::core::play::band {

// The final chord: a root pitch class (0 = C) and the semitones above it, ascending.
struct EndingChord {
  int32_t root;
  std::vector<int32_t> intervals;

  bool operator==(const EndingChord&) const = default;
  std::string toString() const;
};

// Root, major third, fifth and ninth: 0, 4, 7, 14.
const std::vector<int32_t>& MAJOR_ENDING();
// Root, minor third and fifth: 0, 3, 7.
const std::vector<int32_t>& MINOR_ENDING();

// The notes of an ending and how many pulses it adds to the take.
struct Ending {
  std::vector<Note> notes;  // drums, bass, then the chord tones from the lowest up
  double length;

  bool operator==(const Ending&) const = default;
  std::string toString() const;
};

// The key chord of an iReal key text ("Eb", "C-", "A minor", "Bbm"; case is ignored)
// moved by `transpose` semitones: minor for a "-", "m", "min" or "minor" suffix, else
// major. A missing or unreadable key, or a root that is no note name as written
// ("b"), counts as C. Never fails.
EndingChord parseEndingKey(std::optional<std::string_view> key, int32_t transpose);

// The ending placed at `start` (the end of the last bar): the given drum notes as they
// are, or else one crash; the root in `bassRange`; the chord tones from MIDI 48..59 up
// until they span at least 14 semitones in at least four tones (five at most), rolled
// 10 ms apart at `tempo`. Every note lasts 1.5 bar lengths (a roll offset shorter);
// the take grows by two bar lengths. A non-positive `barLength` counts as 4 pulses.
// Never fails.
Ending endingNotes(const EndingChord& chord, double start, double barLength, int32_t tempo,
                   IntRange bassRange, int32_t chordVelocity, int32_t bassVelocity,
                   const std::optional<std::vector<Note>>& drums = std::nullopt);

std::ostream& operator<<(std::ostream& os, const EndingChord& v);
std::ostream& operator<<(std::ostream& os, const Ending& v);

}  // namespace pindrake::core::play::band
