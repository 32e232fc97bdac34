// Grouping without copies: form expansion reads a bar's cells straight from the
// chart's cell list through a compact record of each bar, and keeps its working
// lists in an arena of its own.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/bar_grouping.h"
#include "core/chart/internal/cell_facts.h"
#include "core/chart/internal/timeline_builder.h"

namespace pindrake::core::internal {

// A SourceBar as form expansion reads it: where its cells are instead of copies,
// its section mark as written, and whether it has comments instead of their texts.
struct ChartBar {
  int32_t first;   // the first of its cells
  int32_t count;   // how many cells
  int32_t onsets;  // how many of its cells start something (see Onset)
  std::optional<TimeSignature> timeSignature;
  std::optional<int32_t> ending;
  std::string_view sectionMark;  // the "*X" annotation it takes its section from, or empty
  std::optional<Barline> open;
  std::optional<Barline> close;
  bool segno;
  bool coda;
  bool endMark;
  bool fermata;
  bool padding;
  bool comments;  // a cell of it holds a comment

  bool section() const { return !sectionMark.empty(); }
};

// The bars of `cells` as groupBars cuts them.
std::pmr::vector<ChartBar> chartBars(std::span<const IRealCell> cells,
                                     std::pmr::memory_resource* arena);

// The section a mark names: "in" for "*i", else its text after the "*" in upper case.
std::string sectionName(std::string_view mark);
// Whether the mark names an intro.
bool isIntroMark(std::string_view mark);

// Calls `use` with each comment of the bar's cells that is not blank, offset prefix
// removed and trimmed, until `use` returns true; whether it did.
template <typename Use>
bool anyComment(std::span<const IRealCell> cells, const ChartBar& bar, Use use) {
  if (!bar.comments) return false;
  for (const IRealCell& cell : cells.subspan(static_cast<std::size_t>(bar.first),
                                             static_cast<std::size_t>(bar.count))) {
    for (const std::string& c : cell.comments()) {
      const std::string stripped = stripCommentOffset(c);
      if (!stripped.empty() && use(stripped)) return true;
    }
  }
  return false;
}

bool allEmpty(std::span<const IRealCell> cells);

// What sounds, as Sounding, pointing into the tokens the timeline being built holds.
struct HeldChord {
  const Chord* chord = nullptr;
  const Chord* alternate = nullptr;
  bool noChord = false;

  bool operator==(const HeldChord&) const = default;
};

// Working space of barEvents, reused from one bar to the next.
struct BarEventBuffers {
  explicit BarEventBuffers(std::pmr::memory_resource* arena)
      : onsets(arena), starts(arena) {}
  std::pmr::vector<int32_t> onsets;
  std::pmr::vector<double> starts;
};

// The chart being expanded as bar events read it: its cells, and the builder of the
// timeline, which holds every token of the cells.
struct EventSource {
  std::span<const IRealCell> cells;
  TimelineBuilder& out;
};

// Holds each of `tokens` in `out`.
void holdTokens(std::span<const CellToken* const> tokens, TimelineBuilder& out);

// Where a bar's cells are in the chart's cell list.
struct CellRange {
  int32_t first;
  int32_t count;
};

// Adds the events of the played bar `playedIndex`, shown on its cells `played`, with
// the chords read from the cells `source` of source bar `sourceIndex`, to the bar
// being written. `held` holds what sounds before the bar and is updated to what
// sounds after it.
void barEvents(const EventSource& chart, CellRange source, int32_t sourceIndex,
               int32_t playedIndex, CellRange played, TimeSignature meter, HeldChord& held,
               BarEventBuffers& buffers);

// slotStarts into `starts`.
void slotStarts(int32_t beats, int32_t slots, std::pmr::vector<double>& starts);

}  // namespace pindrake::core::internal
