// Sorting short runs of notes into the take order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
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

// Sorts notes[from..] in the take order, equal notes kept in order, by merging its
// ascending runs pairwise through `scratch` (kept by the caller, so that sorting bar
// after bar allocates nothing once it has grown). Cheap for notes that come as a few
// sorted runs, as the pattern engine's hits and notes of one bar do: the runs are
// found once, and each pass merges them from one list into the other.
inline void sortRunsFrom(std::vector<Note>& notes, std::size_t from, std::vector<Note>& scratch) {
  if (notes.size() < from + 2) return;
  Note* const first = notes.data() + from;
  const std::size_t n = notes.size() - from;
  // Run ends, ascending; a run holds notes no later than their successors.
  std::size_t ends[64];
  std::size_t count = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (!noteBefore(first[i], first[i - 1])) continue;
    if (count == std::size(ends) - 1) {
      std::stable_sort(first, first + n, noteBefore);  // too many runs to track
      return;
    }
    ends[count++] = i;
  }
  if (count == 0) return;
  ends[count++] = n;
  if (scratch.size() < n) scratch.resize(n);
  Note* from_ = first;
  Note* to = scratch.data();
  while (count > 1) {
    std::size_t merged = 0;
    std::size_t begin = 0;
    for (std::size_t r = 0; r < count; r += 2) {
      const std::size_t mid = ends[r];
      const std::size_t end = r + 1 < count ? ends[r + 1] : mid;
      std::merge(from_ + begin, from_ + mid, from_ + mid, from_ + end, to + begin, noteBefore);
      ends[merged++] = end;
      begin = end;
    }
    count = merged;
    std::swap(from_, to);
  }
  if (from_ != first) std::copy(from_, from_ + n, first);
}

// The notes of `runs`, concatenated, in the order sortNotes gives the concatenation.
// The parts of a take come as runs that are mostly sorted already, so each run is
// sorted only when it is not, and the runs are then merged (earlier runs first among
// equal notes, as a stable sort keeps them).
inline std::vector<Note> mergeInTakeOrder(std::vector<std::vector<Note>> runs) {
  std::vector<Note> out;
  std::vector<Note> merged;
  for (std::vector<Note>& run : runs) {
    if (!std::is_sorted(run.begin(), run.end(), noteBefore)) {
      std::stable_sort(run.begin(), run.end(), noteBefore);
    }
    if (out.empty()) {
      out = std::move(run);
      continue;
    }
    merged.clear();
    merged.reserve(out.size() + run.size());
    std::merge(out.begin(), out.end(), run.begin(), run.end(), std::back_inserter(merged),
               noteBefore);
    std::swap(out, merged);
  }
  return out;
}

}  // namespace pindrake::core::play::internal
