// The program as a Linux desktop installs and starts it. Installed into a prefix of its
// own, its desktop entry, icons and metadata are valid, and it runs from there alone
// (no source or build tree) with the window class its entry names. With the entry
// registered in private XDG folders, links opened with xdg-open and further starts with
// a link or a file land in the one running program, whose sidebar lists their songs,
// and each song is stored once; after kill -9 the next start takes over. Bad input
// handed over is said in the window while the band plays on.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/corpus.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/program_screen.h"

using pindrake::testing::chartShown;
using pindrake::testing::endChild;
using pindrake::testing::Geometry;
using pindrake::testing::HeardRecording;
using pindrake::testing::messageShown;
using pindrake::testing::printFile;
using pindrake::testing::ProgramScreen;
using pindrake::testing::within;

namespace {

const QString APP_ID = QStringLiteral("org.pindrake.Pindrake");

// A short chart's link with its own title and, as `bars` grows, more bars.
QString linkTitled(const char* title, int bars = 8) {
  pindrake::core::ChartMeta meta{};
  meta.title = title;
  meta.composer = "Test";
  meta.style = "Medium Swing";
  meta.key = "F";
  meta.tempo = 160;
  std::string music = "[T44";
  for (int bar = 0; bar < bars; ++bar) music += bar % 4 == 3 ? "C7 |" : bar % 2 ? "Bb7 |" : "F7 |";
  music.back() = 'Z';
  return QString::fromStdString(pindrake::core::IRealExport::url(meta, pindrake::core::IReal::parseCells(music)));
}

struct Run {
  int code = -1;  // -1: did not finish
  QString out, err;
};

// Runs `tool` to its end in `env` (within `ms`), from the folder `cwd` when given.
Run run(const QString& tool, const QStringList& args, const QProcessEnvironment& env, int ms = 60000,
        const QString& cwd = QString()) {
  QProcess p;
  p.setProcessEnvironment(env);
  if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
  pindrake::testing::endWithThisProcess(p);
  // Found as the environment's shell would find it.
  const QString path = tool.contains(QLatin1Char('/'))
                           ? tool
                           : QStandardPaths::findExecutable(tool, env.value(QStringLiteral("PATH")).split(QLatin1Char(':')));
  p.start(path, args);
  Run r;
  if (!p.waitForFinished(ms)) {
    endChild(p, 1000);
  } else if (p.exitStatus() == QProcess::NormalExit) {
    r.code = p.exitCode();
  }
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QString said(const Run& r) { return QStringLiteral("exit %1: %2%3").arg(r.code).arg(r.out, r.err); }

// The processes running the program at `exe`.
std::vector<qint64> running(const QString& exe) {
  std::vector<qint64> pids;
  const QString want = QFileInfo(exe).canonicalFilePath();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (number && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == want) pids.push_back(pid);
  }
  return pids;
}

void killAll(const QString& exe) {
  for (qint64 pid : running(exe)) kill(static_cast<pid_t>(pid), SIGKILL);
}

// The chart area: right of the sidebar, left of the player panel.
QRect chartArea(const Geometry& w) { return {w.x + 260, w.y + 70, w.width - 260 - 290, w.height - 80}; }

// The share in per mille of `area`'s pixels that differ between two looks. Another
// chart of the same chords changes a few per mille: its title, and the bars it adds.
int changed(const QImage& a, const QImage& b, const QRect& area) {
  int n = 0, all = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    for (int x = area.left(); x <= area.right(); x += 2, ++all) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return all == 0 ? 0 : 1000 * n / all;
}

// The lines of text in the sidebar's outline, below its search field.
int sidebarLines(const QImage& shot, const Geometry& w) {
  const QRect r = QRect(w.x + 8, w.y + 100, 210, w.height - 110).intersected(shot.rect());
  int lines = 0;
  bool inLine = false;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    int ink = 0;
    for (int x = r.left(); x <= r.right(); ++x) ink += qGray(shot.pixel(x, y)) < 150 ? 1 : 0;
    if (ink >= 2 && !inLine) ++lines;
    inLine = ink >= 2;
  }
  return lines;
}

int songsTitled(const QString& library, const char* title) {
  SQLite::Database db(library.toStdString(), SQLite::OPEN_READONLY);
  SQLite::Statement q(db, "SELECT count(*) FROM song WHERE title = ?");
  q.bind(1, title);
  return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

// The value of `key` in the desktop entry at `path` (not an INI file: ';' parts a list).
QString entryValue(const QString& path, const QString& key) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(key.toUtf8() + '=')) return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
  }
  return {};
}

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(installDir_.isValid());
    prefix_ = installDir_.filePath(QStringLiteral("prefix"));
    const Run installed = run(QStringLiteral(PINDRAKE_CMAKE),
                              {QStringLiteral("--install"), QStringLiteral(PINDRAKE_BUILD_DIR),
                               QStringLiteral("--prefix"), prefix_},
                              QProcessEnvironment::systemEnvironment(), 300000);
    QVERIFY2(installed.code == 0, qPrintable(said(installed)));
    exe_ = prefix_ + QStringLiteral("/bin/pindrake");
  }

  void theInstallHoldsAValidEntryIconAndMetadata() {
    const QString share = prefix_ + QStringLiteral("/share");
    const QString entry = share + QStringLiteral("/applications/") + APP_ID + QStringLiteral(".desktop");
    const QString metainfo = share + QStringLiteral("/metainfo/") + APP_ID + QStringLiteral(".metainfo.xml");
    QVERIFY(QFileInfo(exe_).isExecutable());
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const Run entryCheck = run(QStringLiteral("desktop-file-validate"), {entry}, env);
    QVERIFY2(entryCheck.code == 0 && !entryCheck.out.contains(QLatin1String("error")), qPrintable(said(entryCheck)));
    const Run metaCheck = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo}, env);
    QVERIFY2(metaCheck.code == 0, qPrintable(said(metaCheck)));

    QCOMPARE(entryValue(entry, QStringLiteral("Exec")), QStringLiteral("pindrake %u"));
    QCOMPARE(entryValue(entry, QStringLiteral("Icon")), APP_ID);
    const QStringList types = entryValue(entry, QStringLiteral("MimeType")).split(QLatin1Char(';'));
    for (const char* type : {"x-scheme-handler/irealb", "x-scheme-handler/irealbook", "text/plain", "text/html"}) {
      QVERIFY2(types.contains(QLatin1String(type)), type);
    }
    QFile meta(metainfo);
    QVERIFY(meta.open(QIODevice::ReadOnly));
    const QByteArray metaText = meta.readAll();
    QVERIFY(metaText.contains("<id>" + APP_ID.toUtf8() + "</id>"));
    QVERIFY(metaText.contains(APP_ID.toUtf8() + ".desktop</launchable>"));

    // The scalable icon, and each size the theme looks in drawn at its size.
    const QString icons = share + QStringLiteral("/icons/hicolor/");
    QVERIFY(QFileInfo::exists(icons + QStringLiteral("scalable/apps/") + APP_ID + QStringLiteral(".svg")));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
      const QImage icon(icons + QStringLiteral("%1x%1/apps/").arg(size) + APP_ID + QStringLiteral(".png"));
      QVERIFY2(icon.size() == QSize(size, size), qPrintable(QString::number(size)));
    }
  }

  // From the prefix alone: started from a folder of its own with none of the build's
  // paths, it shows the chart, names the entry's window class and keeps the library in
  // its usual place.
  void theInstalledProgramRunsFromItsPrefix() {
    QTemporaryDir dir;
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    const QProcessEnvironment env = desktopEnvironment(x, dir);
    QProcess program;
    program.setWorkingDirectory(dir.path());
    const QString log = dir.filePath(QStringLiteral("program.log"));
    const auto cleanup = qScopeGuard([&] {
      endChild(program);
      killAll(exe_);
    });
    const auto showLog = qScopeGuard([&log] { printFile(log); });
    x.start(program, exe_, {linkTitled("Installed Tune")}, log, env);
    const Geometry w = x.window();
    QVERIFY2(w.width > 0, qPrintable(x.xState()));
    QVERIFY2(within(60000, [&] { return chartShown(x.screen().grab(), w); }), "no chart drawn");

    const QString wmClass = entryValue(prefix_ + QStringLiteral("/share/applications/") + APP_ID +
                                           QStringLiteral(".desktop"),
                                       QStringLiteral("StartupWMClass"));
    const Run prop = run(QStringLiteral("xprop"),
                         {QStringLiteral("-id"), QString::number(x.windowId()), QStringLiteral("WM_CLASS")}, env);
    QVERIFY2(!wmClass.isEmpty() && prop.out.trimmed().endsWith(QStringLiteral(", \"%1\"").arg(wmClass)),
             qPrintable(prop.out + QStringLiteral(" against ") + wmClass));
    QVERIFY(within(20000, [&] {
      return QFileInfo::exists(dir.filePath(QStringLiteral("data/Pindrake/library.db")));
    }));
  }

  void linksLandInTheOneRunningProgram() {
    QTemporaryDir dir;
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    const QProcessEnvironment env = desktopEnvironment(x, dir);
    const auto cleanup = qScopeGuard([&] { killAll(exe_); });
    registerEntry(env);

    // A link clicked in a browser: xdg-open starts the program on it.
    const QString volare = QString::fromStdString(pindrake::testing::corpusFile("irealbook-volare-single.txt").text).trimmed();
    QProcess first;
    const QString log = dir.filePath(QStringLiteral("xdg-open.log"));
    const auto showLog = qScopeGuard([&log] { printFile(log); });
    first.setWorkingDirectory(dir.path());
    x.start(first, QStandardPaths::findExecutable(QStringLiteral("xdg-open")), {volare}, log, env);
    const Geometry w = x.window();
    QVERIFY2(w.width > 0, qPrintable(x.xState()));
    QVERIFY2(within(60000, [&] { return chartShown(x.screen().grab(), w); }), "no chart drawn");
    QCOMPARE(running(exe_).size(), std::size_t(1));
    // The sidebar, searching for the songs still to come, lists none of them yet.
    x.click(w.x + 120, w.y + 80);
    x.type(QStringLiteral("Clicked"));
    QTest::qWait(1500);
    const int linesBefore = sidebarLines(x.screen().grab(), w);

    // A second link clicked, and a file opened from a file manager: each reaches the
    // running program, which shows its chart, and the starts end at once.
    QImage before = x.screen().grab();
    const Run second = run(QStringLiteral("xdg-open"), {linkTitled("Clicked Second")}, env, 60000, dir.path());
    QVERIFY2(second.code == 0, qPrintable(said(second)));
    QVERIFY2(within(30000, [&] { return changed(before, x.screen().grab(), chartArea(w)) > 5; }),
             "the second link's chart did not show");
    QCOMPARE(running(exe_).size(), std::size_t(1));

    const QString file = dir.filePath(QStringLiteral("Third Set.txt"));
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(("A set someone mailed:\n" + linkTitled("Clicked Third", 16).toUtf8() + "\n"));
    }
    QTest::qWait(1000);
    before = x.screen().grab();
    const Run third = run(QStringLiteral("pindrake"), {QUrl::fromLocalFile(file).toString()}, env, 60000, dir.path());
    QVERIFY2(third.code == 0, qPrintable(said(third)));
    QVERIFY2(within(30000, [&] { return changed(before, x.screen().grab(), chartArea(w)) > 5; }),
             "the file's chart did not show");
    QVERIFY2(within(10000, [&] { return sidebarLines(x.screen().grab(), w) == linesBefore + 2; }),
             qPrintable(QStringLiteral("the sidebar shows %1 lines, not %2 + 2")
                            .arg(sidebarLines(x.screen().grab(), w))
                            .arg(linesBefore)));
    QDir().mkpath(QStringLiteral(PINDRAKE_SMOKE_OUTPUT));
    x.screen().grab().save(QStringLiteral(PINDRAKE_SMOKE_OUTPUT "/desktop.png"));
    QCOMPARE(running(exe_).size(), std::size_t(1));

    // The same link again adds nothing.
    QCOMPARE(run(QStringLiteral("xdg-open"), {linkTitled("Clicked Second")}, env, 60000, dir.path()).code, 0);
    QTest::qWait(1500);
    const QString library = dir.filePath(QStringLiteral("data/Pindrake/library.db"));
    for (const char* title : {"Volare", "Clicked Second", "Clicked Third"}) {
      QVERIFY2(songsTitled(library, title) == 1, title);
    }

    // Killed, the program leaves its socket behind; the next start takes links again.
    killAll(exe_);
    QVERIFY(within(10000, [&] { return running(exe_).empty(); }));
    QProcess next;
    x.start(next, QStandardPaths::findExecutable(QStringLiteral("xdg-open")), {linkTitled("After The Kill")}, log, env);
    QVERIFY2(within(60000, [&] { return running(exe_).size() == 1 && x.window(1000).width > 0; }),
             "no program after the kill");
    QVERIFY(within(60000, [&] { return chartShown(x.screen().grab(), w); }));
    before = x.screen().grab();
    const Run handed = run(QStringLiteral("pindrake"), {linkTitled("Handed After The Kill", 24)}, env, 60000, dir.path());
    QVERIFY2(handed.code == 0, qPrintable(said(handed)));
    QVERIFY2(within(30000, [&] { return changed(before, x.screen().grab(), chartArea(w)) > 5; }),
             "the handed link's chart did not show");
    QCOMPARE(running(exe_).size(), std::size_t(1));
    QVERIFY(within(10000, [&] { return songsTitled(library, "Handed After The Kill") == 1; }));
  }

  // A file that is not text, a link that reads to nothing and a huge text without a
  // link, handed over while the band plays: each is said in the window (the file's
  // reason also by the start, as at the command line), and the band plays on.
  void badInputHandedOverIsSaidWhileTheBandPlays() {
    QTemporaryDir dir;
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QVERIFY2(x.pulse().up(), "the PulseAudio server did not start");
    HeardRecording rec(x.environment());
    QVERIFY2(rec.started() && rec.waitForSamples(10000), "parec recorded nothing");
    const QProcessEnvironment env = desktopEnvironment(x, dir);
    QProcess program;
    const QString log = dir.filePath(QStringLiteral("program.log"));
    const auto cleanup = qScopeGuard([&] {
      endChild(program);
      killAll(exe_);
    });
    const auto showLog = qScopeGuard([&log] { printFile(log); });
    x.start(program, exe_, {linkTitled("Playing On")}, log, env);
    const Geometry w = x.window();
    QVERIFY2(w.width > 0, qPrintable(x.xState()));
    QVERIFY(within(60000, [&] { return chartShown(x.screen().grab(), w); }));
    x.focus();
    x.press(QStringLiteral("space"));
    QVERIFY2(within(20000, [&] {
      const double now = pindrake::testing::steadySeconds();
      return rec.peakBetween(now - 0.5, now) > 0.01f;
    }), "the band did not start");

    const QString binary = dir.filePath(QStringLiteral("not-text.bin"));
    {
      QFile f(binary);
      QVERIFY(f.open(QIODevice::WriteOnly));
      for (int i = 0; i < 4096; ++i) f.putChar(static_cast<char>((i * 131 + 7) % 256));
    }
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
      QFile f(huge);
      QVERIFY(f.open(QIODevice::WriteOnly));
      const QByteArray prose = QByteArray("Practise slowly, then play it at tempo. ").repeated(1000);
      for (int i = 0; i < 800; ++i) f.write(prose);  // 32 MB
    }
    struct Case {
      const char* name;
      QString argument;
      QString stderrSays;  // what the start itself says, empty for nothing
    } cases[] = {
        {"a file that is not text", binary, binary + QStringLiteral(" could not be read: not UTF-8 text")},
        {"a link that reads to nothing", QStringLiteral("irealb://nothing%20here"), {}},
        {"a huge text without a link", huge, {}},
    };
    for (const Case& c : cases) {
      QVERIFY2(!messageShown(x.screen().grab(), w), c.name);
      const Run start = run(QStringLiteral("pindrake"), {c.argument}, env, 60000, dir.path());
      QVERIFY2(start.code == 0, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + said(start)));
      QVERIFY2(c.stderrSays.isEmpty() ? start.err.isEmpty() : start.err.contains(c.stderrSays),
               qPrintable(start.err));
      QVERIFY2(within(60000, [&] { return messageShown(x.screen().grab(), w); }), c.name);
      const double now = pindrake::testing::steadySeconds();
      QTest::qWait(1000);
      QVERIFY2(rec.peakBetween(now, now + 1.0) > 0.01f, c.name);
      QCOMPARE(running(exe_).size(), std::size_t(1));
      // The message's Close.
      x.click(w.x + 910, w.y + 86);
      QVERIFY2(within(10000, [&] { return !messageShown(x.screen().grab(), w); }), c.name);
    }
  }

 private:
  // The environment of a desktop session with the program installed in the prefix:
  // its folders first on the search paths, the test's own XDG folders, and nothing of
  // the build (no QML or plugin paths), nor a desktop for xdg-open to hand links to.
  QProcessEnvironment desktopEnvironment(const ProgramScreen& x, const QTemporaryDir& dir) const {
    QProcessEnvironment env = x.environment();
    for (const char* name : {"QML_IMPORT_PATH", "QML2_IMPORT_PATH", "QT_PLUGIN_PATH", "XDG_CURRENT_DESKTOP",
                             "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "BROWSER", "PINDRAKE_BAND_SF2"}) {
      env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("PATH"), prefix_ + QStringLiteral("/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix_ + QStringLiteral("/share:/usr/share"));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    return env;
  }

  // Registers the installed entry as the handler of both link schemes, as installing
  // the package does for the system.
  void registerEntry(const QProcessEnvironment& env) {
    const Run db = run(QStringLiteral("update-desktop-database"), {prefix_ + QStringLiteral("/share/applications")}, env);
    QVERIFY2(db.code == 0, qPrintable(said(db)));
    for (const char* scheme : {"x-scheme-handler/irealb", "x-scheme-handler/irealbook"}) {
      const Run set = run(QStringLiteral("xdg-mime"),
                          {QStringLiteral("default"), APP_ID + QStringLiteral(".desktop"), QLatin1String(scheme)}, env);
      QVERIFY2(set.code == 0, qPrintable(said(set)));
      const Run query = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(scheme)}, env);
      QVERIFY2(query.out.trimmed() == APP_ID + QStringLiteral(".desktop"), qPrintable(said(query)));
    }
  }

  QTemporaryDir installDir_;
  QString prefix_, exe_;
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "desktop_test.moc"
