// Sorting short runs of notes into the take order.
#pragma once

#include <cstddef>
#include <vector>

#include "core/play/arranger.h"

namespace pindrake::core::play::internal {

// The take order of sortNotes: by start, then part, then pitch.
inline bool noteBefore(const Note& a, const Note& b) {
  if (a.startBeat != b.startBeat) return a.startBeat < b.startBeat;
  if (a.part != b.part) return a.part < b.part;
  return a.pitch < b.pitch;
}

// Sorts notes[from..] in the take order, equal notes kept in order. Meant for the few
// notes of one bar, which come in short sorted runs: an insertion sort needs no
// buffer. Notes before `from` are not touched, so a part made bar by bar, each bar's
// notes inside the bar, ends up sorted as a whole.
inline void sortNotesFrom(std::vector<Note>& notes, std::size_t from) {
  for (std::size_t i = from + 1; i < notes.size(); ++i) {
    const Note n = notes[i];
    std::size_t j = i;
    for (; j > from && noteBefore(n, notes[j - 1]); --j) notes[j] = notes[j - 1];
    notes[j] = n;
  }
}

}  // namespace pindrake::core::play::internal
