// Copy, cut and paste of whole cells, keeping the chart's end at the end.
#include <algorithm>

#include "core/edit/internal/chart_end.h"
#include "core/edit/internal/history.h"
#include "core/edit/internal/indices.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {
namespace {

using Cells = std::vector<IRealCell>;

}  // namespace

// Gives an empty list when there is no range, which copy and cut take as nothing to do.
std::vector<IRealCell> copiedCells(const EditorState& state) {
  const std::optional<IndexRange> range = selectionRange(state);
  if (!range) return {};
  const Cells& cells = *state.cells;
  // The range includes its last cell, hence the one added for the exclusive end.
  return Cells(cells.begin() + at(range->first), cells.begin() + at(range->last) + 1);
}

StatePtr applyCopy(const StatePtr& s) {
  Cells copied = copiedCells(*s);
  if (copied.empty()) return s;
  auto next = copyOf(*s);
  // Only the clipboard changes, so mutateCells is not involved and no undo step arises.
  next->clipboard = CellList(std::move(copied));
  return next;
}

StatePtr applyCut(const StatePtr& s, int32_t) {
  Cells copied = copiedCells(*s);
  if (copied.empty()) return s;
  // Not empty here, because copiedCells found cells in the same range.
  const IndexRange range = *selectionRange(*s);
  auto next = copyOf(*s);
  next->clipboard = CellList(std::move(copied));
  return mutateCells(*next, std::nullopt, [&](Cells& cells) -> std::optional<int32_t> {
    withChartEndOpened(cells, [&](Cells& c) {
      // Opening the chart's end can drop trailing cells. With four cells shortened to three, a cut
      // of 2 to 3 has to stop at 2.
      const int64_t last = std::min<int64_t>(range.last, sizeOf(c) - 1);
      // A cut never removes every cell.
      if (range.first <= last && last - range.first + 1 < sizeOf(c)) {
        c.erase(c.begin() + at(range.first), c.begin() + at(last) + 1);
      }
    });
    return limitedToLast(range.first, cells);
  });
}

StatePtr applyPaste(const StatePtr& s, int32_t index) {
  if (s->clipboard->empty()) return s;
  // A selection is replaced; a single focused cell gets the clipboard before it.
  const IndexRange range = s->anchor ? *selectionRange(*s) : IndexRange{index, index - 1};
  // Without a selection the range ends one before it starts, so nothing is erased and the cells go
  // in before the focus.
  const Cells& clip = *s->clipboard;
  return mutateCells(*s, std::nullopt, [&](Cells& cells) -> std::optional<int32_t> {
    int64_t after = 0;
    withChartEndOpened(cells, [&](Cells& c) {
      // The focus may have been on a dropped cell; limiting it to the size makes the paste append.
      const int64_t first = std::min<int64_t>(range.first, sizeOf(c));
      const int64_t last = std::min<int64_t>(range.last, sizeOf(c) - 1);
      if (first <= last) c.erase(c.begin() + at(first), c.begin() + at(last) + 1);
      c.insert(c.begin() + at(first), clip.begin(), clip.end());
      // The focus lands just past the pasted cells: two cells pasted at 1 give 3, held to the last
      // cell below.
      after = first + sizeOf(clip);
    });
    return limitedToLast(after, cells);
  });
}

}  // namespace pindrake::core::edit::internal
