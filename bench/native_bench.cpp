// The sidebar's rebuild, which runs on every library change and every keystroke in its
// search field: the corpus (about 3,900 distinct songs) and a library of 20,000, with a
// playlist of 200, filtered by nothing and by "blue", into an outline whose folders are
// open (as a search opens them all).
#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <map>
#include <memory>

#include "app/library/testsupport/corpus_charts.h"
#include "app/native/sidebar_model.h"

namespace {

using namespace pindrake::app;

void ensureApp() {
  static int argc = 1;
  static char name[] = "native_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

const library::SongList& songsFor(size_t count) {
  static std::map<size_t, library::SongList> made;
  auto it = made.find(count);
  if (it == made.end()) {
    const std::vector<pindrake::core::IRealChart> charts =
        count == 0 ? library::testing::distinctCorpusCharts() : library::testing::manyCharts(count);
    library::SongList list;
    for (const auto& c : charts) list.push_back(library::songRowOf(c));
    it = made.emplace(count, std::move(list)).first;
  }
  return it->second;
}

void BM_SidebarRebuild(benchmark::State& state) {
  ensureApp();
  const library::SongList& songs = songsFor(static_cast<size_t>(state.range(0)));
  const QString query = state.range(1) ? QStringLiteral("blue") : QString();
  PlaylistContents playlists = {
      {library::Playlist{"p", "Set", 0}, library::SongList(songs.begin(), songs.begin() + 200)}};
  SidebarModel model;
  QTreeView view;
  view.setUniformRowHeights(true);
  view.setModel(&model);
  view.resize(240, 800);
  for (auto _ : state) {
    model.rebuild(songs, playlists, query);
    for (const SidebarModel::Node* node : model.containers()) view.setExpanded(model.indexOf(node), true);
    benchmark::DoNotOptimize(view.visualRect(model.indexOf(model.allSongs())));
  }
  state.counters["songs"] = static_cast<double>(model.allSongs()->children.size());
}
BENCHMARK(BM_SidebarRebuild)
    ->ArgsProduct({{0, 20000}, {0, 1}})
    ->ArgNames({"library", "search"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
