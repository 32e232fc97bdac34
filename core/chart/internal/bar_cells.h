// Grouping without copies: form expansion reads a bar's cells straight from the
// chart's cell list through the bar's contiguous cellIndices.
#pragma once

#include <span>
#include <vector>

#include "core/chart/bar_events.h"
#include "core/chart/bar_grouping.h"

namespace pindrake::core::internal {

// groupBars; with `withCells` false every SourceBar's `cells` stays empty.
std::vector<SourceBar> groupBars(const std::vector<IRealCell>& cells, bool withCells);

bool allEmpty(std::span<const IRealCell> cells);

// The cells of `bar` inside the chart's cell list it was grouped from.
inline std::span<const IRealCell> cellsOf(const std::vector<IRealCell>& chartCells,
                                          const SourceBar& bar) {
  return {chartCells.data() + bar.cellIndices.front(), bar.cellIndices.size()};
}

// barEvents reading the source bar's cells from `cells`.
BarEvents barEvents(std::span<const IRealCell> cells, int32_t sourceIndex,
                    const SourceBar& played, TimeSignature meter, const Sounding& sounding);

}  // namespace pindrake::core::internal
