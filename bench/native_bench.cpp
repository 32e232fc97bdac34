// The sidebar's rebuild, which runs on every library change and every keystroke in its
// search field: the corpus (about 3,900 distinct songs) and a library of 20,000, with a
// playlist of 200, filtered by nothing and by "blue", into an outline whose folders are
// open (as a search opens them all); and keystrokes, "blue" typed and taken back, each
// until the outline has laid out its rows.
#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <map>
#include <memory>

#include "app/native/sidebar_model.h"
#include "testing/app/corpus_charts.h"

namespace {

using namespace pindrake::app;
using native::PlaylistContents;
using native::SidebarModel;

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

// The model in an outline as the sidebar shows it, over 200 songs in a playlist.
struct Outline {
  SidebarModel model;
  QTreeView view;
  PlaylistContents playlists;

  explicit Outline(const library::SongList& songs)
      : playlists{{library::Playlist{"p", "Set", 0}, library::SongList(songs.begin(), songs.begin() + 200)}} {
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(240, 800);
  }
  void openAll() {
    for (const SidebarModel::Node* node : model.containers()) view.setExpanded(model.indexOf(node), true);
  }
};

void BM_SidebarRebuild(benchmark::State& state) {
  ensureApp();
  const library::SongList& songs = songsFor(static_cast<size_t>(state.range(0)));
  const QString query = state.range(1) ? QStringLiteral("blue") : QString();
  Outline o(songs);
  for (auto _ : state) {
    o.model.rebuild(songs, o.playlists, query);
    o.openAll();
    benchmark::DoNotOptimize(o.view.visualRect(o.model.indexOf(o.model.allSongs())));
  }
  state.counters["songs"] = static_cast<double>(o.model.rowCount(o.model.indexOf(o.model.allSongs())));
}
BENCHMARK(BM_SidebarRebuild)
    ->ArgsProduct({{0, 20000}, {0, 1}})
    ->ArgNames({"library", "search"})
    ->Unit(benchmark::kMillisecond);

void BM_SidebarKeystroke(benchmark::State& state) {
  ensureApp();
  const library::SongList& songs = songsFor(static_cast<size_t>(state.range(0)));
  Outline o(songs);
  o.model.rebuild(songs, o.playlists, QString());
  o.openAll();
  const QString typed[] = {QStringLiteral("b"),   QStringLiteral("bl"), QStringLiteral("blu"), QStringLiteral("blue"),
                           QStringLiteral("blu"), QStringLiteral("bl"), QStringLiteral("b"),   QString()};
  size_t i = 0;
  for (auto _ : state) {
    o.model.rebuild(songs, o.playlists, typed[i++ % std::size(typed)]);
    o.openAll();  // as the sidebar does after each rebuild
    // The rows laid out, as the next paint would.
    benchmark::DoNotOptimize(o.view.indexAt(QPoint(10, 10)));
  }
}
BENCHMARK(BM_SidebarKeystroke)->Arg(0)->Arg(20000)->ArgName("library")->Unit(benchmark::kMillisecond);

}  // namespace
