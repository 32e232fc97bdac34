// Grouping without copies: form expansion reads a bar's cells straight from the
// chart's cell list, and keeps its per-bar buffers from bar to bar.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/chart/bar_events.h"
#include "core/chart/bar_grouping.h"
#include "core/chart/internal/cell_facts.h"
#include "core/chart/internal/timeline_builder.h"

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

// What sounds, as Sounding, with its chords given by their places in the timeline
// being built.
struct HeldChord {
  int32_t chord = TimelineBuilder::kNone;
  int32_t alternate = TimelineBuilder::kNone;
  bool noChord = false;
};

// Where the chords and token of each chart cell are in the timeline being built.
// Cells alike (the same token, chord and alternate) share one entry; all are added
// at once, so that the builder's tables are allocated once.
class CellChords {
 public:
  // `facts` are the facts of `cells`.
  CellChords(std::span<const IRealCell> cells, std::span<const CellFacts> facts,
             TimelineBuilder& builder);

  const IRealCell& cell(int32_t index) const { return cells_[static_cast<std::size_t>(index)]; }
  TimelineBuilder::Refs refs(int32_t index) const {
    return entries_[static_cast<std::size_t>(entryOf_[static_cast<std::size_t>(index)])];
  }
  TimelineBuilder& builder() { return builder_; }

 private:
  std::span<const IRealCell> cells_;
  TimelineBuilder& builder_;
  std::vector<int32_t> entryOf_;  // per cell: its entry
  std::vector<TimelineBuilder::Refs> entries_;
};

// Adds the events of the played bar `playedIndex`, shown on its cells `playedCells`,
// with the chords read from the cells `firstCell`.. of source bar `sourceIndex`
// (whose facts are `facts`), to the bar being written. `held` holds what sounds
// before the bar and is updated to what sounds after it.
void barEvents(CellChords& chart, int32_t firstCell, std::span<const CellFacts> facts,
               int32_t sourceIndex, int32_t playedIndex, std::span<const int32_t> playedCells,
               TimeSignature meter, HeldChord& held, BarEventBuffers& buffers);

// slotStarts into `starts`.
void slotStarts(int32_t beats, int32_t slots, std::vector<double>& starts);

}  // namespace pindrake::core::internal
