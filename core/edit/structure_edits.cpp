// Edits that change the number of cells: insert and delete cells, delete a measure
// or a row, append a row. Each moves the focus, which ends any range selection.
#include <algorithm>

#include "core/edit/internal/chart_end.h"
#include "core/edit/internal/history.h"
#include "core/edit/internal/indices.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {
namespace {

using Cells = std::vector<IRealCell>;

// The distance between the last two cells that open a barline; 4 without two.
int32_t lastMeasureWidth(const Cells& cells) {
  std::optional<std::size_t> later;
  for (std::size_t i = cells.size(); i-- > 0;) {
    if (!hasLeftBar(cells[i])) continue;
    if (later) return static_cast<int32_t>(*later) - static_cast<int32_t>(i);
    later = i;
  }
  return 4;
}

// Runs `edit` on the cells, with the chart's end opened around it only when it is
// in its usual form (hasChartEnd).
void keepingChartEnd(Cells& cells, const std::function<void(Cells&)>& edit) {
  if (hasChartEnd(cells)) {
    withChartEndOpened(cells, edit);
  } else {
    edit(cells);
  }
}

}  // namespace

StatePtr applyInsertCell(const StatePtr& s, int32_t) {
  const IndexRange range = *selectionRange(*s);
  return mutateCells(*s, std::nullopt, [&](Cells& cells) -> std::optional<int32_t> {
    keepingChartEnd(cells, [&](Cells& c) {
      const int64_t where = std::min<int64_t>(range.first, sizeOf(c));
      c.insert(c.begin() + at(where), static_cast<std::size_t>(range.count()), IRealCell{});
    });
    return range.first;
  });
}

StatePtr applyDeleteCell(const StatePtr& s, int32_t index) {
  return mutateCells(*s, std::nullopt, [&](Cells& cells) -> std::optional<int32_t> {
    // The only cell is kept; while the chart has its end, that means the only
    // cell of music, and the end cell itself is not deleted.
    keepingChartEnd(cells, [&](Cells& c) {
      if (c.size() > 1 && index < sizeOf(c)) c.erase(c.begin() + at(index));
    });
    return limitedToLast(index, cells);
  });
}

StatePtr applyAppendRow(const StatePtr& s) {
  const int32_t width = lastMeasureWidth(*s->cells);
  return mutateCells(*s, std::nullopt, [&](Cells& cells) -> std::optional<int32_t> {
    if (!openChartEnd(cells) && !cells.empty() && cells.back().bars().ends_with('Z')) {
      cells.back().setBars(cells.back().bars().substr(0, cells.back().bars().size() - 1));
    }
    const int64_t first = sizeOf(cells);
    for (int32_t j = 0; j < ROW_CELLS; ++j) {
      IRealCell cell;
      if (j % width == 0) cell.setBars("(");
      cells.push_back(std::move(cell));
    }
    closeChartEnd(cells);
    return static_cast<int32_t>(first);
  });
}

StatePtr applyDeleteMeasure(const StatePtr& s, int32_t index) {
  return mutateCells(*s, std::nullopt, [&](Cells& cells) -> std::optional<int32_t> {
    int64_t focus = index;
    withChartEndOpened(cells, [&](Cells& c) {
      const IndexRange range = measureRange(c, limitedToLast(index, c));
      // The chart's only measure is never deleted.
      if (range.count() >= 1 && range.count() < sizeOf(c)) {
        c.erase(c.begin() + at(range.first), c.begin() + at(range.last) + 1);
        focus = range.first;
      }
    });
    return limitedToLast(focus, cells);
  });
}

StatePtr applyDeleteRow(const StatePtr& s, int32_t index) {
  return mutateCells(*s, std::nullopt, [&](Cells& cells) -> std::optional<int32_t> {
    int64_t focus = index;
    withChartEndOpened(cells, [&](Cells& c) {
      const int64_t n = sizeOf(c);
      const int64_t start = std::min<int64_t>(index, std::max<int64_t>(n - 1, 0)) / ROW_CELLS * ROW_CELLS;
      const int64_t count = std::min<int64_t>(n - start, ROW_CELLS);
      // A chart of one row or less is never emptied.
      if (n - start >= 1 && count < n) {
        c.erase(c.begin() + at(start), c.begin() + at(start + count));
        focus = start;
      }
    });
    return limitedToLast(focus, cells);
  });
}

}  // namespace pindrake::core::edit::internal
