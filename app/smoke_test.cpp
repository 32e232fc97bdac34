// The whole program as a person uses it: the real binary in its own X server, with a
// private PulseAudio server's null sink as its sound device and a chart link on its
// command line. The test waits until the window shows the chart, presses Space, follows
// the playing bar's highlight on the screen while it records what is played, stops,
// plays again and pauses, takes a screenshot (kept as screenshot.png in the build
// folder), quits through the window's menu, and checks the pixels, the sound and when
// it was heard (the count-in on the beat, the highlight with the bar heard, stop, play
// and pause answering at once), the library file and the exit. A run in which the sound
// ran dry, as the sound server tells, is made again for its timing. X server,
// PulseAudio, recorder and program end with the test on every path.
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
#include "testing/qt/program_screen.h"

using pindrake::testing::chartShown;
using pindrake::testing::endChild;
using pindrake::testing::Geometry;
using pindrake::testing::HeardRecording;
using pindrake::testing::LiveScreen;
using pindrake::testing::ProgramScreen;
using pindrake::testing::steadySeconds;
using pindrake::testing::within;
namespace heard = pindrake::testing::heard;

namespace {

// A bar's highlight is drawn after the bar is heard to begin: the frame that shows it
// takes longer under the sanitizers.
#ifdef __SANITIZE_ADDRESS__
constexpr double HIGHLIGHT_LATE_SEC = 0.04;
#else
constexpr double HIGHLIGHT_LATE_SEC = 0.03;
#endif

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

}  // namespace

class SmokeTest : public QObject {
  Q_OBJECT
 private slots:
  // When the sound ran dry (the sound server played silence for want of sound: the
  // machine was too busy for the output), what followed was heard that much later than
  // played, and the timing heard is no longer the program's own: that run is reported
  // and made again, from a fresh start.
  void theProgramShowsPlaysStoresAndQuits() {
    constexpr int RUNS = 3;
    for (int run = 1; run <= RUNS; ++run) {
      int underruns = 0;
      showPlayStoreAndQuit(underruns);
      if (QTest::currentTestFailed() || underruns == 0) return;
      qInfo("run %d: the sound ran dry %d times while it played; its timing is not checked", run,
            underruns);
    }
    QFAIL("the sound ran dry in every run");
  }

 private:
  void showPlayStoreAndQuit(int& underruns) {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = QStringLiteral(PINDRAKE_SMOKE_OUTPUT);
    QDir().mkpath(out);
    QFile::remove(out + QStringLiteral("/screenshot.png"));

    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QVERIFY2(x.pulse().up(), "the PulseAudio server did not start");
    const QProcessEnvironment& env = x.environment();
    LiveScreen& screen = x.screen();

    HeardRecording heardRec(env);
    QVERIFY2(heardRec.started() && heardRec.waitForSamples(10000), "parec recorded nothing");

    // A corpus chart at 120 BPM, so that its count-in clicks come 0.5 s apart.
    pindrake::core::IRealChart corpus =
        pindrake::core::IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text).at(0);
    corpus.meta.tempo = 120;
    const pindrake::core::IRealChart chart =
        pindrake::core::IReal::parse(pindrake::core::IRealExport::url(corpus.meta, corpus.cells)).at(0);
    QProcess program;
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] {
      QFile log(programLog);
      if (log.open(QIODevice::ReadOnly)) std::fputs(log.readAll().constData(), stderr);
    });
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {QString::fromStdString(chart.url)}, programLog);
    QVERIFY(program.waitForStarted(10000));
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });

    // The window appears and draws the chart.
    const Geometry w = x.window();
    QVERIFY2(w.width > 0, "no window");
    QVERIFY2(within(90000, [&] { return chartShown(screen.grab(), w); }), "the window shows no chart");

    // Space plays: the keyboard focus goes to the window as a click on it would give it.
    x.focus();
    const QRect chartArea(w.x, w.y, w.width - 281, w.height);
    const double played = x.press(QStringLiteral("space"));
    // The count-in and a few bars of the band, the highlight followed on the screen.
    const std::vector<HighlightMove> moves = followHighlight(screen, chartArea, 12.0);
    const QImage shot = screen.grab();
    QVERIFY2(!shot.isNull(), "no screenshot");
    shot.save(out + QStringLiteral("/screenshot.png"));
    const double stopped = x.press(QStringLiteral("space"));
    QTest::qWait(1500);
    const double replayed = x.press(QStringLiteral("space"));
    QTest::qWait(3000);
    const double paused = x.press(QStringLiteral("period"));
    QTest::qWait(1500);

    QVERIFY2(chartShown(shot, w), "no chart in the window while it plays");
    underruns = x.pulse().underruns();

    // "Quit Pindrake" from the window's menu: open "Pindrake" (Alt+P), take its item.
    x.press(QStringLiteral("alt+p"));
    QTest::qWait(500);
    x.press(QStringLiteral("Return"));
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

    QVERIFY2(!said.contains("ALSA lib") && !said.contains("jack") && !said.contains("Jack"),
             "the sound device scan printed (the program's output follows)");

    const std::vector<float> sound = heardRec.samples();
    checkWhatWasHeard(heardRec, sound, played, stopped);
    if (QTest::currentTestFailed()) return;
    if (underruns == 0) {
      checkWhenItWasHeard(heardRec, sound, chart, moves, {played, stopped, replayed, paused});
      if (QTest::currentTestFailed()) return;
    }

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
    double earliest = 0, latest = 0;
    for (const HighlightMove& m : moves) {
      double lag = 1e9;
      for (const auto& [start, length] : pulses.bars) {
        const double d = m.at - (beatZero + 0.5 * start);
        if (std::fabs(d) < std::fabs(lag)) lag = d;
      }
      lags += QString::number(lag, 'f', 3) + QLatin1Char(' ');
      earliest = std::min(earliest, lag);
      latest = std::max(latest, lag);
    }
    qInfo("the highlight moved after the bar was heard to begin by %s s", qPrintable(lags));
    QVERIFY2(earliest >= -0.03, qPrintable(QStringLiteral("highlight early by %1 s").arg(-earliest)));
    QVERIFY2(latest <= HIGHLIGHT_LATE_SEC,
             qPrintable(QStringLiteral("highlight late by %1 s").arg(latest)));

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
