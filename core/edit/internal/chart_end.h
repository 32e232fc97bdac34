// Structural edits with the chart's end kept at the end.
#pragma once

#include <functional>
#include <vector>

#include "core/edit/cell_marks.h"

namespace pindrake::core::edit::internal {

// Runs `edit` on the cells with the chart's end taken off before (openChartEnd)
// and put back after when there was one, so that the final barline stays on the
// last cell of music and the end cell stays last.
inline void withChartEndOpened(std::vector<IRealCell>& cells,
                               const std::function<void(std::vector<IRealCell>&)>& edit) {
  const bool opened = openChartEnd(cells);
  edit(cells);
  if (opened) closeChartEnd(cells);
}

}  // namespace pindrake::core::edit::internal
