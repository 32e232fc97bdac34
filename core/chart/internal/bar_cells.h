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

// A cell of a bar that starts something where the bar is played (see Onset), as
// bar events read it: without the cell.
struct OnsetCell {
  const CellToken* token;  // every onset is a token's
  int32_t slot;            // its place among the bar's cells
  Onset onset;
};

// A SourceBar as form expansion reads it: where its cells are instead of copies,
// its section mark as written, whether it has comments instead of their texts, and
// what form expansion and bar events ask of its cells, noted as they are read.
struct ChartBar {
  int32_t first;       // the first of its cells
  int32_t count;       // how many cells
  int32_t onsets;      // how many of its cells start something (see Onset)
  int32_t firstOnset;  // where they are in the chart's list of onsets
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
  bool comments;      // a cell of it holds a comment
  bool empty;         // allEmpty of its cells
  bool anyBlank;      // a cell of it is blank; noted only where it has two onsets or more
  bool blankBetween;  // a blank cell lies between its first and its last onset
  bool afresh;        // its first onset starts a chord or a no-chord stretch
  char repeatSign;    // that of its first cell with a token text (see IRealCell::repeatSign)

  bool section() const { return !sectionMark.empty(); }
  bool hasChord() const { return repeatSign != kNoText; }

  static constexpr char kNoText = 1;  // repeatSign where no cell has a token text
};

// The bars of a chart, and the onsets of all of them, bar after bar.
class ChartBars {
 public:
  explicit ChartBars(std::pmr::memory_resource* arena) : bars(arena), arena_(arena) {}
  ChartBars(const ChartBars&) = delete;
  ChartBars& operator=(const ChartBars&) = delete;
  ~ChartBars() { release(); }

  std::pmr::vector<ChartBar> bars;
  int32_t mostOnsets = 0;  // of one bar

  std::span<const OnsetCell> onsets() const { return {onsets_, size_}; }
  std::span<const OnsetCell> onsetsOf(const ChartBar& bar) const {
    return onsets().subspan(static_cast<std::size_t>(bar.firstOnset),
                            static_cast<std::size_t>(bar.onsets));
  }

  // Room for the onsets of `cells` more cells, written one past the last as well: a
  // bar's cells are written there one after another, and only its onsets are kept.
  void reserveOnsets(std::size_t cells);
  OnsetCell* onsetEnd() { return onsets_ + size_; }
  void keepOnsets(std::size_t count) { size_ += count; }

 private:
  void release();

  std::pmr::memory_resource* arena_;
  OnsetCell* onsets_ = nullptr;  // not initialised past size_
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The bars of `cells` as groupBars cuts them, into `out`.
void readBars(std::span<const IRealCell> cells, ChartBars& out);
// `cells`, from cell `first` of the chart, as one bar after those of `out`.
void readBar(std::span<const IRealCell> cells, int32_t first, ChartBars& out);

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


// What sounds, as Sounding, pointing into the tokens the timeline being built holds.
struct HeldChord {
  const Chord* chord = nullptr;
  const Chord* alternate = nullptr;
  bool noChord = false;

  bool operator==(const HeldChord&) const = default;
};

// The chart being expanded as bar events read it: its cells and bars, the builder of
// the timeline, which holds the tokens of the bars (see holdBarTokens), and room for
// the starts of a bar's events.
struct EventSource {
  std::span<const IRealCell> cells;
  const ChartBars& bars;
  TimelineBuilder& out;
  double* starts;  // room for the most onsets of a bar
};

// Holds in `out` every token that the events of `bars` may point into: those of
// their onsets, and of the first cells of bars without any.
void holdBarTokens(std::span<const IRealCell> cells, const ChartBars& bars, TimelineBuilder& out);

// Where a bar's cells are in the chart's cell list.
struct CellRange {
  int32_t first;
  int32_t count;
};

// Adds the events of the played bar `playedIndex`, shown on its cells `played`, with
// the chords read from the source bar `source` (number `sourceIndex`), to the bar
// being written. `held` holds what sounds before the bar and is updated to what
// sounds after it.
void barEvents(const EventSource& chart, const ChartBar& source, int32_t sourceIndex,
               int32_t playedIndex, CellRange played, TimeSignature meter, HeldChord& held);

}  // namespace pindrake::core::internal
