// The program's window over a library of 7,300 songs (a temporary data folder): start-up
// to the first drawn chart (the store, the window and its main screen made afresh each
// time, the library file warm), and a song picked, as the sidebar hands it to the player,
// to its drawn chart.
#include <benchmark/benchmark.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickWidgets/QQuickWidget>
#include <QtWidgets/QApplication>

#include <memory>

#include "app/app_window.h"
#include "app/chart_screen_model.h"
#include "app/library/library_store.h"
#include "chart-ui/player/chart_player.h"
#include "testing/app/corpus_charts.h"

namespace {

using namespace pindrake;

constexpr size_t SONGS = 7300;

void ensureApp() {
  static int argc = 1;
  static char name[] = "app_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    return new QApplication(argc, argv);
  }();
  (void)app;
}

struct Library {
  QTemporaryDir dir;
  std::string path;
  std::vector<core::IRealChart> charts;
};

Library& library() {
  static Library* lib = [] {
    ensureApp();
    auto* l = new Library;
    l->path = l->dir.filePath("library.db").toStdString();
    l->charts = app::library::testing::manyCharts(SONGS);
    app::library::SqliteLibraryStore store(l->path, {});
    for (const auto& chunk : app::library::testing::chunksOf(l->charts)) store.upsert(chunk).waitForFinished();
    return l;
  }();
  return *lib;
}

// Processes events until the window has drawn a frame showing a chart whose title is
// `title` (any chart when empty).
void waitForDrawnChart(app::AppWindow& window, const QString& title = QString()) {
  bool drawn = false;
  QQuickWindow* quick = window.content().quickWindow();
  const auto shows = [&] {
    const app::ChartScreenModel& s = window.screen();
    return s.hasChart() && (title.isEmpty() || s.title() == title);
  };
  QMetaObject::Connection c = QObject::connect(quick, &QQuickWindow::afterRendering, quick,
                                               [&] { drawn = drawn || shows(); }, Qt::DirectConnection);
  while (!drawn) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  QObject::disconnect(c);
}

// One start: a new player, store and window, until the first chart is drawn.
void startOnce(const Library& lib, benchmark::State* state) {
  auto player = std::make_unique<ui::player::ChartPlayer>();
  auto store = std::make_unique<app::library::SqliteLibraryStore>(lib.path, app::library::SqliteLibraryStore::Options());
  auto window = std::make_unique<app::AppWindow>(*player, store.get(), app::StartupText(), false);
  window->makeScreen();
  window->show();
  waitForDrawnChart(*window);
  if (state) state->PauseTiming();
  window.reset();
  store.reset();
  player.reset();
  if (state) state->ResumeTiming();
}

void BM_StartUpToFirstDrawnChart(benchmark::State& state) {
  Library& lib = library();
  startOnce(lib, nullptr);  // warm: the file in the page cache, Qt's fonts and QML types loaded
  for (auto _ : state) startOnce(lib, &state);
  state.counters["songs"] = static_cast<double>(lib.charts.size());
}
BENCHMARK(BM_StartUpToFirstDrawnChart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PickedSongToDrawnChart(benchmark::State& state) {
  Library& lib = library();
  ui::player::ChartPlayer player;
  app::library::SqliteLibraryStore store(lib.path, {});
  app::AppWindow window(player, &store, app::StartupText(), false);
  window.makeScreen();
  window.show();
  waitForDrawnChart(window);
  size_t i = 0;
  for (auto _ : state) {
    const core::IRealChart& chart = lib.charts[(i++ * 97) % lib.charts.size()];
    player.load(chart);
    waitForDrawnChart(window, QString::fromStdString(chart.meta.title));
  }
}
BENCHMARK(BM_PickedSongToDrawnChart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
