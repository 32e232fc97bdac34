/*
 * Turns a list of chart cells into a grid of rows, and maps between cells and points on it. The
 * constructor does the layout once: horizontal sizes first, then the counted cells and row tops
 * that depend on them, then the stretch and bars. Row tops and bands stay in unstretched
 * coordinates, so only hit testing has to undo the stretch before it looks for a row.
 */
#include "chart-ui/chart/chart_geometry.h"

#include <algorithm>
#include <stdexcept>

#include "core/chart/bar_grouping.h"

namespace pindrake::ui {

int32_t laidOutCount(const std::vector<core::IRealCell>& cells) {
  for (std::size_t i = cells.size(); i > 0; --i) {
    const core::IRealCell& c = cells[i - 1];
    if (c.chord() || !c.bars().empty() || !c.annots().empty() || !c.comments().empty()) {
      return static_cast<int32_t>(i);
    }
  }
  return 0;
}

ChartGeometry::ChartGeometry(std::vector<core::IRealCell> cellList, float w, int32_t cols,
                             float top, std::optional<float> fit, std::vector<float> gaps)
    : cells(std::move(cellList)), columns(cols), width(w), topInset(top), fitHeight(fit), rowGaps(std::move(gaps)) {
  if (columns < 1) throw std::invalid_argument("columns must be at least 1");
  // The grid's own margins are fractions of the width inside the side margins.
  margin = std::min(SIDE_MARGIN, w * 0.25f);
  const float inner = w - 2.0f * margin;
  const float innerLeft = inner * 0.03125f;
  left = margin + innerLeft;
  cellW = ((inner - innerLeft) - inner * 0.01015625f) / static_cast<float>(columns);
  rowH = cellW * 1.98f;
  count = laidOutCount(cells);
  // Rounds up: 17 cells in 16 columns give 32 / 16 = 2 rows, and no cells give none.
  const int32_t rows = (count + columns - 1) / columns;
  rowTops.reserve(static_cast<std::size_t>(rows));
  float y = 0.0f;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t spacer = 0;
    const int32_t end = std::min(count, (r + 1) * columns);
    for (int32_t i = r * columns; i < end; ++i) spacer = std::max(spacer, cells[i].spacer());
    y += static_cast<float>(spacer) * cellW * 0.8f;
    if (static_cast<std::size_t>(r) < rowGaps.size()) y += rowGaps[static_cast<std::size_t>(r)];
    rowTops.push_back(y);
    y += rowH;
  }
  height = y + cellW * 0.25f;
  stretch = stretchFor(top, fit, cellW, y);
  // With this offset a layout y of -top is drawn at -top, so the stretch grows downwards from the
  // top of the inset.
  yOffset = top * (stretch - 1.0f);
  scaledHeight = yOffset + stretch * height;

  // Sized by all cells, not by `count`, because bar indices refer to the whole list.
  cellBar.assign(cells.size(), -1);
  for (const core::SourceBar& bar : core::groupBars(cells)) {
    const int32_t b = static_cast<int32_t>(bars.size());
    for (int32_t i : bar.cellIndices) cellBar[static_cast<std::size_t>(i)] = b;
    bars.push_back(bar.cellIndices);
  }
}

float ChartGeometry::stretchFor(float top, std::optional<float> fit, float cellW, float rowsEnd) {
  if (!fit) return 1.0f;
  // With nothing laid out and no inset the ratio has no denominator: no stretch.
  const float denominator = top + rowsEnd;
  if (!(denominator > 0.0f)) return 1.0f;
  // Inset 100, fit 800, cell width 60 and rows ending at 600 give (900 - 84) / 700 = 1.166, within
  // the limits.
  const float q = ((top + *fit) + cellW * (-1.4f)) / denominator;
  return q < 1.0f ? 1.0f : q > 1.27f ? 1.27f : q;
}

bool ChartGeometry::sameInputs(const std::vector<core::IRealCell>& c, float w, int32_t cols,
                               float top, std::optional<float> fit) const {
  return w == width && cols == columns && top == topInset && fit == fitHeight && c == cells;
}

float ChartGeometry::cellLeft(int32_t index) const {
  return left + static_cast<float>(index % columns) * cellW;
}

// The index must be below `count`, as the row lookup is unchecked.
BandRect ChartGeometry::cellBand(int32_t index) const {
  const float l = cellLeft(index);
  const float top = rowTops[static_cast<std::size_t>(index / columns)] + 0.62f * cellW;
  return BandRect{l, top, l + cellW, top + 1.36f * cellW};
}

std::optional<int32_t> ChartGeometry::cellAt(float x, float y) const {
  if (x < left || x >= left + static_cast<float>(columns) * cellW) return std::nullopt;
  const float ly = (y - yOffset) / stretch;
  int32_t row = -1;
  for (std::size_t r = 0; r < rowTops.size(); ++r) {
    // The last row starting at or above the point wins, so a shared boundary belongs to the lower
    // row.
    if (rowTops[r] <= ly) row = static_cast<int32_t>(r);
  }
  if (row < 0) return std::nullopt;
  if (ly > rowTops[static_cast<std::size_t>(row)] + rowH) return std::nullopt;
  // Float division can round up to `columns` just inside the right edge, which would spill into
  // the next row.
  const int32_t column = std::min(columns - 1, static_cast<int32_t>((x - left) / cellW));
  const int32_t i = row * columns + column;
  if (i >= count) return std::nullopt;
  return i;
}

}  // namespace pindrake::ui
