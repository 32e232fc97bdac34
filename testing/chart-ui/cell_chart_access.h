// What tests and benchmarks read of a chart item's inner workings: how many times it
// has recorded its drawing, to check that a highlight or a repaint does not record anew.
//
//   const int builds = CellChartTestAccess::buildCount(*chart);
#pragma once

#include "chart-ui/chart/cell_chart.h"

namespace pindrake::ui {

struct CellChartTestAccess {
  // How many times the chart has recorded its operations since it was made.
  static int buildCount(const CellChart& chart) { return chart.builds_; }
};

}  // namespace pindrake::ui
