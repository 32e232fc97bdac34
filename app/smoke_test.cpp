// The whole program as a person uses it: the real binary in its own X server, with a
// private PulseAudio server's null sink as its sound device and a chart link on its
// command line. The test waits until the window shows the chart, presses Space, follows
// the playing bar's highlight on the screen while it records what is played, stops,
// plays again and pauses, takes a screenshot (kept as screenshot.png in the build
// folder), quits through the window's menu, and checks the pixels, the sound and when
// it was heard (the count-in on the beat, the highlight with the bar heard, stop, play
// and pause answering at once), the library file and the exit. X server, PulseAudio,
// recorder and program end with the test on every path.
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/timeline.h"
#include "core/play/timed_timeline.h"
#include "testing/corpus.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/pulse_server.h"

using pindrake::testing::endChild;
using pindrake::testing::endWithThisProcess;
using pindrake::testing::HeardRecording;
using pindrake::testing::PulseServer;
using pindrake::testing::steadySeconds;
namespace heard = pindrake::testing::heard;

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

// The screen as the X server shows it at this moment: Xvfb keeps its frame buffer in a
// file (-fbdir), an XWD image whose pixels follow the header and the colour map.
class LiveScreen {
 public:
  explicit LiveScreen(const QString& file) : file_(file) {}

  QImage grab() {
    if (!pixels_ && !map()) return {};
    return QImage(pixels_, width_, height_, stride_, QImage::Format_RGB32).copy();
  }

  // The bounding box of the pixels within `area` that show the playing bar's highlight
  // (its translucent amber over the chart's white paper), every fourth pixel of every
  // second row looked at: the highlight spans a whole bar.
  QRect highlight(const QRect& area) {
    if (!pixels_ && !map()) return {};
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    const QRect r = area.intersected(QRect(0, 0, width_, height_));
    for (int y = r.top(); y <= r.bottom(); y += 2) {
      const auto* row = reinterpret_cast<const QRgb*>(pixels_ + static_cast<qsizetype>(y) * stride_);
      for (int x = r.left(); x <= r.right(); x += 4) {
        const QRgb c = row[x];
        if (std::abs(qRed(c) - 253) <= 3 && std::abs(qGreen(c) - 239) <= 4 &&
            std::abs(qBlue(c) - 216) <= 5) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  }

 private:
  bool map() {
    if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly)) return false;
    if (file_.size() < 100) return false;
    uchar* base = file_.map(0, file_.size());
    if (!base) return false;
    const auto field = [base](int i) {  // the header's 32-bit words are big-endian
      const uchar* p = base + 4 * i;
      return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    if (field(1) != 7 || field(11) != 32) return false;  // XWD version 7, 32 bits a pixel
    width_ = static_cast<int>(field(4));
    height_ = static_cast<int>(field(5));
    stride_ = static_cast<int>(field(12));
    const qsizetype offset = field(0) + 12 * static_cast<qsizetype>(field(19));
    if (offset + static_cast<qsizetype>(stride_) * height_ > file_.size()) return false;
    pixels_ = base + offset;
    return true;
  }

  QFile file_;
  const uchar* pixels_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
};

// Whether `seen` turns true within `ms`, asked once a look: the live screen can show a
// frame between two charts, so a second look may not agree with the first.
template <typename F>
bool within(int ms, F&& seen) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    if (seen()) return true;
    if (timer.elapsed() > ms) return false;
    QTest::qWait(50);
  }
}

// A key sent to the focused window; the steady-clock second once it has been sent.
double press(const QString& key, const QProcessEnvironment& env) {
  run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), key}, env);
  return steadySeconds();
}

// When the highlight moved (appeared, went to another bar): each new place counts once
// it has shown on two looks in a row, at the first of them (the screen may be caught
// half drawn).
struct HighlightMove {
  double at;
  QRect place;
};
std::vector<HighlightMove> followHighlight(LiveScreen& screen, const QRect& area, double seconds) {
  std::vector<HighlightMove> moves;
  QRect shown, seen;
  double seenAt = 0;
  int looks = 0;
  const double end = steadySeconds() + seconds;
  while (steadySeconds() < end) {
    const double at = steadySeconds();
    const QRect r = screen.highlight(area);
    if (r == seen) {
      if (++looks == 2 && r != shown && !r.isNull()) {
        moves.push_back({seenAt, r});
        shown = r;
      }
    } else {
      seen = r;
      seenAt = at;
      looks = 1;
    }
    QThread::usleep(3000);
  }
  return moves;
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

    // The X server, on a display of its own, its screen kept in a file.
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
                   QStringLiteral("%1x%2x24").arg(SCREEN_W).arg(SCREEN_H), QStringLiteral("-fbdir"),
                   dir.path(), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(x.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)), 20000);
    const auto cleanupX = qScopeGuard([&x] { endChild(x); });
    LiveScreen screen(dir.filePath(QStringLiteral("Xvfb_screen0")));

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

    HeardRecording heardRec(env);
    QVERIFY2(heardRec.started() && heardRec.waitForSamples(10000), "parec recorded nothing");

    // A corpus chart at 120 BPM, so that its count-in clicks come 0.5 s apart.
    pindrake::core::IRealChart corpus =
        pindrake::core::IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text).at(0);
    corpus.meta.tempo = 120;
    const pindrake::core::IRealChart chart =
        pindrake::core::IReal::parse(pindrake::core::IRealExport::url(corpus.meta, corpus.cells)).at(0);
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
    QVERIFY2(within(60000, [&] { return (w = windowGeometry(env)).width >= 1000; }), "no window");
    ChartSeen seen;
    QVERIFY2(within(90000, [&] { return (seen = chartIn(screen.grab(), w)).title && seen.grid; }),
             "the window shows no chart");

    // Space plays: the keyboard focus goes to the window as a click on it would give it.
    const QString wid = QString::fromUtf8(run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Pindrake$")}, env).trimmed())
        .split(QLatin1Char('\n')).value(0);
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), wid}, env);
    const QRect chartArea(w.x, w.y, w.width - 281, w.height);
    const double played = press(QStringLiteral("space"), env);
    // The count-in and a few bars of the band, the highlight followed on the screen.
    const std::vector<HighlightMove> moves = followHighlight(screen, chartArea, 12.0);
    const QImage shot = screen.grab();
    QVERIFY2(!shot.isNull(), "no screenshot");
    shot.save(out + QStringLiteral("/screenshot.png"));
    const double stopped = press(QStringLiteral("space"), env);
    QTest::qWait(1500);
    const double replayed = press(QStringLiteral("space"), env);
    QTest::qWait(3000);
    const double paused = press(QStringLiteral("period"), env);
    QTest::qWait(1500);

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
    heardRec.stop();

    // The screens' QML ran without a warning (each names its file, "qrc:/…"), and the
    // sound output's device scan said nothing.
    QFile log(programLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray said = log.readAll();
    QVERIFY2(!said.contains("qrc:/"), "the program's QML warned (its output follows)");

    const std::vector<float> sound = heardRec.samples();
    checkWhatWasHeard(heardRec, sound, played, stopped);
    if (QTest::currentTestFailed()) return;
    checkWhenItWasHeard(heardRec, sound, chart, moves, {played, stopped, replayed, paused});
    if (QTest::currentTestFailed()) return;
    QVERIFY2(!said.contains("ALSA lib") && !said.contains("jack") && !said.contains("Jack"),
             "the sound device scan printed (the program's output follows)");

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

 private:
  struct Asked {
    double played, stopped, replayed, paused;
  };

  void checkWhatWasHeard(const HeardRecording& rec, const std::vector<float>& sound, double from,
                         double to) {
    float peak = 0;
    for (std::size_t i = rec.indexAt(from); i < std::min(sound.size(), rec.indexAt(to)); ++i) {
      if (std::isfinite(sound[i])) peak = std::max(peak, std::fabs(sound[i]));
    }
    QVERIFY2(peak > 0.01f, qPrintable(QStringLiteral("silent recording, peak %1").arg(peak)));
    QVERIFY2(peak < 0.999f, qPrintable(QStringLiteral("clipped recording, peak %1").arg(peak)));
  }

  // Bounds loose enough for a loaded machine; the figures are printed.
  void checkWhenItWasHeard(const HeardRecording& rec, const std::vector<float>& sound,
                           const pindrake::core::IRealChart& chart,
                           const std::vector<HighlightMove>& moves, const Asked& asked) {
    // The first play after the start: one bar of count-in, four clicks on the beat.
    std::vector<double> clicks;
    for (std::size_t i : heard::onsets(sound, rec.indexAt(asked.played))) {
      if (clicks.size() == 4) break;
      clicks.push_back(rec.secondsOf(i));
    }
    QCOMPARE(clicks.size(), std::size_t(4));
    const double grid = heard::gridDeviation(clicks, 0.5);
    qInfo("first play: first click %.3f s after Space, count-in %.4f s off the beat",
          clicks[0] - asked.played, grid);
    QVERIFY2(grid <= 0.005, qPrintable(QStringLiteral("count-in %1 s off the beat").arg(grid)));

    // Each move of the highlight comes when its bar is heard to begin.
    const double beatZero = heard::gridOrigin(clicks, 0.5) + 2.0;
    const pindrake::core::play::TimedTimeline pulses = pindrake::core::play::toPulses(
        pindrake::core::expandForm(chart.cells, 3, pindrake::core::TimeSignature::DEFAULT));
    QVERIFY2(moves.size() >= 3, qPrintable(QStringLiteral("the highlight moved %1 times").arg(moves.size())));
    QString lags;
    double worst = 0;
    for (const HighlightMove& m : moves) {
      double lag = 1e9;
      for (const auto& [start, length] : pulses.bars) {
        const double d = m.at - (beatZero + 0.5 * start);
        if (std::fabs(d) < std::fabs(lag)) lag = d;
      }
      lags += QString::number(lag, 'f', 3) + QLatin1Char(' ');
      if (std::fabs(lag) > std::fabs(worst)) worst = lag;
    }
    qInfo("the highlight moved after the bar was heard to begin by %s s", qPrintable(lags));
    QVERIFY2(std::fabs(worst) <= 0.03, qPrintable(QStringLiteral("highlight off by %1 s").arg(worst)));

    const std::optional<std::size_t> stopEnd = heard::silentFrom(sound, rec.indexAt(asked.stopped));
    QVERIFY2(stopEnd, "no sound to stop, or it never stopped");
    const double stop = rec.secondsOf(*stopEnd) - asked.stopped;
    const std::vector<std::size_t> again = heard::onsets(sound, rec.indexAt(asked.replayed));
    QVERIFY2(!again.empty(), "nothing heard after playing again");
    const double replay = rec.secondsOf(again.front()) - asked.replayed;
    const std::optional<std::size_t> pauseEnd = heard::silentFrom(sound, rec.indexAt(asked.paused));
    QVERIFY2(pauseEnd, "no sound to pause, or it never stopped");
    const double pause = rec.secondsOf(*pauseEnd) - asked.paused;
    qInfo("stop silent after %.3f s, play again heard after %.3f s, pause silent after %.3f s",
          stop, replay, pause);
    QVERIFY2(stop <= 0.1, qPrintable(QStringLiteral("stop took %1 s").arg(stop)));
    QVERIFY2(replay <= 0.15, qPrintable(QStringLiteral("play took %1 s").arg(replay)));
    QVERIFY2(pause <= 0.1, qPrintable(QStringLiteral("pause took %1 s").arg(pause)));
  }
};

QTEST_GUILESS_MAIN(SmokeTest)
#include "smoke_test.moc"
