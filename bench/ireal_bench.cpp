// The iReal Pro import on real database files: a library of 7,000 songs (real chart
// music) in 100 playlists is read from its copy and imported into an empty song
// library, and again into a library that already holds it all; the read alone, and
// the conversion of all its songs to charts. Then the "iReal Pro library" dialog over
// a library of 7,319 songs, on Qt Quick's software renderer: from its making to the
// first frame that lists songs (the read included), and one typed character of the
// search to its drawn frame.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <memory>

#include "app/ireal/ireal_browser_model.h"
#include "app/ireal/ireal_import.h"
#include "app/ireal/ireal_reader.h"
#include "app/library/library_store.h"
#include "testing/app/ireal_fixture.h"

namespace {

using namespace pindrake::app;

// The application, on the offscreen platform and Qt Quick's software renderer.
void ensureApp() {
  static int argc = 1;
  static char name[] = "ireal_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

ireal::testing::IRealHome* makeHome(int songs, int playlists) {
  auto* h = new ireal::testing::IRealHome();
  h->create();
  ireal::testing::fillLibrary(*h, songs, playlists);
  h->close();
  return h;
}

ireal::testing::IRealHome& fixture() {
  static auto* home = makeHome(7000, 100);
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

// A large iReal Pro library: 7,319 songs in 40 playlists.
ireal::testing::IRealHome& largeHome() {
  static auto* home = makeHome(7319, 40);
  return *home;
}

QQmlEngine& engine() {
  static QQmlEngine* e = [] {
    ensureApp();
    auto* qml = new QQmlEngine;
    qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
    return qml;
  }();
  return *e;
}

// The dialog as the program shows it: over a 1000 × 700 window in the macOS look.
QQmlComponent& browserScene() {
  static QQmlComponent* component = [] {
    auto* c = new QQmlComponent(&engine());
    c->setData(R"(
import QtQuick
import Pindrake.Kit
import Pindrake.IReal
Window {
    width: 1000
    height: 700
    visible: true
    KitTheme {
        id: theme
        anchors.fill: parent
        look: KitLook.MAC
        Rectangle { anchors.fill: parent; color: theme.Kit.macPalette.window }
        IRealLibraryBrowser { objectName: "browser" }
    }
}
)",
               QUrl(QStringLiteral("qrc:/ireal_bench/Browser.qml")));
    if (c->isError()) throw std::runtime_error(c->errorString().toStdString());
    return c;
  }();
  return *component;
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// The rows of the song list that exist as items.
int builtRows(QQuickWindow& window) {
  QQuickItem* list = findItem(window.contentItem(), QStringLiteral("songList"));
  auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
  if (!content) return 0;
  int rows = 0;
  for (QQuickItem* child : content->childItems()) rows += child->objectName().startsWith(u"song:") ? 1 : 0;
  return rows;
}

// Processes events until the window has drawn a frame for which `ready` held.
template <typename F>
void waitForFrame(QQuickWindow& window, F&& ready) {
  bool drawn = false;
  QMetaObject::Connection c = QObject::connect(
      &window, &QQuickWindow::afterRendering, &window, [&] { drawn = drawn || ready(); }, Qt::DirectConnection);
  while (!drawn) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  QObject::disconnect(c);
}

struct Browser {
  std::unique_ptr<QQuickWindow> window;
  ireal::IRealBrowserModel* model = nullptr;
};

// Makes the dialog, reading the large library, and waits for its first frame that
// lists songs.
Browser openBrowser() {
  Browser b;
  QObject* object = browserScene().create();
  b.window.reset(qobject_cast<QQuickWindow*>(object));
  if (!b.window) throw std::runtime_error(browserScene().errorString().toStdString());
  QQuickItem* browser = findItem(b.window->contentItem(), QStringLiteral("browser"));
  b.model = browser->property("model").value<ireal::IRealBrowserModel*>();
  b.model->setReader([] { return ireal::readIRealLibrary(largeHome().env(true)); });
  QQuickWindow& window = *b.window;
  waitForFrame(window, [&] { return builtRows(window) > 0; });
  return b;
}

void BM_OpenBrowser(benchmark::State& state) {
  ensureApp();
  largeHome();
  int rows = 0;
  for (auto _ : state) {
    Browser b = openBrowser();
    state.PauseTiming();
    rows = builtRows(*b.window);
    if (b.model->content()->songs()->rowCount() != 7319) state.SkipWithError("not all songs listed");
    b.window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows_built"] = rows;
}
BENCHMARK(BM_OpenBrowser)->Unit(benchmark::kMillisecond)->Iterations(5);

// The search narrowed to one song and cleared again, in turn, each to its drawn frame.
void BM_SearchBrowser(benchmark::State& state) {
  ensureApp();
  Browser b = openBrowser();
  ireal::IRealContentModel* content = b.model->content();
  bool narrow = true;
  for (auto _ : state) {
    content->setQuery(narrow ? QStringLiteral("Song 7319") : QString());
    const int expected = narrow ? 1 : 7319;
    waitForFrame(*b.window, [&] { return content->songs()->rowCount() == expected && builtRows(*b.window) > 0; });
    narrow = !narrow;
  }
  state.counters["rows_built"] = builtRows(*b.window);
}
BENCHMARK(BM_SearchBrowser)->Unit(benchmark::kMillisecond);
}  // namespace
