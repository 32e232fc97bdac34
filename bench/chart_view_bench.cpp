// The chart view: recording the drawing of every chart of the 1,460-song playlist at
// 1200 px, and painting a 64-bar chart and a highlight move with the software
// rasteriser. Aims: a build under 1 ms per chart, a full paint under 8 ms, a
// highlight move under 1 ms.
#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "chart-ui/chart/cell_chart.h"
#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/resources/bundled_fonts.h"
#include "core/chart/ireal.h"
#include "testing/chart-ui/cell_chart_access.h"
#include "testing/corpus.h"

namespace {

using namespace pindrake;

void app() {
  static int argc = 1;
  static char name[] = "chart_view_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* a = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* created = new QGuiApplication(argc, argv);
    ui::resources::registerBundledFonts();
    return created;
  }();
  (void)a;
}

const std::vector<core::IRealChart>& playlist() {
  static const std::vector<core::IRealChart> charts =
      core::IReal::parse(testing::corpusFile("jazz-1460-standards.txt").text);
  return charts;
}

// A dense chart of 64 bars: two chords a bar, alterations, slash basses, sections.
std::vector<core::IRealCell> dense64() {
  std::string music = "T44";
  const char* chords[] = {"Bb-7b5", "Eb7b9#11", "Ab^7#11", "C7b9b13/E", "F-7", "Bb13sus", "Gh7", "C7#9"};
  for (int bar = 0; bar < 64; ++bar) {
    if (bar % 16 == 0) music += "*" + std::string(1, static_cast<char>('A' + bar / 16)) + "[";
    music += std::string(chords[bar % 8]) + ", ," + chords[(bar + 3) % 8] + ", ";
    music += bar % 16 == 15 ? "]" : "|";
  }
  return core::IReal::parseCells(music + "Z");
}

void BM_BuildPlaylist(benchmark::State& state) {
  app();
  const std::vector<core::IRealChart>& charts = playlist();
  std::vector<ui::ChartGeometry> layouts;
  for (const core::IRealChart& c : charts) layouts.emplace_back(c.cells, 1200.0f, 16, 0.0f, std::nullopt);
  // One measurer per grid, as the view keeps it: its cache is warm after the first chart.
  ui::ChartTextMeasurer measurer(ui::rememberChartFonts());
  for (auto _ : state) {
    for (const ui::ChartGeometry& g : layouts) {
      std::vector<ui::DrawOp> ops =
          ui::ChartPainter(g, measurer, core::Transposition::IDENTITY, ui::ChartColors::light()).build();
      benchmark::DoNotOptimize(ops.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(charts.size()));
}
BENCHMARK(BM_BuildPlaylist)->Unit(benchmark::kMillisecond);

void BM_BuildDense64(benchmark::State& state) {
  app();
  const ui::ChartGeometry g(dense64(), 1200.0f, 16, 0.0f, std::nullopt);
  ui::ChartTextMeasurer measurer(ui::rememberChartFonts());
  for (auto _ : state) {
    std::vector<ui::DrawOp> ops =
        ui::ChartPainter(g, measurer, core::Transposition::IDENTITY, ui::ChartColors::light()).build();
    benchmark::DoNotOptimize(ops.data());
  }
}
BENCHMARK(BM_BuildDense64)->Unit(benchmark::kMicrosecond);

struct Painted {
  Painted() {
    app();
    chart.setWidth(1200);
    chart.setCells(dense64());
    image = QImage(1200, static_cast<int>(std::ceil(chart.drawingLayer()->height())),
                   QImage::Format_ARGB32_Premultiplied);
    chart.ops();
  }
  ui::CellChart chart;
  QImage image;
};

void BM_PaintDense64(benchmark::State& state) {
  Painted p;
  for (auto _ : state) {
    p.image.fill(Qt::white);
    QPainter painter(&p.image);
    p.chart.drawingLayer()->paint(&painter);
  }
  state.counters["ops"] = static_cast<double>(p.chart.ops().size());
}
BENCHMARK(BM_PaintDense64)->Unit(benchmark::kMillisecond);

void BM_HighlightMove(benchmark::State& state) {
  Painted p;
  int cell = 0;
  for (auto _ : state) {
    p.chart.setPlaying(cell);
    cell = (cell + 2) % p.chart.cellCount();
    benchmark::DoNotOptimize(p.chart.highlightFills());
  }
  if (ui::CellChartTestAccess::buildCount(p.chart) != 1)
    state.SkipWithError("a highlight move rebuilt the chart");
}
BENCHMARK(BM_HighlightMove)->Unit(benchmark::kMicrosecond);

}  // namespace
