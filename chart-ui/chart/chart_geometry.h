// One layout of the chart grid: rows of `columns` cells across a width less a small
// margin on either side, each row a pitch of 1.98 cell widths (plus 0.8 per spacer of
// its largest), stretched vertically to fill a fit height by up to 1.27. Every length
// is a 32-bit float in px, computed in a fixed order so that layouts are the same
// everywhere.
//
//   ChartGeometry g(cells, 1024.0f, 16, 0.0f, std::nullopt);
//   BandRect band = g.cellBand(3);
//   std::optional<int32_t> hit = g.cellAt(x, y);
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::ui {

struct BandRect {
  float left;
  float top;
  float right;
  float bottom;
  bool operator==(const BandRect&) const = default;
};

class ChartGeometry {
 public:
  // `columns` must be at least 1 (std::invalid_argument otherwise). `rowGaps` (px, one
  // per row, missing ones 0) is extra space above a row, added to its spacer space.
  ChartGeometry(std::vector<core::IRealCell> cells, float width, int32_t columns, float topInset,
                std::optional<float> fitHeight, std::vector<float> rowGaps = {});

  // Kept clear on both sides, so that what stands in the first column's margin (a time
  // signature) and the last barline keep off whatever borders the chart.
  static constexpr float SIDE_MARGIN = 8.0f;

  std::vector<core::IRealCell> cells;
  std::vector<float> rowTops;
  std::vector<int32_t> cellBar;             // one per cell, -1 when in no bar
  std::vector<std::vector<int32_t>> bars;   // each bar's cell indices
  int32_t columns;
  float margin;  // each side's, SIDE_MARGIN but at most a quarter of a narrow width
  float left;
  float cellW;
  float rowH;
  float height;
  float stretch;
  float yOffset;
  float scaledHeight;
  int32_t count;

  // The layout's inputs, to tell whether a new one is needed.
  float width;
  float topInset;
  std::optional<float> fitHeight;
  std::vector<float> rowGaps;
  bool sameInputs(const std::vector<core::IRealCell>& cells, float width, int32_t columns,
                  float topInset, std::optional<float> fitHeight) const;

  float cellLeft(int32_t index) const;
  // The right end of the rows (the last column's right edge).
  float gridRight() const { return left + static_cast<float>(columns) * cellW; }
  // The chord band of a laid-out cell: the lower 1.36 cell widths of its row pitch.
  BandRect cellBand(int32_t index) const;
  // The laid-out cell under a point in drawn (stretched) coordinates, or none.
  std::optional<int32_t> cellAt(float x, float y) const;
  // The vertical stretch for rows ending at `rowsEnd` below a `top` inset: what fills
  // the fit height but 1.4 cell widths, from 1 to 1.27; 1 without a fit height.
  static float stretchFor(float top, std::optional<float> fit, float cellW, float rowsEnd);
  // Drawn vertical position of a layout y.
  float drawnY(float y) const { return yOffset + stretch * y; }
};

// 1 + the index of the last cell with a chord token, barlines, an annotation or a
// comment; 0 when there is none.
int32_t laidOutCount(const std::vector<core::IRealCell>& cells);

}  // namespace pindrake::ui
