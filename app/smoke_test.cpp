// The whole program as a person uses it: the real binary in its own X server, with a
// private PulseAudio server's null sink as its sound device and a chart link on its
// command line. The test waits until the window shows the chart, presses Space, records
// what is played, takes a screenshot (kept as screenshot.png in the build folder),
// quits through the window's menu, and checks the pixels, the sound, the library file
// and the exit. X server, PulseAudio, recorder and program end with the test on every
// path.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/chart/ireal.h"
#include "testing/corpus.h"
#include "testing/qt/pulse_server.h"

using pindrake::testing::endChild;
using pindrake::testing::endWithThisProcess;
using pindrake::testing::PulseServer;

namespace {

constexpr int SCREEN_W = 1400, SCREEN_H = 1000;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Runs a tool to its end and returns its standard output.
QByteArray run(const QString& tool, const QStringList& args, const QProcessEnvironment& env,
               int timeoutMs = 20000) {
  QProcess p;
  p.setProcessEnvironment(env);
  endWithThisProcess(p);
  p.start(QStandardPaths::findExecutable(tool), args);
  if (!p.waitForFinished(timeoutMs)) endChild(p, 1000);
  return p.readAllStandardOutput();
}

bool dark(QRgb c) { return qGray(c) < 90; }

// The screen's pixels as the X server shows them.
QImage screenshot(const QProcessEnvironment& env, const QString& file) {
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}, env);
  return QImage(file);
}

// The rows, within a band of the window, that hold ink.
int inkRows(const QImage& shot, const QRect& band) {
  int rows = 0;
  const QRect r = band.intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    int ink = 0;
    for (int x = r.left(); x <= r.right(); ++x) ink += dark(shot.pixel(x, y)) ? 1 : 0;
    if (ink >= 3) ++rows;
  }
  return rows;
}

int inkPixels(const QImage& shot, const QRect& band) {
  int n = 0;
  const QRect r = band.intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += dark(shot.pixel(x, y)) ? 1 : 0;
  return n;
}

// The chart is drawn: a title centred at the top of the chart area and the grid's
// barlines and chords on many rows below it (the player panel takes the right 280).
struct ChartSeen {
  bool title = false, grid = false;
};
ChartSeen chartIn(const QImage& shot, const Geometry& w) {
  const int areaW = w.width - 281;
  const QRect titleBand(w.x + areaW / 3, w.y + 30, areaW / 3, 60);
  const QRect gridBand(w.x + 8, w.y + 100, areaW - 16, 300);
  return {inkPixels(shot, titleBand) > 40, inkRows(shot, gridBand) > 60};
}

Geometry windowGeometry(const QProcessEnvironment& env) {
  Geometry g;
  const QByteArray out = run(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Pindrake$"),
                              QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")},
                             env, 5000);
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> kv = line.split('=');
    if (kv.size() != 2) continue;
    const int v = kv[1].toInt();
    if (kv[0] == "X") g.x = v;
    if (kv[0] == "Y") g.y = v;
    if (kv[0] == "WIDTH") g.width = v;
    if (kv[0] == "HEIGHT") g.height = v;
  }
  return g;
}

// The loudest sample recorded so far, reading only what came since the last call.
struct Recording {
  QString path;
  qint64 offset = 0;
  float peak = 0;
  float update() {
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly) || !raw.seek(offset)) return peak;
    const QByteArray bytes = raw.read(raw.size() - offset);
    const qsizetype whole = bytes.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4) {
      float v;
      std::memcpy(&v, bytes.constData() + i, 4);
      if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
    }
    offset += whole;
    return peak;
  }
};

}  // namespace

class SmokeTest : public QObject {
  Q_OBJECT
 private slots:
  void theProgramShowsPlaysStoresAndQuits() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = QStringLiteral(PINDRAKE_SMOKE_OUTPUT);
    QDir().mkpath(out);
    QFile::remove(out + QStringLiteral("/screenshot.png"));

    // The X server, on a display of its own.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QVERIFY2(!xvfb.isEmpty(), "Xvfb is not installed (scripts/setup.sh installs it)");
    QProcess x;
    endWithThisProcess(x);
    int display = 0;
    for (int n = 70 + static_cast<int>(QCoreApplication::applicationPid() % 100); n < 400; ++n) {
      if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
          !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
        display = n;
        break;
      }
    }
    x.start(xvfb, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(SCREEN_W).arg(SCREEN_H), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    QVERIFY(x.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)), 20000);
    const auto cleanupX = qScopeGuard([&x] { endChild(x); });

    PulseServer pulse(dir.path());
    QVERIFY2(pulse.up(), "the PulseAudio server did not start");
    QProcessEnvironment env = pulse.environment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    // Under the sanitizers the program is checked for memory errors, not for leaks: at
    // exit the system libraries it loads (D-Bus, the ALSA plugins PortAudio unloads)
    // leave blocks from code no longer mapped, which no suppression can name. The
    // program's own parts are leak-checked by their test programs.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));

    const QString rawPath = dir.filePath(QStringLiteral("heard.f32"));
    QProcess recorder;
    recorder.setProcessEnvironment(env);
    endWithThisProcess(recorder);
    recorder.setStandardOutputFile(rawPath);
    recorder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                   {QStringLiteral("-d"), QStringLiteral("out.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=44100"),
                    QStringLiteral("--channels=1")});
    QVERIFY(recorder.waitForStarted(5000));
    const auto cleanupRecorder = qScopeGuard([&recorder] { endChild(recorder); });

    const pindrake::core::IRealChart chart =
        pindrake::core::IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text).at(0);
    QProcess program;
    program.setProcessEnvironment(env);
    endWithThisProcess(program);
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.setStandardErrorFile(programLog);
    const auto showLog = qScopeGuard([&programLog] {
      QFile log(programLog);
      if (log.open(QIODevice::ReadOnly)) std::fputs(log.readAll().constData(), stderr);
    });
    program.start(QStringLiteral(PINDRAKE_PROGRAM), {QString::fromStdString(chart.url)});
    QVERIFY(program.waitForStarted(10000));
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });

    // The window appears and draws the chart.
    Geometry w;
    QTRY_VERIFY_WITH_TIMEOUT((w = windowGeometry(env)).width >= 1000, 60000);
    const QString shotPath = out + QStringLiteral("/screenshot.png");
    ChartSeen seen;
    QTRY_VERIFY_WITH_TIMEOUT(
        (seen = chartIn(screenshot(env, dir.filePath(QStringLiteral("wait.png"))), w)).title && seen.grid,
        90000);

    // Space plays: the keyboard focus goes to the window as a click on it would give it.
    const QString wid = QString::fromUtf8(run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Pindrake$")}, env).trimmed())
        .split(QLatin1Char('\n')).value(0);
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), wid}, env);
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")}, env);
    Recording heard{rawPath};
    QTRY_VERIFY_WITH_TIMEOUT(heard.update() > 0.01f, 60000);
    QTest::qWait(3000);  // a few seconds of the band
    const float peak = heard.update();

    const QImage shot = screenshot(env, shotPath);
    QVERIFY2(!shot.isNull(), "no screenshot");
    seen = chartIn(shot, w);
    QVERIFY2(seen.title, "no title at the top of the chart area");
    QVERIFY2(seen.grid, "no chart grid below the title");

    // "Quit Pindrake" from the window's menu: open "Pindrake" (Alt+P), take its item.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+p")}, env);
    QTest::qWait(500);
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, env);
    QVERIFY2(program.waitForFinished(60000), "the program did not quit from its menu");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The screens' QML ran without a warning (each names its file, "qrc:/…").
    QFile log(programLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(!log.readAll().contains("qrc:/"), "the program's QML warned (its output follows)");

    QVERIFY2(peak > 0.01f, qPrintable(QStringLiteral("silent recording, peak %1").arg(peak)));
    QVERIFY2(peak < 0.999f, qPrintable(QStringLiteral("clipped recording, peak %1").arg(peak)));

    SQLite::Database db(dir.filePath(QStringLiteral("data/Pindrake/library.db")).toStdString(),
                        SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT count(*) FROM song WHERE url = ? AND deleted_at IS NULL");
    q.bind(1, chart.url);
    QVERIFY(q.executeStep());
    QCOMPARE(q.getColumn(0).getInt(), 1);
    SQLite::Statement demos(db, "SELECT count(*) FROM song");
    QVERIFY(demos.executeStep());
    QCOMPARE(demos.getColumn(0).getInt(), 6);  // the five demo charts and the link's chart
  }
};

QTEST_GUILESS_MAIN(SmokeTest)
#include "smoke_test.moc"
