// The main screen: the editor's open, close, save (also after the library file was
// replaced) and question, the keys, the dialogs' openings, and the layout as a person
// sees it at 900 and 899 wide (panel docked or behind "Show
// player", the side sheet), with clicks on cells, auto-scroll and the texts of an empty
// screen and of form warnings.
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/chart_intake.h"
#include "app/chart_screen_model.h"
#include "app/open_link_model.h"
#include "chart-ui/chart/cell_chart.h"
#include "core/chart/ireal.h"
#include "testing/app/library_fixtures.h"
#include "testing/app/screen_rig.h"
#include "testing/qt/qt_test.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::app {
namespace {

using library::testing::await;
using library::testing::chart;
using library::testing::TempLibrary;
using library::testing::titles;
using library::testing::waitUntil;

using testing::joined;
using Rig = testing::ScreenRig;

}  // namespace

class ChartScreenModelTest : public QObject {
  Q_OBJECT
 private slots:
  void theEditorOpensOnTheLoadedChartAndClosesAskingFirst() {
    Rig rig;
    rig.model.toggleEditor();  // no chart: nothing
    QVERIFY(!rig.model.editing());
    rig.player.load(chart("Edit me"));
    rig.player.play();
    QVERIFY(rig.player.isPlaying());
    rig.model.toggleEditor();
    QVERIFY(rig.model.editing());
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(rig.player.hasChart());
    QCOMPARE(rig.model.editor()->focusCell(), 0);
    rig.model.toggleEditor();  // unchanged: closes at once
    QVERIFY(!rig.model.editing());
    QVERIFY(!rig.model.confirmDiscard());

    rig.model.toggleEditor();
    rig.model.editor()->setTitle(QStringLiteral("Changed"));
    rig.model.toggleEditor();
    QVERIFY(rig.model.confirmDiscard());
    QVERIFY(rig.model.editing());
    rig.model.keepEditing();
    QVERIFY(!rig.model.confirmDiscard());
    QVERIFY(rig.model.editor()->dirty());
    rig.model.toggleEditor();
    rig.model.discardEdits();
    QVERIFY(!rig.model.editing());
    QCOMPARE(rig.loadedTitle(), std::string("Edit me"));

    // A chart without cells opens with no focused cell.
    core::IRealChart empty = chart("Empty");
    empty.cells.clear();
    rig.player.load(empty);
    rig.model.toggleEditor();
    QCOMPARE(rig.model.editor()->focusCell(), -1);
  }

  void savingReplacesTheSongKeepingItsPlaylists() {
    Rig rig;
    const core::IRealChart original = chart("Before");
    await(rig.store->upsert({original}));
    const library::Playlist list = await(rig.store->createPlaylist("Set"));
    await(rig.store->addToPlaylist(list.id, original.url));
    rig.player.load(original);
    rig.model.toggleEditor();
    rig.model.editor()->setTitle(QStringLiteral("After"));
    rig.model.saveEdits();
    // Marked saved only once written.
    QVERIFY(rig.model.editor()->dirty());
    QVERIFY(rig.saved());
    QVERIFY(!rig.model.editor()->dirty());
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"After"});
    auto members = rig.store->songsIn(list.id);
    QVERIFY(waitUntil([&] { return members->hasValue(); }));
    QCOMPARE(titles(members->value()), std::vector<std::string>{"After"});
    QCOMPARE(rig.loadedTitle(), std::string("After"));
    // Saving without changes writes nothing.
    QSignalSpy saves(&rig.model.saver(), &ChartSaver::saved);
    rig.model.saveEdits();
    QVERIFY(!saves.wait(300));
  }

  // A link separates its fields with "=": the title and composer store U+FF1D in its
  // place, which the editor shows as soon as it is typed.
  void aTitleAndComposerTypedWithEqualsAreSavedWithTheStandIn() {
    Rig rig;
    const core::IRealChart original = chart("Before");
    await(rig.store->upsert({original}));
    rig.player.load(original);
    rig.model.toggleEditor();
    rig.model.editor()->setTitle(QStringLiteral("E=MC2"));
    rig.model.editor()->setComposer(QStringLiteral("Smith=Jones"));
    QCOMPARE(rig.model.editor()->title(), QStringLiteral("E\uFF1DMC2"));
    rig.model.saveEdits();
    QVERIFY(rig.saved());
    QVERIFY(rig.model.errorText().isEmpty());
    QVERIFY(!rig.model.editor()->dirty());
    QCOMPARE(rig.model.editor()->title(), QStringLiteral("E\uFF1DMC2"));
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"E\uFF1DMC2"});
    QCOMPARE(rig.loadedTitle(), std::string("E\uFF1DMC2"));
    QCOMPARE(rig.player.chart()->meta.composer, std::optional<std::string>("Smith\uFF1DJones"));
    // The stored link reads back as the chart the editor holds.
    const auto stored = core::IReal::parsePlaylist(rig.player.chart()->url);
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].meta, rig.model.editor()->state().meta);
  }

  void aSaveAskedForWhileOneIsWrittenReplacesWhatThatOneWrote() {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    Rig rig(&pool);
    const core::IRealChart original = chart("First");
    await(rig.store->upsert({original}));
    rig.player.load(original);
    rig.model.toggleEditor();
    QSignalSpy saves(&rig.model.saver(), &ChartSaver::saved);
    {
      library::testing::PoolGate gate(pool);
      rig.model.editor()->setTitle(QStringLiteral("Second"));
      rig.model.saveEdits();
      rig.model.editor()->setTitle(QStringLiteral("Third"));
      rig.model.saveEdits();
    }
    QVERIFY(waitUntil([&] { return saves.count() == 2; }));
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"Third"});
    QVERIFY(!rig.model.editor()->dirty());
    QCOMPARE(rig.loadedTitle(), std::string("Third"));
  }

  // A chart larger than the screen draws reaches the chart view only as far as it is
  // drawn, with its whole size; the editor does not open on it and says why.
  void aHugeChartIsShownInPartAndNotEdited() {
    Rig rig;
    std::string music = "[";
    for (int i = 0; i < 4999; ++i) music += "C|";
    rig.player.load(chart("Huge", "Ann Lee", "Medium Swing", "C", music + "C]"));
    QCOMPARE(rig.model.cellCount(), 5001);  // the final barline stands in a cell of its own
    QCOMPARE(core::IReal::parseCells(rig.model.musicString().toStdString()).size(),
             ui::CellChart::MAX_DRAWN_CELLS);
    rig.model.toggleEditor();
    QVERIFY(!rig.model.editing());
    QCOMPARE(rig.model.errorText(),
             QStringLiteral("The editor opens charts of up to 4,000 cells; this one has 5,001."));
  }

  // Closing the editor while its edit is being written asks nothing and closes once it
  // is; an edit made after the write began still asks.
  void closingTheEditorWhileItsEditIsWrittenWaitsForIt() {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    Rig rig(&pool);
    const core::IRealChart original = chart("First");
    await(rig.store->upsert({original}));
    rig.player.load(original);
    rig.model.toggleEditor();
    {
      library::testing::PoolGate gate(pool);
      rig.model.editor()->setTitle(QStringLiteral("Second"));
      rig.model.saveEdits();
      QVERIFY(rig.model.saver().writingEdit());
      rig.model.toggleEditor();
      QVERIFY(!rig.model.confirmDiscard());
      QVERIFY(rig.model.editing());
    }
    QVERIFY(waitUntil([&] { return !rig.model.editing(); }));
    QVERIFY(!rig.model.confirmDiscard());
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"Second"});

    rig.model.toggleEditor();
    {
      library::testing::PoolGate gate(pool);
      rig.model.editor()->setTitle(QStringLiteral("Third"));
      rig.model.saveEdits();
      rig.model.editor()->setTitle(QStringLiteral("Fourth"));
      QVERIFY(!rig.model.saver().writingEdit());
      rig.model.toggleEditor();
      QVERIFY(rig.model.confirmDiscard());
    }
    QVERIFY(waitUntil([&] { return rig.songTitles() == std::vector<std::string>{"Third"}; }));
    QVERIFY(rig.model.editing());
  }

  // Saving the song being practised keeps its tempo, key, style, repeats, mix and bar;
  // a song opened afterwards starts fresh.
  void aSaveKeepsThePracticeSettingsAndTheBar() {
    Rig rig;
    const core::IRealChart original = chart("Practice");
    await(rig.store->upsert({original}));
    rig.player.load(original);
    rig.player.setTempo(95);
    rig.player.updateTranspose(9);
    rig.player.setStyleOverride("Bossa Nova");
    rig.player.updateChoruses(2);
    rig.player.setPartMuted(static_cast<int>(core::play::Part::PIANO), true);
    const int cell = static_cast<int>(rig.player.chart()->cells.size()) - 1;
    rig.player.playFrom(cell);
    const std::optional<int32_t> bar = rig.player.currentCell();
    QVERIFY(bar);
    rig.model.toggleEditor();
    rig.model.editor()->setTitle(QStringLiteral("Practice, edited"));
    rig.model.saveEdits();
    QVERIFY(rig.saved());
    QCOMPARE(rig.loadedTitle(), std::string("Practice, edited"));
    QCOMPARE(rig.player.tempo(), 95);
    QCOMPARE(rig.player.transpose(), 9);
    QCOMPARE(rig.player.styleOverride(), std::optional<std::string>("Bossa Nova"));
    QCOMPARE(rig.player.choruses(), 2);
    QVERIFY(rig.player.partMuted(static_cast<int>(core::play::Part::PIANO)));
    QCOMPARE(rig.player.currentCell(), bar);
    QVERIFY(rig.player.pausedAt().has_value());
    rig.model.toggleEditor();
    rig.player.load(chart("Another"));
    QCOMPARE(rig.player.tempo(), 120);
    QCOMPARE(rig.player.transpose(), 0);
    QVERIFY(!rig.player.styleOverride());
  }

  // A link field with line breaks shows on one line in the header.
  void theHeaderShowsEachFieldOnOneLine() {
    Rig rig;
    core::IRealChart c = chart("Blues 50");
    c.meta.title = "Blues 50\nirealb://Blue Eyes";
    c.meta.style = "Medium\r\nSwing";
    c.meta.composer = "A\nB";
    rig.player.load(c);
    QCOMPARE(rig.model.title(), QStringLiteral("Blues 50 irealb://Blue Eyes"));
    QCOMPARE(rig.model.styleName(), QStringLiteral("Medium Swing"));
    QCOMPARE(rig.model.composer(), QStringLiteral("A B"));
    QCOMPARE(rig.player.property("effectiveStyle").toString(), QStringLiteral("Medium Swing"));

    // Directional controls act within their own field; a huge field is cut.
    c.meta.title = std::string(1 << 20, 'x');
    c.meta.composer = "\u202E" "Smith";
    c.meta.style = "Bossa";
    rig.player.load(c);
    QCOMPARE(rig.model.title(), QString(300, QLatin1Char('x')) + QChar(0x2026));
    QCOMPARE(rig.model.composer(), QStringLiteral("\u2068\u202ESmith\u2069"));
    QCOMPARE(rig.model.styleName(), QStringLiteral("Bossa"));
  }

  void whatRunsAfterASaveWaitsForEditsMadeDuringIt() {
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    Rig rig(&pool);
    const core::IRealChart original = chart("Quit");
    await(rig.store->upsert({original}));
    rig.player.load(original);
    rig.model.toggleEditor();
    // Unchanged while written: it runs (the window closes).
    rig.model.editor()->setTitle(QStringLiteral("Saved"));
    bool ran = false;
    QVERIFY(rig.model.saver().saveThen([&] { ran = true; }));
    QVERIFY(waitUntil([&] { return ran; }));
    // Edited while written: it does not run, and the edit stays unsaved.
    rig.model.editor()->setTitle(QStringLiteral("Written"));
    QSignalSpy saves(&rig.model.saver(), &ChartSaver::saved);
    ran = false;
    {
      library::testing::PoolGate gate(pool);
      QVERIFY(rig.model.saver().saveThen([&] { ran = true; }));
      rig.model.editor()->setTitle(QStringLiteral("Typed meanwhile"));
    }
    QVERIFY(saves.wait(5000));
    QTest::qWait(50);
    QVERIFY(!ran);
    QVERIFY(rig.model.editor()->dirty());
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"Written"});
  }

  void withoutALibraryASaveSaysSo() {
    Rig rig;
    rig.model.setStore(nullptr);
    rig.player.load(chart("Alone"));
    rig.model.toggleEditor();
    rig.model.editor()->setTitle(QStringLiteral("Changed"));
    QVERIFY(!rig.model.saver().saveChart());
    QVERIFY2(rig.model.errorText().startsWith(QStringLiteral("The chart could not be saved")),
             qPrintable(rig.model.errorText()));
    QVERIFY(rig.model.editor()->dirty());
  }

  void savingASongDeletedMeanwhileAddsItAgain() {
    Rig rig;
    const core::IRealChart original = chart("Deleted");
    await(rig.store->upsert({original}));
    rig.player.load(original);
    rig.model.toggleEditor();
    await(rig.store->remove(original.url));
    rig.model.editor()->setTitle(QString());  // an empty title is written "Untitled"
    rig.model.editor()->setComposer(QString());
    rig.model.saveAndClose();
    QVERIFY(rig.saved());
    QVERIFY(waitUntil([&] { return !rig.model.editing(); }));
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"Untitled"});
    QCOMPARE(rig.player.chart()->meta.composer, std::optional<std::string>("Unknown"));
  }

  // Another program renamed a library over the open one before the save: the edit is
  // written into the file now at the path, though the old file still listed its song,
  // and the screen says that the library was reloaded.
  void aSaveAfterTheLibraryFileWasReplacedIsInTheFileAtThePath() {
    Rig rig;
    const core::IRealChart original = chart("Before");
    await(rig.store->upsert({original}));
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"Before"});
    const std::string other = rig.lib.path() + ".other";
    library::testing::writeLibraryFile(other, "Theirs");
    QVERIFY(std::rename(other.c_str(), rig.lib.path().c_str()) == 0);
    rig.player.load(original);
    rig.model.toggleEditor();
    rig.model.editor()->setTitle(QStringLiteral("After"));
    rig.model.saveEdits();
    QVERIFY(rig.saved());
    QVERIFY(!rig.model.editor()->dirty());
    QVERIFY(waitUntil([&] { return !rig.model.errorText().isEmpty(); }));
    QCOMPARE(rig.model.errorText(), QStringLiteral("The song library file changed on disk; reloaded."));
    QCOMPARE(rig.songTitles(), (std::vector<std::string>{"After", "Theirs"}));
    QCOMPARE(rig.lib.integer("SELECT count(*) FROM song WHERE title = 'After'"), 1);
  }

  void aChartThatCannotBeWrittenIsNotSavedAndTheEditorStays() {
    Rig rig;
    const core::IRealChart original = chart("Keep");
    await(rig.store->upsert({original}));
    rig.player.load(original);
    rig.model.toggleEditor();
    rig.model.editor()->setKey(QStringLiteral("H"));  // no note name: no link holds it
    rig.model.toggleEditor();
    QVERIFY(rig.model.confirmDiscard());
    rig.model.saveAndClose();
    QVERIFY2(rig.model.errorText().startsWith(QStringLiteral("The chart could not be saved")),
             qPrintable(rig.model.errorText()));
    QVERIFY(rig.model.editing());
    QVERIFY(rig.model.editor()->dirty());
    QVERIFY(!rig.model.confirmDiscard());
    QTest::qWait(100);
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"Keep"});
    QCOMPARE(rig.loadedTitle(), std::string("Keep"));
  }

  void keys() {
    Rig rig;
    rig.player.load(chart("Keys"));
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
              meta = Qt::MetaModifier;
    // Space toggles play and stop, whatever the modifiers; by scan code or by key.
    QVERIFY(rig.model.handleKey(65, Qt::Key_Space, none));
    QVERIFY(rig.player.isPlaying());
    QVERIFY(rig.model.handleKey(65, Qt::Key_Space, shift));
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(rig.model.handleKey(0, Qt::Key_Space, Qt::AltModifier));
    QVERIFY(rig.player.isPlaying());
    // The period pauses and resumes.
    QVERIFY(rig.model.handleKey(60, Qt::Key_Period, none));
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(rig.player.pausedAt().has_value());
    QVERIFY(rig.model.handleKey(60, Qt::Key_Greater, shift));
    QVERIFY(rig.player.isPlaying());
    // The physical key counts, not the character it types.
    QVERIFY(!rig.model.handleKey(26, Qt::Key_Space, none));
    // E alone does nothing; with Control or Command it opens and closes the editor.
    QVERIFY(!rig.model.handleKey(26, Qt::Key_E, none));
    QVERIFY(!rig.model.editing());
    QVERIFY(rig.model.handleKey(26, Qt::Key_E, ctrl));
    QVERIFY(rig.model.editing());
    // The editor keeps Space and the period.
    QVERIFY(!rig.model.handleKey(65, Qt::Key_Space, none));
    QVERIFY(!rig.model.handleKey(60, Qt::Key_Period, none));
    QVERIFY(rig.model.handleKey(26, Qt::Key_E, meta | shift));
    QVERIFY(!rig.model.editing());
    // Without a key code the Qt key counts.
    QVERIFY(rig.model.handleKey(0, Qt::Key_E, ctrl));
    QVERIFY(rig.model.editing());
    QVERIFY(rig.model.handleKey(0, Qt::Key_E, ctrl));
    QVERIFY(!rig.model.editing());
    // Behind a dialog the screen takes no keys.
    rig.model.setShowLibrary(true);
    QVERIFY(rig.model.dialogShown());
    QVERIFY(!rig.model.handleKey(65, Qt::Key_Space, none));
    QVERIFY(!rig.model.handleKey(26, Qt::Key_E, ctrl));
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(!rig.model.editing());
    rig.model.setShowLibrary(false);
    rig.model.showError(QStringLiteral("Something"));
    QVERIFY(!rig.model.handleKey(65, Qt::Key_Space, none));
    rig.model.clearError();
    QVERIFY(!rig.model.dialogShown());
    QVERIFY(rig.model.handleKey(65, Qt::Key_Space, none));
    QVERIFY(rig.player.isPlaying());
  }

  void revealOffsets() {
    struct Case {
      double top, bottom, offset, height, want;
    } cases[] = {
        {100, 200, 0, 400, -1},       // inside the upper 80%
        {100, 320, 0, 400, -1},       // bottom exactly on the line
        {100, 321, 0, 400, 0},        // past it: lands a quarter down, never above 0
        {500, 600, 0, 400, 400},      // below the view
        {50, 150, 100, 400, 0},       // top above the view
        {533.9, 600, 0, 400, 433},    // the fraction is dropped
    };
    for (const Case& c : cases) {
      QCOMPARE(ChartScreenModel::revealOffset(c.top, c.bottom, c.offset, c.height), c.want);
    }
  }

  void thePanelIsShownFromNineHundredUnlessChosen() {
    struct Case {
      int showPlayer;
      double width;
      bool wide, panel;
    } cases[] = {
        {-1, 900, true, true}, {-1, 899, false, false}, {0, 1400, true, false}, {1, 500, false, true},
    };
    for (const Case& c : cases) {
      Rig rig;
      rig.model.setShowPlayer(c.showPlayer);
      rig.model.setScreenWidth(c.width);
      QCOMPARE(rig.model.wideLayout(), c.wide);
      QCOMPARE(rig.model.panelShown(), c.panel);
    }
    // Told only when what shows changes.
    Rig rig;
    QSignalSpy layout(&rig.model, &ChartScreenModel::layoutChanged);
    rig.model.setScreenWidth(900);
    rig.model.setScreenWidth(1400);
    QCOMPARE(layout.count(), 1);
    rig.model.setShowPlayer(1);
    QCOMPARE(layout.count(), 1);
    rig.model.setShowPlayer(0);
    QCOMPARE(layout.count(), 2);
  }

  void chartsOpenedInTheDialogsAreLoaded() {
    Rig rig;
    const core::IRealChart a = chart("Stored"), b = chart("From iReal");
    await(rig.store->upsert({a}));
    rig.model.setShowLibrary(true);
    rig.model.openStored(QString::fromStdString(a.url));
    QCOMPARE(rig.loadedTitle(), std::string("Stored"));
    QVERIFY(!rig.model.showLibrary());
    QVERIFY(rig.model.errorText().isEmpty());
    // A listed song whose link does not read: the loaded chart stays, and that is said.
    rig.model.openStored(QStringLiteral("irealb://not-a-chart"));
    QCOMPARE(rig.loadedTitle(), std::string("Stored"));
    QCOMPARE(rig.model.errorText(), QStringLiteral("That song's chart could not be read from its link."));
    rig.model.clearError();

    rig.model.setShowIRealBrowser(true);
    rig.model.openAndStore(QString::fromStdString(b.url));
    QCOMPARE(rig.loadedTitle(), std::string("From iReal"));
    QVERIFY(!rig.model.showIRealBrowser());
    QVERIFY(waitUntil([&] { return rig.songTitles().size() == 2; }));

    rig.model.setShowOpenLink(true);
    rig.model.openLinked(QString());
    QVERIFY(!rig.model.showOpenLink());
    QCOMPARE(rig.loadedTitle(), std::string("From iReal"));
  }

  void theOpenLinkDialogOpensOrSaysWhy() {
    TempLibrary lib;
    auto store = lib.store();
    OpenLinkModel link;
    link.setStore(store.get());
    QSignalSpy opened(&link, &OpenLinkModel::opened);
    link.open();  // empty
    QVERIFY(waitUntil([&] { return !link.linkError().isEmpty(); }));
    QCOMPARE(link.linkError(), QStringLiteral("No iReal Pro chart found in that text"));
    link.setLinkText(QStringLiteral("x"));
    QVERIFY(link.linkError().isEmpty());

    const core::IRealChart a = chart("First"), b = chart("Second");
    link.setLinkText(QStringLiteral("Look: <a href=\"%1\">charts</a>").arg(QString::fromStdString(joined(a, b))));
    // The progress shows from the start and is over by the time the charts are opened.
    bool busyWhenOpened = true;
    QObject::connect(&link, &OpenLinkModel::opened, &link,
                     [&] { busyWhenOpened = link.busy() || !link.progressText().isEmpty(); });
    link.open();
    QVERIFY(link.busy());
    QCOMPARE(link.progressText(), intakeProgressText(0, 0));
    QVERIFY(opened.wait(5000));
    QVERIFY(!busyWhenOpened);
    QCOMPARE(opened.at(0).at(0).toString(), QString::fromStdString(a.url));
    QCOMPARE(opened.at(0).at(1).toInt(), 2);
    QVERIFY(link.linkText().isEmpty());
    QCOMPARE(lib.integer("SELECT count(*) FROM song"), int64_t(2));
  }
};

PINDRAKE_QT_TEST(ChartScreenModelTest)

namespace {

// The main screen in a window on the offscreen platform, as the program themes it.
struct ScreenWindow {
  Rig rig;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  QQuickItem* root = nullptr;

  // Without a chart the library holds one deleted song, so nothing is seeded or loaded.
  ScreenWindow(int width, int height, const core::IRealChart* chart) {
    if (chart) {
      rig.player.load(*chart);
    } else {
      await(rig.store->upsert({library::testing::chart("Gone")}));
      await(rig.store->remove(library::testing::chart("Gone").url));
    }
    engine.addImportPath(QString::fromUtf8(pindrake::testing::qtTestPaths().qmlImports));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Pindrake.Kit
import Pindrake.App
Window {
    property alias app: app
    App { id: app; anchors.fill: parent; look: KitLook.MAC; nativeChrome: true }
}
)", QUrl());
    QObject* made = component.create();
    if (!made) qWarning("%s", qPrintable(component.errorString()));
    window.reset(qobject_cast<QQuickWindow*>(made));
    window->resize(width, height);
    root = window->property("app").value<QQuickItem*>();
    // As the window does: the start-up begins before the screen is made.
    rig.startup.start();
    root->setProperty("screenModel", QVariant::fromValue(&rig.model));
    root->setProperty("startup", QVariant::fromValue(&rig.startup));
    root->setProperty("ready", true);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not exposed");
  }
  QQuickItem* find(const char* name) const {
    return root->findChild<QQuickItem*>(QString::fromUtf8(name));
  }
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  void settle() { QTest::qWait(50); }
  QImage grab(const char* file) {
    QImage image = window->grabWindow();
    const QString dir = QString::fromUtf8(pindrake::testing::qtTestPaths().output) + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + QString::fromUtf8(file));
    return image;
  }
  void click(QQuickItem* item, QPointF at) {
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
  }
};

core::IRealChart longChart() {
  std::string music;
  for (int i = 0; i < 24; ++i) music += "C^7 |D-7 G7 |E-7 A7 |D-7 G7 |";
  return chart("Long", "Ann Lee", "Medium Swing", "C", "[" + music + "]");
}

}  // namespace

class ChartScreenLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void wideDocksThePanelAndNarrowOffersIt() {
    const core::IRealChart c = chart("Layout");
    {
      ScreenWindow w(900, 700, &c);
      w.settle();
      QVERIFY(w.shown("dockedPanel"));
      QVERIFY(!w.shown("toolRow"));
      QCOMPARE(w.find("dockedPanel")->width(), 280.0);
      w.grab("screen-wide.png");
      // "Hide player" removes it; resizing keeps it hidden.
      w.click(w.find("hidePlayerTool"), {8, 8});
      w.settle();
      QVERIFY(!w.shown("dockedPanel"));
      QVERIFY(w.shown("toolRow"));
      w.window->resize(1200, 700);
      w.settle();
      QVERIFY(!w.shown("dockedPanel"));
      w.click(w.find("showPlayerTool"), {8, 8});
      w.settle();
      QVERIFY(w.shown("dockedPanel"));
    }
    {
      ScreenWindow w(899, 700, &c);
      w.settle();
      QVERIFY(!w.shown("dockedPanel"));
      QVERIFY(w.shown("toolRow"));
      QVERIFY(w.shown("editTool"));
      w.click(w.find("showPlayerTool"), {8, 8});
      w.settle();
      QVERIFY(w.find("sideSheet")->property("item").value<QObject*>() != nullptr);
      QVERIFY(!w.shown("toolRow"));
      w.grab("screen-narrow-sheet.png");
      // A click on the scrim beside the sheet dismisses it.
      QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, QPoint(100, 400));
      w.settle();
      QCOMPARE(w.rig.model.showPlayer(), 0);
      QVERIFY(w.shown("toolRow"));
      // The panel chosen in a narrow window docks once the window is wide.
      w.rig.model.setShowPlayer(1);
      w.window->resize(1000, 700);
      w.settle();
      QVERIFY(w.shown("dockedPanel"));
    }
  }

  void anEmptyScreenSaysHowToOpenAChart() {
    ScreenWindow w(1000, 600, nullptr);
    QTRY_VERIFY(w.rig.startup.done());
    QTest::qWait(200);
    QVERIFY(!w.rig.model.hasChart());
    w.grab("screen-empty.png");
    QVERIFY(w.shown("emptyText"));
    QCOMPARE(w.find("emptyText")->property("text").toString(),
             QStringLiteral("Paste an iReal Pro link to open a chart."));
    QVERIFY(!w.shown("chartGrid"));
    QVERIFY(!w.shown("passBadge"));
    QVERIFY(!w.shown("editTool"));
  }

  void cellsPlayFromTheirBarAndTheKeysReachTheScreen() {
    const core::IRealChart c = chart("Click", "Ann Lee", "Medium Swing", "C", "[C^7 |D-7 G7 |E-7 |A7 ]");
    ScreenWindow w(1000, 600, &c);
    w.settle();
    auto* grid = qobject_cast<ui::CellChart*>(w.find("chartGrid"));
    QVERIFY(grid && grid->geometry());
    QVERIFY(!w.shown("passBadge"));
    // Cell 4 lies in the second bar, whose first cell is cell 2.
    QCOMPARE(grid->geometry()->cellBar.at(4), 1);
    const ui::BandRect band = grid->geometry()->cellBand(4);
    w.click(grid, {(band.left + band.right) / 2, grid->geometry()->drawnY((band.top + band.bottom) / 2)});
    w.settle();
    QCOMPARE(w.rig.player.currentCell(), std::optional<int32_t>(2));
    QVERIFY(!w.rig.player.isPlaying());
    QVERIFY(w.shown("passBadge"));
    w.grab("screen-clicked.png");
    // Space on the screen plays, with the focus where the program puts it.
    QTest::keyClick(w.window.get(), Qt::Key_Space);
    QVERIFY(w.rig.player.isPlaying());
    QTest::keyClick(w.window.get(), Qt::Key_Space);
    QVERIFY(!w.rig.player.isPlaying());
    // Control-E opens the editor, again closes it.
    QTest::keyClick(w.window.get(), Qt::Key_E, Qt::ControlModifier);
    w.settle();
    QVERIFY(w.rig.model.editing());
    QVERIFY(w.shown("editorLoader"));
    QVERIFY(!w.shown("chartRow"));
    QVERIFY(!w.shown("dockedPanel"));
    w.grab("screen-editor.png");
    QTest::keyClick(w.window.get(), Qt::Key_E, Qt::ControlModifier);
    w.settle();
    QVERIFY(!w.rig.model.editing());
    // Behind a dialog no key reaches the screen; the focus comes back when it goes.
    QQuickItem* focused = w.window->activeFocusItem();
    w.rig.model.setShowLibrary(true);
    w.settle();
    QTest::keyClick(w.window.get(), Qt::Key_Space);
    QTest::keyClick(w.window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!w.rig.player.isPlaying());
    QVERIFY(!w.rig.model.editing());
    w.rig.model.setShowLibrary(false);
    w.settle();
    QCOMPARE(w.window->activeFocusItem(), focused);
    QTest::keyClick(w.window.get(), Qt::Key_Space);
    QVERIFY(w.rig.player.isPlaying());
  }

  // A message takes the keys: Escape answers it as its "Close" or "Cancel" does, and the
  // keys go back to the editor's chart, where Control-S saves again. An editor opened a
  // second time has the keys too.
  void aMessageAnswersEscapeAndGivesTheKeysBack() {
    const core::IRealChart c = chart("Keys", "Ann Lee", "Medium Swing", "C", "[C^7 |D-7 G7 |E-7 |A7 ]");
    ScreenWindow w(1000, 600, &c);
    w.settle();
    const auto focusedName = [&] {
      QQuickItem* item = w.window->activeFocusItem();
      return item ? item->objectName() : QString();
    };
    for (int opening = 0; opening < 2; ++opening) {
      QTest::keyClick(w.window.get(), Qt::Key_E, Qt::ControlModifier);
      QVERIFY(waitUntil([&] { return focusedName() == QStringLiteral("chartSlot"); }));
      if (opening == 0) QTest::keyClick(w.window.get(), Qt::Key_E, Qt::ControlModifier);
      QVERIFY(waitUntil([&] { return w.rig.model.editing() == (opening == 1); }));
    }

    w.rig.model.showError(QStringLiteral("The chart could not be saved: disk full"));
    QVERIFY(waitUntil([&] { return w.shown("errorDialog") && focusedName() != QStringLiteral("chartSlot"); }));
    QTest::keyClick(w.window.get(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return w.rig.model.errorText().isEmpty(); }));
    QVERIFY(waitUntil([&] { return focusedName() == QStringLiteral("chartSlot"); }));

    w.rig.model.editor()->setTitle(QStringLiteral("Changed"));
    QTest::keyClick(w.window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(waitUntil([&] { return w.shown("unsavedDialog"); }));
    QTest::keyClick(w.window.get(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !w.rig.model.confirmDiscard(); }));
    QVERIFY(w.rig.model.editing());
    QVERIFY(waitUntil([&] { return focusedName() == QStringLiteral("chartSlot"); }));
    QSignalSpy saves(&w.rig.model.saver(), &ChartSaver::saved);
    QTest::keyClick(w.window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(waitUntil([&] { return saves.count() == 1; }));
  }

  // The editor and the dialogs made when they open are made once each time, with what
  // they show: opened again, none is first made empty from its last address.
  void viewsOpenedAgainAreMadeOnceWithWhatTheyShow() {
    const core::IRealChart again = chart("Again");
    ScreenWindow w(1000, 700, &again);
    w.settle();
    struct Case {
      const char* loader;
      std::function<void(bool)> show;
    } cases[] = {
        {"editorLoader", [&w](bool) { w.rig.model.toggleEditor(); }},
        {"libraryDialog", [&w](bool on) { w.rig.model.setShowLibrary(on); }},
        {"openLinkDialog", [&w](bool on) { w.rig.model.setShowOpenLink(on); }},
        {"irealDialog", [&w](bool on) { w.rig.model.setShowIRealBrowser(on); }},
    };
    for (const Case& c : cases) {
      QObject* loader = w.root->findChild<QObject*>(QString::fromUtf8(c.loader));
      QVERIFY(loader);
      QSignalSpy made(loader, SIGNAL(loaded()));
      QStringList warnings;
      const QtMessageHandler before = qInstallMessageHandler(nullptr);
      static QStringList* seen = nullptr;
      seen = &warnings;
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type != QtDebugMsg && seen) seen->append(m);
      });
      for (int round = 0; round < 2; ++round) {
        c.show(true);
        w.settle();
        c.show(false);
        w.settle();
      }
      qInstallMessageHandler(before);
      seen = nullptr;
      QVERIFY2(made.count() == 2,
               qPrintable(QStringLiteral("%1 made %2 times").arg(QString::fromUtf8(c.loader)).arg(made.count())));
      QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
  }

  void thePlayingRowIsKeptInView() {
    const core::IRealChart c = longChart();
    ScreenWindow w(1000, 500, &c);
    w.settle();
    auto* scroller = w.root->findChild<QQuickItem*>(QStringLiteral("chartScroller"));
    QVERIFY(scroller);
    QCOMPARE(scroller->property("contentY").toDouble(), 0.0);
    auto* grid = qobject_cast<ui::CellChart*>(w.find("chartGrid"));
    QSignalSpy reveals(grid, &ui::CellChart::reveal);
    w.rig.player.playFrom(20 * 4);  // a bar far down the chart
    QTRY_VERIFY(scroller->property("contentY").toDouble() > 0);
    QTest::qWait(400);
    QVERIFY(!reveals.isEmpty());
    const double rowTop = reveals.last().at(0).toDouble() + grid->y();
    const double height = scroller->height();
    const double want = std::min(std::trunc(rowTop - 0.25 * height),
                                 scroller->property("contentHeight").toDouble() - height);
    QCOMPARE(scroller->property("contentY").toDouble(), std::max(0.0, want));
    w.grab("screen-scrolled.png");
    // A row already in view does not move the chart.
    const double before = scroller->property("contentY").toDouble();
    w.rig.player.playFrom(20 * 4 + 1);
    QTest::qWait(300);
    QCOMPARE(scroller->property("contentY").toDouble(), before);
  }

  void formWarningsShowUnderTheGrid() {
    const core::IRealChart c = chart("Coda", "Ann Lee", "Medium Swing", "C", "[QC^7 |D-7 G7 ]");
    ScreenWindow w(1000, 600, &c);
    w.settle();
    QVERIFY(!w.rig.player.timelineWarnings().empty());
    QVERIFY(w.shown("warningsText"));
    QCOMPARE(w.find("warningsText")->property("text").toString(), w.rig.model.warningsText());
    const core::IRealChart plain = chart("Plain");
    w.rig.player.load(plain);
    w.settle();
    QVERIFY(!w.shown("warningsText"));
  }
};

PINDRAKE_QT_TEST(ChartScreenLayoutTest)

}  // namespace pindrake::app

#include "chart_screen_test.moc"
