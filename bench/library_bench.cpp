// The song library on real database files (in a temporary data folder): importing the
// whole corpus (about 7,300 song records) and a library of 20,000 songs in the import's
// chunks; a search keystroke to its new rows; a playlist view and the all-songs view
// after a write (also at 100,000 songs); 20,000 songs into one playlist; a chart lookup
// that hits the parsed-chart cache and one that reads the link.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <map>
#include <memory>

#include "app/library/library_dialog_model.h"
#include "app/library/library_store.h"
#include "core/chart/ireal.h"
#include "testing/app/corpus_charts.h"

namespace {

using namespace pindrake::app::library;

void ensureApp() {
  static int argc = 1;
  static char name[] = "library_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// Processes events until `done` holds.
template <class F>
void spinUntil(F done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

const std::vector<pindrake::core::IRealChart>& chartsFor(size_t count) {
  static std::map<size_t, std::vector<pindrake::core::IRealChart>> made;
  auto it = made.find(count);
  if (it == made.end()) {
    it = made.emplace(count, count == 0 ? testing::corpusCharts() : testing::manyCharts(count)).first;
  }
  return it->second;
}

void importAll(LibraryStore& store, const std::vector<pindrake::core::IRealChart>& charts) {
  for (const auto& chunk : testing::chunksOf(charts)) store.upsert(chunk).waitForFinished();
}

// A library file holding the charts, made once per size.
struct Library {
  QTemporaryDir dir;
  std::unique_ptr<SqliteLibraryStore> store;
  size_t songs = 0;
};

Library& libraryOf(size_t count) {
  static std::map<size_t, std::unique_ptr<Library>> made;
  auto& lib = made[count];
  if (!lib) {
    ensureApp();
    lib = std::make_unique<Library>();
    lib->store = std::make_unique<SqliteLibraryStore>(lib->dir.filePath("library.db").toStdString(),
                                                      SqliteLibraryStore::Options());
    importAll(*lib->store, chartsFor(count));
    lib->songs = testing::distinctCorpusCharts().size();
    if (count > 0) lib->songs = chartsFor(count).size();
  }
  return *lib;
}

// 0 stands for the corpus as it is.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(20000); }
// With a library of 100,000 songs too.
void largeSizes(benchmark::internal::Benchmark* b) { sizes(b); b->Arg(100000); }

void BM_Import(benchmark::State& state) {
  ensureApp();
  const auto& charts = chartsFor(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    SqliteLibraryStore store(dir.filePath("library.db").toStdString(), SqliteLibraryStore::Options());
    store.isEmpty().waitForFinished();  // the file and its schema
    state.ResumeTiming();
    importAll(store, charts);
  }
  state.counters["charts"] = static_cast<double>(charts.size());
}
BENCHMARK(BM_Import)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke in the search field (alternately "bl" and "blu") to the pane's new rows.
void BM_SearchKeystroke(benchmark::State& state) {
  Library& lib = libraryOf(static_cast<size_t>(state.range(0)));
  LibraryDialogModel model;
  model.setStore(lib.store.get());
  spinUntil([&] { return model.songList().size() == lib.songs; });
  bool longer = false;
  for (auto _ : state) {
    model.setSearchText(longer ? QStringLiteral("blu") : QStringLiteral("bl"));
    longer = !longer;
    benchmark::DoNotOptimize(model.songs()->count());
  }
  state.counters["songs"] = static_cast<double>(lib.songs);
}
BENCHMARK(BM_SearchKeystroke)->Apply(sizes)->Unit(benchmark::kMillisecond);

// A move inside a playlist of 100 songs to the playlist view showing the new order.
void BM_PlaylistViewAfterWrite(benchmark::State& state) {
  Library& lib = libraryOf(static_cast<size_t>(state.range(0)));
  const auto& charts = testing::distinctCorpusCharts();
  const Playlist p = lib.store->createPlaylist("Bench").result();
  for (size_t i = 0; i < 100; ++i) lib.store->addToPlaylist(p.id, charts[i * 7].url).waitForFinished();
  auto view = lib.store->songsIn(p.id);
  spinUntil([&] { return view->value().size() == 100; });
  for (auto _ : state) {
    const std::string first = view->value().front()->url;
    lib.store->moveInPlaylist(p.id, first, 99);
    spinUntil([&] { return view->value().back()->url == first; });
  }
  lib.store->deletePlaylist(p.id).waitForFinished();
}
BENCHMARK(BM_PlaylistViewAfterWrite)->Apply(sizes)->Unit(benchmark::kMillisecond);

// A song deleted (and added again) to the all-songs view without (and with) it. With
// more songs than the cache holds, every run reads every link again.
void BM_AllSongsViewAfterWrite(benchmark::State& state) {
  Library& lib = libraryOf(static_cast<size_t>(state.range(0)));
  auto view = lib.store->songs();
  spinUntil([&] { return view->value().size() == lib.songs; });
  const pindrake::core::IRealChart& song = testing::distinctCorpusCharts()[3];
  bool present = true;
  for (auto _ : state) {
    if (present) {
      lib.store->remove(song.url);
    } else {
      lib.store->upsert({song});
    }
    present = !present;
    const size_t expected = present ? lib.songs : lib.songs - 1;
    spinUntil([&] { return view->value().size() == expected; });
  }
  if (!present) lib.store->upsert({song}).waitForFinished();
}
BENCHMARK(BM_AllSongsViewAfterWrite)->Apply(largeSizes)->Unit(benchmark::kMillisecond);

void BM_CachedLookup(benchmark::State& state) {
  const auto& charts = testing::distinctCorpusCharts();
  ParseCache cache(4096);
  const size_t cached = std::min<size_t>(4096, charts.size());
  for (size_t i = 0; i < cached; ++i) {
    cache.get(charts[i].url, [&] { return std::make_shared<const pindrake::core::IRealChart>(charts[i]); });
  }
  size_t i = 0;
  for (auto _ : state) {
    const std::string& url = charts[i++ % cached].url;
    benchmark::DoNotOptimize(cache.get(url, [] { return ChartPtr(); }));
  }
}
BENCHMARK(BM_CachedLookup);

// A miss: the link is read (the first chart of its playlist) and cached.
void BM_ColdLookup(benchmark::State& state) {
  const auto& charts = state.range(0) == 0 ? testing::distinctCorpusCharts() : chartsFor(static_cast<size_t>(state.range(0)));
  ParseCache cache(1);
  size_t i = 0;
  for (auto _ : state) {
    const std::string& url = charts[i++ % charts.size()].url;
    benchmark::DoNotOptimize(cache.get(url, [&] {
      auto parsed = pindrake::core::IReal::parsePlaylist(url);
      return parsed.empty() ? ChartPtr() : std::make_shared<const pindrake::core::IRealChart>(std::move(parsed.front()));
    }));
  }
}
BENCHMARK(BM_ColdLookup)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// All songs of a library added to one new playlist in one call, as an iReal Pro
// playlist's import adds them.
void BM_FillPlaylist(benchmark::State& state) {
  Library& lib = libraryOf(static_cast<size_t>(state.range(0)));
  std::vector<std::string> urls;
  for (const auto& c : chartsFor(static_cast<size_t>(state.range(0)))) urls.push_back(c.url);
  for (auto _ : state) {
    const Playlist p = lib.store->createPlaylist("Fill").result();
    lib.store->addAllToPlaylist(p.id, urls).waitForFinished();
    state.PauseTiming();
    lib.store->deletePlaylist(p.id).waitForFinished();
    state.ResumeTiming();
  }
  state.counters["songs"] = static_cast<double>(urls.size());
}
BENCHMARK(BM_FillPlaylist)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {
// Reading every link of a list through the store's cache: with more links than the
// cache holds, every one is read again.
void BM_RehydrateAll(benchmark::State& state) {
  const auto& charts = chartsFor(static_cast<size_t>(state.range(0)));
  std::vector<std::string> urls;
  for (const auto& c : charts) urls.push_back(c.url);
  QTemporaryDir dir;
  SqliteLibraryStore store(dir.filePath("library.db").toStdString(), SqliteLibraryStore::Options());
  for (auto _ : state) benchmark::DoNotOptimize(store.rehydrateAll(urls));
}
BENCHMARK(BM_RehydrateAll)->Apply(sizes)->Unit(benchmark::kMillisecond);
}  // namespace
