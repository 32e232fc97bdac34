// The four-beat walk of the walking bass: one chord segment as quarter notes, a
// downbeat or degree-chosen first note, weighted chord and scale degrees inside, a
// last beat that leads into the next chord, and now and then a swung skip eighth
// after beat 1.
//
//   walk(slot, next, slot.key != state.prevKey, state, nullptr);
#pragma once

#include <array>

#include "core/play/band/internal/bass_pitch.h"

namespace pindrake::core::play::band::internal::bass {

// Plays `slot` into `state` (its notes and last pitch; beat1's memory too, but not
// `prevKey`). `next` is the segment that follows without a gap and has a chord, or
// nullptr; `changed` says the chord differs from the previous segment's. `tables`
// (WALTZ_DEGREES for the waltz's three-beat segments) overrides the degree lists of
// the first beats; nullptr for the walk's own. Draws from the state's generator, in
// beat order, then the skip eighth's one nextDouble() for segments of four beats or
// more below 200 BPM. Throws std::invalid_argument when the slot's length is not a
// number.
void walk(const Slot& slot, const Slot* next, bool changed, State& state,
          const std::array<DegreeList, 3>* tables);

}  // namespace pindrake::core::play::band::internal::bass
