// Bass segments for the walking-bass tests; the chords they view stay alive for the
// whole test run.
//
//   const Slot c7 = slotOf("C7", 0, 4);
//   walk(c7, nullptr, false, state, nullptr);
#pragma once

#include <deque>
#include <string_view>

#include "core/play/band/internal/bass_pitch.h"
#include "testing/arrange_fixtures.h"

namespace pindrake::core::play::band::internal::bass {

inline Slot slotOf(std::string_view chord, double start = 0, double end = 4,
                   bool downbeat = true, int32_t semitones = 0) {
  static std::deque<Chord> chords;
  static IntervalMemo memo;
  chords.push_back(play::testing::chordOf(chord));
  return Slot::of(start, end, downbeat, &chords.back(), semitones, memo);
}

}  // namespace pindrake::core::play::band::internal::bass
