// The library survives being killed: a separate program imports the whole corpus in the
// import's chunks and is killed with SIGKILL at random moments; every time, the file
// opens, passes SQLite's integrity check and holds exactly the chunks that committed.
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <random>
#include <unordered_map>
#include <unordered_set>

#include "app/library/library_store.h"
#include "testing/app/corpus_charts.h"
#include "testing/app/library_fixtures.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::library {
namespace {

using testing::TempLibrary;

struct Run {
  int committed = 0;  // the chunks the program reported committed before it died
  bool finished = false;
  int importMs = 0;   // from the start of the writes to the end or the kill
};

// Starts the import of the chart list into `path`, kills it after `killAfterMs` (never
// when negative).
Run importAndKill(const std::string& path, const QString& chartList, int killAfterMs) {
  QProcess child;
  child.start(QStringLiteral(PINDRAKE_IMPORT_CHILD), {QString::fromStdString(path), chartList});
  if (!child.waitForStarted(10000)) qFatal("the import program did not start");
  // Timing starts once the corpus is read and the writes begin.
  if (!child.waitForReadyRead(60000)) qFatal("the import program said nothing");
  QElapsedTimer t;
  t.start();
  if (killAfterMs >= 0) {
    while (t.elapsed() < killAfterMs && child.state() == QProcess::Running) {
      child.waitForFinished(std::max<int>(1, killAfterMs - static_cast<int>(t.elapsed())));
    }
    if (child.state() == QProcess::Running) {
      child.kill();  // SIGKILL
      child.waitForFinished(10000);
    }
  } else {
    child.waitForFinished(300000);
  }
  Run run;
  run.importMs = static_cast<int>(t.elapsed());
  run.finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (line.startsWith("committed ")) run.committed = line.mid(10).toInt();
  }
  return run;
}

class LibraryCrashTest : public QObject {
  Q_OBJECT

  // Checks the file after a run and returns the number of chunks it holds whole: the
  // songs must be exactly those of the first chunks, some of them, none of the next.
  static int checkFile(const TempLibrary& lib, const Run& run) {
    const auto chunks = testing::chunksOf(testing::corpusCharts());
    // The store opens the file (creating the schema when the kill came before it).
    auto store = lib.store();
    store->isEmpty().waitForFinished();
    SQLite::Database db(lib.path(), SQLite::OPEN_READONLY);
    const std::string integrity = db.execAndGet("PRAGMA integrity_check").getString();
    if (integrity != "ok") {
      qWarning("integrity_check: %s", integrity.c_str());
      return -1;
    }
    std::unordered_set<std::string> stored;
    SQLite::Statement urls(db, "SELECT url FROM song");
    while (urls.executeStep()) stored.insert(urls.getColumn(0).getString());

    // The longest prefix of chunks whose songs are all stored.
    std::unordered_set<std::string> prefix;
    int whole = 0;
    for (const auto& chunk : chunks) {
      bool all = true;
      for (const core::IRealChart& c : chunk) all = all && stored.count(c.url);
      if (!all) break;
      for (const core::IRealChart& c : chunk) prefix.insert(c.url);
      ++whole;
    }
    if (stored.size() != prefix.size()) return -3;  // a half chunk is visible
    if (whole < run.committed) return -4;           // a committed chunk went missing
    return whole;
  }

 private slots:
  void theImportSurvivesBeingKilledAtRandomMoments() {
    const size_t chunkCount = testing::chunksOf(testing::corpusCharts()).size();
    QVERIFY(chunkCount > 30);
    QTemporaryDir listDir;
    const QString chartList = listDir.filePath(QStringLiteral("corpus.charts"));
    testing::writeChartList(chartList.toStdString(), testing::corpusCharts());

    int fullMs;
    {
      TempLibrary lib;
      const Run full = importAndKill(lib.path(), chartList, -1);
      fullMs = full.importMs;
      QVERIFY(full.finished);
      QCOMPARE(checkFile(lib, full), static_cast<int>(chunkCount));
    }

    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> moment(0, std::max(50, fullMs));
    int partial = 0;
    for (int runIndex = 0; runIndex < 20; ++runIndex) {
      TempLibrary lib;
      // Every other kill lands well inside the writes.
      const int killAfter = runIndex % 2 == 0 ? moment(random) : fullMs / 10 + moment(random) * 8 / 10;
      const Run run = importAndKill(lib.path(), chartList, killAfter);
      const int whole = checkFile(lib, run);
      QVERIFY2(whole >= 0, qPrintable(QStringLiteral("run %1 (killed after %2 ms): %3")
                                          .arg(runIndex).arg(killAfter).arg(whole)));
      if (whole > 0 && whole < static_cast<int>(chunkCount)) ++partial;
    }
    QVERIFY2(partial > 0, "no kill landed in the middle of the import");
  }
};

}  // namespace
}  // namespace pindrake::app::library

PINDRAKE_QT_TEST(pindrake::app::library::LibraryCrashTest)
#include "library_crash_test.moc"
