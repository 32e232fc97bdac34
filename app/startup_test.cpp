// The start-up: demo charts for a new library, the start-up text or file deciding the
// first chart, charts the library could not store, a library that could not be opened
// or read, and the texts opened later, taken in order.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>

#include "app/chart_intake.h"
#include "app/startup.h"
#include "testing/app/library_fixtures.h"
#include "testing/app/screen_rig.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app {

using library::testing::await;
using library::testing::chart;
using library::testing::waitUntil;
using testing::joined;
using Rig = testing::ScreenRig;

class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void aNewLibraryGetsTheDemosAndOpensTheFirstByTitle() {
    Rig rig;
    QVERIFY(rig.start());
    QCOMPARE(rig.songTitles(), (std::vector<std::string>{"Blues in F", "Form Tour", "Minor Two-Five Study",
                                                         "Rhythm Changes in Bb", "Waltz for Practice"}));
    QCOMPARE(rig.loadedTitle(), std::string("Blues in F"));
    QVERIFY(rig.model.errorText().isEmpty());
    QVERIFY(rig.startup.started());
    rig.startup.start();  // once only
    QCOMPARE(rig.songTitles().size(), std::size_t(5));
  }

  void theStartUpTextDecidesTheFirstChart() {
    const core::IRealChart a = chart("Zulu"), b = chart("Yankee");
    struct Case {
      const char* name;
      std::string url;
      std::string loaded;
      std::size_t songs;
      QString error;
    } cases[] = {
        {"several charts: all stored, the first loaded", joined(a, b), "Zulu", 7, {}},
        {"no chart: said, first by title", "just words", "Blues in F", 5,
         QStringLiteral("No iReal Pro chart found in that text")},
        {"upper-case scheme", "IREALB://" + a.url.substr(9), "Zulu", 6, {}},
    };
    for (const Case& c : cases) {
      Rig rig;
      QVERIFY(rig.start(QString::fromStdString(c.url)));
      QVERIFY2(rig.loadedTitle() == c.loaded, c.name);
      QVERIFY2(rig.songTitles().size() == c.songs, c.name);
      QVERIFY2(rig.model.errorText() == c.error, c.name);
    }
  }

  // A start-up file is read on a worker; one that is not text says why, and the first
  // song opens instead.
  void aStartUpFileIsOpenedOrWhyNotSaid() {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const std::string& bytes) {
      QFile f(dir.filePath(QString::fromUtf8(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    write("set.txt", "My set:\n" + chart("From A File").url + "\n");
    write("bad.bin", "irealb://\xff\xfe");
    struct Case {
      const char* file;
      std::string loaded;
      QString error;
    } cases[] = {
        {"set.txt", "From A File", {}},
        {"bad.bin", "Blues in F", dir.filePath(QStringLiteral("bad.bin")) + QStringLiteral(" could not be read: not UTF-8 text")},
    };
    for (const Case& c : cases) {
      Rig rig;
      QSignalSpy failed(&rig.startup, &Startup::intakeFailed);
      rig.startup.setStartupFile(dir.filePath(QString::fromUtf8(c.file)));
      QVERIFY(rig.start());
      QVERIFY2(rig.loadedTitle() == c.loaded, c.file);
      QCOMPARE(rig.model.errorText(), c.error);
      QCOMPARE(failed.count(), c.error.isEmpty() ? 0 : 1);
    }
  }

  // Charts the library could not store still open, and the failure is said: at start-up
  // and for a text opened later.
  void chartsTheLibraryCouldNotStoreAreSaid() {
    Rig rig;
    await(rig.store->upsert({chart("Already")}));
    rig.lib.exec("CREATE TRIGGER refuse BEFORE INSERT ON song BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    QVERIFY(rig.start(QString::fromStdString(chart("Not Stored").url)));
    QCOMPARE(rig.loadedTitle(), std::string("Not Stored"));
    const QString refused = QStringLiteral("The songs could not be added to the song library: database or disk is full");
    QCOMPARE(rig.model.errorText(), refused);
    rig.model.clearError();
    IncomingContent::instance().push(chart("Later").url);
    QVERIFY(waitUntil([&] { return rig.loadedTitle() == "Later"; }));
    QCOMPARE(rig.model.errorText(), refused);
    QCOMPARE(rig.songTitles(), std::vector<std::string>{"Already"});
  }

  void aLibraryOfDeletedSongsIsNotSeededAgain() {
    Rig rig;
    await(rig.store->upsert({chart("Gone")}));
    await(rig.store->remove(chart("Gone").url));
    QVERIFY(rig.start());
    QVERIFY(rig.songTitles().empty());
    QVERIFY(!rig.player.hasChart());
    QVERIFY(!rig.model.hasChart());
  }

  void aChartPickedDuringStartUpStays() {
    Rig rig;
    rig.startup.setUrl(QString::fromStdString(chart("From the line").url));
    QSignalSpy done(&rig.startup, &Startup::finished);
    rig.startup.start();
    rig.player.load(chart("Picked"));
    QVERIFY(done.wait(5000));
    QCOMPARE(rig.loadedTitle(), std::string("Picked"));
  }

  // The library's first use at start-up fails: it could not be opened, and why; the
  // start-up link's chart shows all the same.
  void aStoreThatCannotBeReadIsShown() {
    Rig rig;
    QVERIFY(await(rig.store->isEmpty()));
    rig.lib.exec("DROP TABLE song");
    QVERIFY(rig.start(QString::fromStdString(chart("Shown anyway").url)));
    QVERIFY2(rig.model.errorText().startsWith(QStringLiteral("The song library could not be opened: ")),
             qPrintable(rig.model.errorText()));
    QCOMPARE(rig.loadedTitle(), std::string("Shown anyway"));
    rig.model.clearError();
    QVERIFY(rig.model.errorText().isEmpty());
    ChartScreenModel without;
    without.setPlayer(&rig.player);
    Startup withoutStartup(without);
    withoutStartup.start();
    QVERIFY(!without.errorText().isEmpty());
  }

  // Texts opened before the screen took them are kept and opened in order; one without
  // a chart says so, and the next still opens.
  void openedTextsAreTakenInOrder() {
    Rig rig;
    IncomingContent::instance().push(chart("One").url);
    IncomingContent::instance().push("nothing here");
    IncomingContent::instance().push(chart("Two").url);
    QVERIFY(rig.start());
    QVERIFY(waitUntil([&] { return rig.loadedTitle() == "Two"; }));
    QCOMPARE(rig.model.errorText(), QStringLiteral("No iReal Pro chart found in that text"));
    const auto songs = rig.songTitles();
    QVERIFY(std::find(songs.begin(), songs.end(), "One") != songs.end());
    // While playing, an opened file replaces the chart.
    rig.player.play();
    IncomingContent::instance().push(chart("Three").url);
    QVERIFY(waitUntil([&] { return rig.loadedTitle() == "Three"; }));
    QCOMPARE(IncomingContent::instance().waiting(), std::size_t(0));
  }

  void aLibraryThatDidNotOpenIsShownWithItsReason() {
    for (const QString& reason : {QStringLiteral("The song library could not be opened: disk full"), QString()}) {
      Rig rig;
      rig.model.setStore(nullptr);
      if (!reason.isEmpty()) rig.model.showError(reason);
      QVERIFY(rig.start());
      QCOMPARE(rig.model.errorText(),
               reason.isEmpty() ? QStringLiteral("The song library could not be opened.") : reason);
    }
  }

  // Without a library the start-up link's chart still opens, unstored.
  void withoutALibraryTheStartUpChartStillOpens() {
    Rig rig;
    rig.model.setStore(nullptr);
    rig.model.showError(QStringLiteral("The song library could not be opened: disk full"));
    QVERIFY(rig.start(QString::fromStdString(chart("Unstored").url)));
    QCOMPARE(rig.loadedTitle(), std::string("Unstored"));
    QCOMPARE(rig.model.errorText(), QStringLiteral("The song library could not be opened: disk full"));
    QVERIFY(rig.songTitles().empty());
  }
};

PINDRAKE_QT_TEST(StartupTest)

}  // namespace pindrake::app

#include "startup_test.moc"
