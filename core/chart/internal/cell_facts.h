// What bar grouping and bar events look at in a cell, read once for a whole chart.
// A chart's cells fill many cache lines and each reads its token: one pass over
// them in order, keeping a few bytes per cell, is much cheaper than going back to
// every cell for each question, and again each time a bar is played.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/bar_grouping.h"
#include "core/chart/model.h"

namespace pindrake::core::internal {

using Onset = TokenOnset;

struct CellFacts {
  std::optional<Barline> open;   // openBarline of its bars text
  std::optional<Barline> close;  // closeBarline of its bars text
  bool chord;                    // holds a chord token
  bool alternate;                // holds an alternate chord
  bool marks;                    // holds annotations or comments
  Onset onset;

  // No chord token and no alternate.
  bool blank() const { return !chord && !alternate; }
  // Nothing that allEmpty looks for.
  bool empty() const { return blank() && !marks; }
};

CellFacts factsOf(const IRealCell& cell);
// The facts of every cell, kept in `arena`.
std::pmr::vector<CellFacts> cellFacts(std::span<const IRealCell> cells,
                                      std::pmr::memory_resource* arena);

// The facts of every cell and the distinct tokens the cells hold, read in one pass.
struct ChartCells {
  explicit ChartCells(std::pmr::memory_resource* arena) : facts(arena), tokens(arena) {}
  std::pmr::vector<CellFacts> facts;
  std::pmr::vector<const CellToken*> tokens;  // each once, in the order first held
};
ChartCells readCells(std::span<const IRealCell> cells, std::pmr::memory_resource* arena);

// "^W/([A-G][#b]?)$": a bass change of the held chord; the note name, or empty.
std::string_view bassChange(const std::optional<std::string>& token);

// What a token of this text, with or without a parsed chord, starts.
Onset onsetOf(const std::optional<std::string>& text, bool parsed);

}  // namespace pindrake::core::internal
