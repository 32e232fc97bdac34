// The library file replaced while the real program runs, in its own X server: another
// process renames a library over the program's, or removes it, and a chart is then
// edited and saved in the editor. The window and stderr say once that the library was
// reloaded, and after quit the saved chart is in the file at the library's path, beside
// what that file held, which stays whole. The program that had the old file open also
// reloads when its window is activated again, before anything is written.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <map>
#include <string>

#include "app/library/library_store.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/qt/program_screen.h"

using pindrake::testing::chartShown;
using pindrake::testing::endChild;
using pindrake::testing::fileText;
using pindrake::testing::Geometry;
using pindrake::testing::messageShown;
using pindrake::testing::printFile;
using pindrake::testing::ProgramScreen;
using pindrake::testing::within;

namespace {

const QString RELOADED = QStringLiteral("The song library file changed on disk; reloaded.");

// A one-chart link titled `title`.
std::string linkOf(const std::string& title) {
  pindrake::core::ChartMeta meta{};
  meta.title = title;
  meta.composer = "Test";
  meta.style = "Medium Swing";
  meta.key = "C";
  meta.tempo = 120;
  return pindrake::core::IRealExport::url(meta, pindrake::core::IReal::parseCells("[T44C^7 |D-7 |G7 |C^7 Z"));
}

// A library file at `path` holding the chart of `link`, closed again.
void makeLibrary(const QString& path, const std::string& link) {
  using pindrake::app::library::SqliteLibraryStore;
  {
    SqliteLibraryStore store(path.toStdString(), SqliteLibraryStore::Options());
    store.upsert(pindrake::core::IReal::parse(link)).waitForFinished();
  }
  pindrake::app::library::drainLibraryWork();
}

// Whether a chord of the link's chart has the root `root`.
bool hasRoot(const std::string& link, const std::string& root) {
  const std::vector<pindrake::core::IRealChart> charts = pindrake::core::IReal::parse(link);
  for (const pindrake::core::IRealCell& cell : charts.front().cells) {
    if (cell.parsed() && cell.parsed()->root == root) return true;
  }
  return false;
}

// Whether the editor's side panel has replaced the player panel since `before`: most of
// the window's right 360 pixels changed.
bool editorShown(const QImage& before, const QImage& now, const Geometry& w) {
  const QRect panel(w.x + w.width - 360, w.y + 100, 350, 400);
  if (before.isNull() || now.isNull()) return false;
  int changed = 0, all = 0;
  for (int y = panel.top(); y <= panel.bottom(); y += 4) {
    for (int x = panel.left(); x <= panel.right(); x += 4, ++all) changed += before.pixel(x, y) != now.pixel(x, y);
  }
  return changed > all / 10;
}

// Runs a command as a process of its own; whether it ended well.
bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Title to link of every song in the library file at `path`, and its integrity check.
struct Stored {
  std::map<std::string, std::string> links;
  std::string integrity;
};

Stored storedIn(const QString& path) {
  Stored s;
  if (!QFile::exists(path)) return s;
  try {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    s.integrity = db.execAndGet("PRAGMA integrity_check").getString();
    SQLite::Statement q(db, "SELECT title, url FROM song WHERE deleted_at IS NULL");
    while (q.executeStep()) s.links[q.getColumn(0).getString()] = q.getColumn(1).getString();
  } catch (const std::exception& e) {
    s.integrity = e.what();
  }
  return s;
}

}  // namespace

class LibraryFileTest : public QObject {
  Q_OBJECT
 private slots:
  void aSaveAfterTheFileWasReplacedGoesIntoTheFileAtThePath() {
    enum class Change { RENAMED_OVER, REMOVED };
    const struct {
      const char* name;
      bool startWithLink;  // the start stores the chart: the writer connection is open too
      Change change;
      bool activateBeforeSaving;
    } cases[] = {
        {"renamed over while reading and writing", true, Change::RENAMED_OVER, false},
        {"renamed over while only reading, its -wal and -shm left", false, Change::RENAMED_OVER, false},
        {"removed", false, Change::REMOVED, false},
        {"renamed over, then the window activated", false, Change::RENAMED_OVER, true},
    };
    const std::string mine = linkOf("Before Swap");
    const std::string theirs = linkOf("Swapped In");
    for (const auto& c : cases) {
      QTemporaryDir dir;
      QVERIFY(dir.isValid());
      const QString folder = dir.filePath(QStringLiteral("data/Pindrake"));
      QVERIFY(QDir().mkpath(folder));
      const QString library = folder + QStringLiteral("/library.db");
      const QString incoming = folder + QStringLiteral("/incoming.db");
      if (!c.startWithLink) makeLibrary(library, mine);
      makeLibrary(incoming, theirs);

      ProgramScreen x(dir.path());
      QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
      QProcess program;
      const QString log = dir.filePath(QStringLiteral("program.log"));
      const auto cleanup = qScopeGuard([&] { endChild(program); });
      const auto showLog = qScopeGuard([&log] { printFile(log); });
      x.start(program, QStringLiteral(PINDRAKE_PROGRAM),
              c.startWithLink ? QStringList{QString::fromStdString(mine)} : QStringList{}, log);
      const Geometry w = x.window();
      QVERIFY2(w.width > 0, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": no window; ") + x.xState()));
      QVERIFY2(within(90000, [&] { return chartShown(x.screen().grab(), w); }), c.name);
      QVERIFY2(within(30000, [&] { return QFile::exists(library + QStringLiteral("-wal")); }), c.name);
      QTest::qWait(1000);  // the sidebar filled
      x.focus();

      // Another process changes the file under the running program.
      if (c.change == Change::RENAMED_OVER) {
        QVERIFY2(run(QStringLiteral("mv"), {QStringLiteral("-f"), incoming, library}), c.name);
      } else {
        QVERIFY2(run(QStringLiteral("rm"), {QStringLiteral("-f"), library}), c.name);
      }
      QTest::qWait(500);
      if (c.activateBeforeSaving) {
        // Qt counts the program inactive once no window of its own takes the focus within
        // a moment; then the focus comes back.
        x.unfocus();
        QTest::qWait(2000);
        x.focus();
        QVERIFY2(within(20000, [&] { return fileText(log).contains(RELOADED); }),
                 qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": activation did not reload")));
        QVERIFY2(within(10000, [&] { return messageShown(x.screen().grab(), w); }), c.name);
        x.click(w.x + 400, w.y + w.height - 30);  // the message goes
        QVERIFY2(within(10000, [&] { return !messageShown(x.screen().grab(), w); }), c.name);
        x.focus();
      }

      // The first chord's root becomes F, and the edit is saved.
      const QImage before = x.screen().grab();
      x.press(QStringLiteral("ctrl+e"));
      QVERIFY2(within(30000, [&] { return editorShown(before, x.screen().grab(), w); }), c.name);
      QTest::qWait(500);
      x.click(w.x + 285, w.y + 150);  // the first chord
      x.type(QStringLiteral("F7"));
      x.press(QStringLiteral("Return"));
      QTest::qWait(300);
      x.press(QStringLiteral("ctrl+s"));
      if (!c.activateBeforeSaving) {
        // The save found the file replaced.
        QVERIFY2(within(20000, [&] { return fileText(log).contains(RELOADED); }),
                 qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": the program did not say it reloaded")));
        QVERIFY2(within(10000, [&] { return messageShown(x.screen().grab(), w); }), c.name);
      }
      QTest::qWait(2000);
      x.press(QStringLiteral("ctrl+q"));
      QVERIFY2(program.waitForFinished(60000), qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": no quit")));

      QCOMPARE(fileText(log).count(RELOADED), 1);
      const Stored stored = storedIn(library);
      QVERIFY2(stored.integrity == "ok", qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                                      QString::fromStdString(stored.integrity)));
      const auto saved = stored.links.find("Before Swap");
      QVERIFY2(saved != stored.links.end(),
               qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": the saved chart is not in the file")));
      QVERIFY2(hasRoot(saved->second, "F"),
               qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": the edit was not saved")));
      QCOMPARE(stored.links.count("Swapped In"), std::size_t(c.change == Change::RENAMED_OVER ? 1 : 0));
    }
  }
};

QTEST_GUILESS_MAIN(LibraryFileTest)
#include "library_file_test.moc"
