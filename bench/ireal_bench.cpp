// The iReal Pro import on real database files: a library of 7,000 songs (real chart
// music) in 100 playlists is read from its copy and imported into an empty song
// library, and again into a library that already holds it all; the read alone, and
// the conversion of all its songs to charts.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "app/ireal/ireal_import.h"
#include "app/ireal/ireal_reader.h"
#include "app/ireal/testsupport/ireal_fixture.h"
#include "app/library/library_store.h"

namespace {

using namespace pindrake::app;

void ensureApp() {
  static int argc = 1;
  static char name[] = "ireal_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

ireal::testing::IRealHome& fixture() {
  static auto* home = [] {
    auto* h = new ireal::testing::IRealHome();
    h->create();
    ireal::testing::fillLibrary(*h, 7000, 100);
    h->close();
    return h;
  }();
  return *home;
}

struct Library {
  QTemporaryDir dir;
  std::unique_ptr<library::SqliteLibraryStore> store = std::make_unique<library::SqliteLibraryStore>(
      dir.filePath("library.db").toStdString(), library::SqliteLibraryStore::Options());
};

// Reads the fixture and imports all of it; returns the report.
ireal::ImportReport readAndImport(library::LibraryStore& store) {
  auto result = ireal::readIRealLibrary(fixture().env(true));
  auto* available = std::get_if<ireal::IRealAvailable>(&result);
  if (!available) throw std::runtime_error(ireal::toString(result));
  auto library = std::make_shared<const pindrake::core::IRealLibrary>(std::move(available->library));
  std::optional<ireal::ImportReport> report;
  QString failure;
  QEventLoop loop;
  auto* run = ireal::importIReal(store, library, std::nullopt, {}, nullptr);
  QObject::connect(run, &ireal::IRealImport::finished, [&](const ireal::ImportReport& r) {
    report = r;
    loop.quit();
  });
  QObject::connect(run, &ireal::IRealImport::failed, [&](const QString& m) {
    failure = m;
    loop.quit();
  });
  loop.exec();
  delete run;
  if (!report) throw std::runtime_error(failure.toStdString());
  return *report;
}

void BM_ImportIntoEmptyLibrary(benchmark::State& state) {
  ensureApp();
  fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto lib = std::make_unique<Library>();
    state.ResumeTiming();
    const ireal::ImportReport r = readAndImport(*lib->store);
    if (r.songsNew != 7000 || r.playlistsCreated != 100) state.SkipWithError(r.toString().c_str());
    state.PauseTiming();
    lib.reset();
    library::libraryDispatcher()->waitForDone();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportIntoEmptyLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportIntoFullLibrary(benchmark::State& state) {
  ensureApp();
  fixture();
  Library lib;
  readAndImport(*lib.store);
  for (auto _ : state) {
    const ireal::ImportReport r = readAndImport(*lib.store);
    if (r.songsSkipped != 7000 || r.playlistsReused != 100) state.SkipWithError(r.toString().c_str());
  }
}
BENCHMARK(BM_ImportIntoFullLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadLibrary(benchmark::State& state) {
  fixture();
  for (auto _ : state) benchmark::DoNotOptimize(ireal::readIRealLibrary(fixture().env(true)));
}
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond);

void BM_ConvertSongs(benchmark::State& state) {
  auto result = pindrake::app::ireal::readIRealLibrary(fixture().env(true));
  const auto& lib = std::get<pindrake::app::ireal::IRealAvailable>(result).library;
  for (auto _ : state) {
    for (const auto& s : lib.songs) benchmark::DoNotOptimize(s.toChart());
  }
}
BENCHMARK(BM_ConvertSongs)->Unit(benchmark::kMillisecond);
}  // namespace
