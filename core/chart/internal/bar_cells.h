// Grouping without copies: form expansion reads a bar's cells straight from the
// chart's cell list, and keeps its per-bar buffers from bar to bar.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/chart/bar_events.h"
#include "core/chart/bar_grouping.h"
#include "core/chart/internal/cell_facts.h"

namespace pindrake::core::internal {

// Where a bar's cells stand in the chart's cell list.
struct CellSpan {
  int32_t first;
  int32_t count;
};

// groupBars of `cells`, whose facts are `facts`, but every SourceBar's `cells` and
// `cellIndices` stay empty: `spans` receives where each bar's cells are instead.
std::vector<SourceBar> groupBars(const std::vector<IRealCell>& cells,
                                 std::span<const CellFacts> facts, std::vector<CellSpan>& spans);

bool allEmpty(std::span<const IRealCell> cells);
bool allEmpty(std::span<const CellFacts> facts);

inline std::span<const CellFacts> factsOf(const std::vector<CellFacts>& chartFacts,
                                          CellSpan span) {
  return {chartFacts.data() + span.first, static_cast<std::size_t>(span.count)};
}

inline std::span<const IRealCell> cellsOf(const std::vector<IRealCell>& chartCells,
                                          CellSpan span) {
  return {chartCells.data() + span.first, static_cast<std::size_t>(span.count)};
}

// Working space of barEvents, reused from one bar to the next.
struct BarEventBuffers {
  std::vector<int32_t> onsets;
  std::vector<double> starts;
  std::vector<double> cellStarts;
};

// What sounds, as Sounding, but a chord taken from a cell is pointed to rather than
// copied: most chords are only read from then on. `cell`, when set, sounds its
// parsed chord and alternate; else `own` sounds.
struct HeldChord {
  const IRealCell* cell = nullptr;
  Sounding own;

  const std::optional<Chord>& chord() const { return cell ? cell->parsed : own.chord; }
  const std::optional<Chord>& alternate() const { return cell ? cell->alternate : own.alternate; }
  bool noChord() const { return cell ? false : own.noChord; }
  Sounding sounding() const { return cell ? Sounding{cell->parsed, cell->alternate, false} : own; }
};

// The events of the played bar `playedIndex`, shown on its cells `playedCells`,
// with the chords read from `cells` (whose facts are `facts`) of source bar
// `sourceIndex`. `held` holds what sounds before the bar and is updated to what
// sounds after it; the cells it may point to must outlive it.
std::vector<TimelineEvent> barEvents(std::span<const IRealCell> cells,
                                     std::span<const CellFacts> facts, int32_t sourceIndex,
                                     int32_t playedIndex, std::span<const int32_t> playedCells,
                                     TimeSignature meter, HeldChord& held,
                                     BarEventBuffers& buffers);

// slotStarts into `starts`.
void slotStarts(int32_t beats, int32_t slots, std::vector<double>& starts);

}  // namespace pindrake::core::internal
