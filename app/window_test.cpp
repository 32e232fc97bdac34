// The main screen keeps its keys in the real window: after the toolbar's style menu,
// after a chart opened through "Open irealb:// link…", and after the library and iReal
// Pro dialogs, Space plays and stops, and Ctrl+E opens and closes the editor; a whole
// file of links pasted into the open-link field is stored song by song. The
// program runs in its own X server with a PulseAudio null sink; what Space does is
// heard in the recording, what Ctrl+E does is seen on the screen. Without a GPU the
// program draws with Qt Quick's software scene graph unless told otherwise.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/corpus.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/program_screen.h"

using pindrake::testing::chartShown;
using pindrake::testing::endChild;
using pindrake::testing::Geometry;
using pindrake::testing::HeardRecording;
using pindrake::testing::ProgramScreen;
using pindrake::testing::steadySeconds;
using pindrake::testing::within;

namespace {

// A short chart's link, for typing into the open-link field.
std::string typedLink() {
  pindrake::core::ChartMeta meta{};
  meta.title = "Typed In";
  meta.composer = "Test";
  meta.style = "Medium Swing";
  meta.key = "F";
  meta.tempo = 160;
  return pindrake::core::IRealExport::url(
      meta, pindrake::core::IReal::parseCells("[T44F7 |Bb7 |F7 |C7 Z"));
}

// The loudest sample heard between the two moments.
float peakBetween(const HeardRecording& rec, double from, double to) {
  const std::vector<float> x = rec.samples();
  float peak = 0;
  for (std::size_t i = rec.indexAt(from); i < std::min(x.size(), rec.indexAt(to)); ++i) {
    peak = std::max(peak, std::fabs(x[i]));
  }
  return peak;
}

// How many pixels of `area` differ between two looks at the screen.
int changed(const QImage& a, const QImage& b, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    for (int x = area.left(); x <= area.right(); x += 2) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return n;
}

// The centre of the accent-blue button within `area` (the dialogs' primary button).
QPoint blueButton(const QImage& shot, const QRect& area) {
  int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb c = shot.pixel(x, y);
      if (qRed(c) < 20 && std::abs(qGreen(c) - 122) < 20 && qBlue(c) > 235) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return right < 0 ? QPoint() : QPoint((left + right) / 2, (top + bottom) / 2);
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT
 private slots:
  void theScreenKeepsItsKeys() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QVERIFY2(x.pulse().up(), "the PulseAudio server did not start");
    HeardRecording rec(x.environment());
    QVERIFY2(rec.started() && rec.waitForSamples(10000), "parec recorded nothing");

    QProcess program;
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] {
      QFile log(programLog);
      if (log.open(QIODevice::ReadOnly)) std::fputs(log.readAll().constData(), stderr);
    });
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {}, programLog);
    QVERIFY(program.waitForStarted(10000));
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });
    w_ = x.window();
    QVERIFY2(w_.width > 0, "no window");
    QVERIFY2(within(90000, [&] { return chartShown(x.screen().grab(), w_); }), "the window shows no chart");
    x.focus();
    panelLeft_ = w_.x + w_.width - 281;

    // The toolbar's style menu, closed with Escape.
    x.click(w_.x + w_.width - 50, w_.y + 45);
    QTest::qWait(700);
    x.press(QStringLiteral("Escape"));
    QTest::qWait(500);
    spaceStillPlays(x, rec, "after the style menu");

    // A chart opened through the open-link dialog.
    x.click(panelLeft_ + 90, w_.y + 90);  // "Add charts"
    QTest::qWait(700);
    x.click(panelLeft_ + 120, w_.y + 123);  // "Open irealb:// link…"
    QTest::qWait(1000);
    const QPoint open = blueButton(x.screen().grab(), QRect(w_.x, w_.y + 60, w_.width - 281, 160));
    QVERIFY2(!open.isNull(), "no Open button");
    x.click(open.x() - 150, open.y());  // the link field
    x.type(QString::fromStdString(typedLink()));
    x.click(open.x(), open.y());
    QTest::qWait(1500);
    spaceStillPlays(x, rec, "after opening a link");
    ctrlEStillEdits(x, "after opening a link");

    // A whole file of links pasted into the field: every song is stored.
    const QString pasted =
        QString::fromStdString(pindrake::testing::corpusDir() + "/pop-400.txt");
    QProcess clipboard;
    clipboard.setProcessEnvironment(x.environment());
    pindrake::testing::endWithThisProcess(clipboard);
    clipboard.start(QStandardPaths::findExecutable(QStringLiteral("xclip")),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), pasted});
    QVERIFY2(clipboard.waitForFinished(10000), "xclip did not take the file");
    x.click(panelLeft_ + 90, w_.y + 90);
    QTest::qWait(700);
    x.click(panelLeft_ + 120, w_.y + 123);
    QTest::qWait(1000);
    x.click(open.x() - 150, open.y());
    x.press(QStringLiteral("ctrl+v"));
    QTest::qWait(1000);
    x.click(open.x(), open.y());
    QTest::qWait(3000);

    // The library dialog and the iReal Pro dialog, each closed by a click beside it.
    x.click(panelLeft_ + 34, w_.y + 90);  // "Library"
    QTest::qWait(1500);
    x.click(w_.x + 400, w_.y + w_.height - 30);
    QTest::qWait(700);
    spaceStillPlays(x, rec, "after the library dialog");
    ctrlEStillEdits(x, "after the library dialog");
    x.click(panelLeft_ + 90, w_.y + 90);
    QTest::qWait(700);
    x.click(panelLeft_ + 120, w_.y + 145);  // "From the iReal Pro library…"
    QTest::qWait(1500);
    x.click(w_.x + 400, w_.y + w_.height - 30);
    QTest::qWait(700);
    spaceStillPlays(x, rec, "after the iReal Pro dialog");
    ctrlEStillEdits(x, "after the iReal Pro dialog");

    x.press(QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForFinished(60000), "the program did not quit");
    // The link typed into the dialog was opened and stored.
    SQLite::Database db(dir.filePath(QStringLiteral("data/Pindrake/library.db")).toStdString(),
                        SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT count(*) FROM song WHERE title = 'Typed In'");
    QVERIFY(q.executeStep());
    QCOMPARE(q.getColumn(0).getInt(), 1);
    std::set<std::string> links;
    for (const auto& c : pindrake::core::IReal::parse(pindrake::testing::corpusFile("pop-400.txt").text)) {
      links.insert(c.url);
    }
    QCOMPARE(links.size(), std::size_t(403));
    int stored = 0;
    SQLite::Statement song(db, "SELECT url FROM song");
    while (song.executeStep()) stored += links.count(song.getColumn(0).getString()) ? 1 : 0;
    QCOMPARE(stored, 403);
  }

  // Under an X server without direct rendering OpenGL would be drawn by Mesa's software
  // rasteriser: the program draws with Qt Quick's software scene graph instead, unless
  // the person asked for another.
  void theSceneGraphIsSoftwareWithoutAGpuUnlessAsked() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    const struct {
      const char* backend;  // QT_QUICK_BACKEND, none when null
      const char* said;     // what the scene graph says it loaded
      const char* notSaid;
    } cases[] = {
        {nullptr, "Loading backend software", "Using QRhi"},
        {"rhi", "Using QRhi with backend OpenGL", "Loading backend software"},
    };
    for (const auto& c : cases) {
      QProcessEnvironment env = x.environment();
      env.remove(QStringLiteral("QT_QUICK_BACKEND"));
      if (c.backend) env.insert(QStringLiteral("QT_QUICK_BACKEND"), QString::fromLatin1(c.backend));
      env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.general=true"));
      const QString log = dir.filePath(QStringLiteral("%1.log").arg(QString::fromLatin1(c.backend ? c.backend : "none")));
      QProcess program;
      x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {QString::fromStdString(typedLink())}, log, env);
      QVERIFY(program.waitForStarted(10000));
      const auto cleanup = qScopeGuard([&program] { endChild(program); });
      const Geometry w = x.window();
      QVERIFY2(w.width > 0, "no window");
      QVERIFY2(within(90000, [&] { return chartShown(x.screen().grab(), w); }), c.said);
      x.focus();
      x.press(QStringLiteral("ctrl+q"));
      QVERIFY(program.waitForFinished(30000));
      QFile f(log);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray said = f.readAll();
      QVERIFY2(said.contains(c.said) && !said.contains(c.notSaid), said.constData());
    }
  }

  // An argument that cannot be read names its reason on stderr and in the window; with a
  // library that cannot be opened the argument's chart still shows.
  void theStartSaysWhatWentWrong() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QByteArray said = runOnce(x, {missing}, dir.filePath(QStringLiteral("missing.log")), false);
    QVERIFY2(said.contains(QStringLiteral("%1 could not be read: no such file").arg(missing).toUtf8()),
             said.constData());

    // The data folder is a file: the library cannot be made there.
    QDir(dir.filePath(QStringLiteral("data"))).removeRecursively();
    QFile blocker(dir.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    said = runOnce(x, {QString::fromStdString(typedLink())}, dir.filePath(QStringLiteral("nolib.log")), true);
    QVERIFY2(!said.startsWith("FAILED"), said.constData());
  }

 private:
  // Starts the program, checks that it shows its error dialog (and, with `chart`, a chart
  // under it), quits it and returns what it wrote on stderr, or what failed ("FAILED: …").
  QByteArray runOnce(ProgramScreen& x, const QStringList& args, const QString& log, bool chart) {
    QProcess program;
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), args, log);
    if (!program.waitForStarted(10000)) return "FAILED: not started";
    const auto cleanup = qScopeGuard([&program] { endChild(program); });
    const Geometry w = x.window();
    // The dialog's scrim greys the white paper under it.
    const auto dimmed = [&] {
      const QImage shot = x.screen().grab();
      return !shot.isNull() && w.width > 0 &&
             qGray(shot.pixel(w.x + w.width / 2, w.y + w.height - 20)) < 240;
    };
    const bool shown = within(90000, dimmed);
    if (chart) {
      // The chart's dark ink shows through the scrim.
      QTest::qWait(1000);
      const QImage shot = x.screen().grab();
      int ink = 0;
      for (int y = w.y + 120; y < w.y + 500; y += 2) {
        for (int px = w.x + 300; px < w.x + w.width - 300; px += 2) ink += qGray(shot.pixel(px, y)) < 90 ? 1 : 0;
      }
      if (ink < 500) return "FAILED: no chart under the error";
    }
    x.focus();
    x.press(QStringLiteral("ctrl+q"));
    program.waitForFinished(30000);
    QFile f(log);
    const QByteArray said = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return shown ? said : "FAILED: no error dialog; " + said;
  }

  // Space starts the band (heard within a second and a half) and Space stops it.
  void spaceStillPlays(ProgramScreen& x, HeardRecording& rec, const char* when) {
    const double played = x.press(QStringLiteral("space"));
    QTest::qWait(1800);
    const double stopped = x.press(QStringLiteral("space"));
    QTest::qWait(800);
    const float playing = peakBetween(rec, played, stopped);
    const float after = peakBetween(rec, stopped + 0.4, stopped + 0.8);
    QVERIFY2(playing > 0.01f, qPrintable(QStringLiteral("Space did not play %1").arg(QString::fromUtf8(when))));
    QVERIFY2(after < 0.01f, qPrintable(QStringLiteral("Space did not stop %1").arg(QString::fromUtf8(when))));
  }

  // Ctrl+E replaces the player panel with the editor, and Ctrl+E brings it back.
  void ctrlEStillEdits(ProgramScreen& x, const char* when) {
    const QRect panel(panelLeft_ + 2, w_.y + 200, 270, 300);
    const QImage before = x.screen().grab();
    x.press(QStringLiteral("ctrl+e"));
    QTest::qWait(1200);
    const QImage editing = x.screen().grab();
    x.press(QStringLiteral("ctrl+e"));
    QTest::qWait(1200);
    const QImage back = x.screen().grab();
    const int whole = (panel.width() / 2) * (panel.height() / 2);
    QVERIFY2(changed(before, editing, panel) > whole / 10,
             qPrintable(QStringLiteral("Ctrl+E did not open the editor %1").arg(QString::fromUtf8(when))));
    QVERIFY2(changed(before, back, panel) < whole / 50,
             qPrintable(QStringLiteral("Ctrl+E did not close the editor %1").arg(QString::fromUtf8(when))));
  }

  Geometry w_;
  int panelLeft_ = 0;
};

QTEST_GUILESS_MAIN(WindowTest)
#include "window_test.moc"
