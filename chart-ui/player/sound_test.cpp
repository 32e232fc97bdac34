// The player as a person hears it: a corpus chart played through PortAudio into a private
// PulseAudio server's null sink, recorded from its monitor with parec and compared with
// the mixer's own offline render of the same take; then when it is heard: play, stop,
// pause and a tempo change against the moments they were asked for, and the clicks
// against the beat, on several new players and over a long take. Without PulseAudio the
// same run goes to the null device, and the test checks that the clock carries it to
// its end.
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>


#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "chart-ui/player/band_soundfont.h"
#include "chart-ui/player/chart_player.h"
#include "chart-ui/player/portaudio_chord_synth.h"
#include "core/chart/ireal.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/voicing_profile.h"
#include "testing/band_bank.h"
#include "testing/qt/test_process.h"
#include "testing/chart-ui/player_test_support.h"
#include "testing/chart-ui/player_timing.h"
#include "testing/corpus.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/pulse_server.h"
#include "testing/qt/qt_test.h"
#include "testing/energy_below.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::ui::player {
namespace {

constexpr double PLAY_SEC = 5.0;
constexpr std::size_t WINDOW = 2205;  // 50 ms

BankPtr bandBank() {
  static const BankPtr bank = std::make_shared<const core::soundfont::SoundFont>(
      core::soundfont::SoundFont::parse(pindrake::testing::bandBankBytes()));
  return bank;
}

core::IRealChart corpusChart() {
  const auto charts = core::IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text);
  return charts.at(0);
}

std::unique_ptr<core::play::Arranger> styleArranger() {
  return std::make_unique<core::play::StyleArranger>(core::play::VoicingProfile::KEYS(),
                                                     core::play::pattern::styles::patternStyle,
                                                     false, true);
}

// Starts the take both runs play on `synth`: the corpus chart, one chorus, the band
// SoundFont from the first note on.
std::unique_ptr<ChartPlayer> playTake(std::unique_ptr<PortAudioChordSynth> synth) {
  PortAudioChordSynth& s = *synth;
  auto player = std::make_unique<ChartPlayer>(std::move(synth), styleArranger(),
                                              [] { return bandBank(); });
  s.useSoundFont(bandBank());
  player->load(corpusChart());
  player->updateChoruses(1);
  player->play();
  return player;
}

// The take as the mixer renders it, with a fake clock and a device pulled by hand.
std::vector<float> offlineRender(double seconds) {
  testing::FakeClock clock;
  auto device = std::make_shared<testing::DeviceState>();
  std::unique_ptr<ChartPlayer> player = playTake(std::make_unique<PortAudioChordSynth>(
      std::make_unique<testing::FakeDevice>(device), clock.fn()));
  std::vector<float> out;
  for (double t = 0; t < seconds; t += 0.004) {
    clock.advance(0.004);
    while (static_cast<double>(out.size() + 512) / 44100.0 <= t + 0.004) {
      const std::vector<float> b = device->pull(512);
      out.insert(out.end(), b.begin(), b.end());
    }
    player->pass();
  }
  return out;
}

std::size_t onset(const std::vector<float>& x) {
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > 0.01f) return i;
  }
  return x.size();
}

std::vector<double> envelope(const std::vector<float>& x, std::size_t from, std::size_t windows) {
  std::vector<double> e;
  for (std::size_t w = 0; w < windows; ++w) {
    double sum = 0;
    for (std::size_t i = 0; i < WINDOW; ++i) {
      const double v = x[from + w * WINDOW + i];
      sum += v * v;
    }
    e.push_back(std::sqrt(sum / WINDOW));
  }
  return e;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

using pindrake::testing::HeardRecording;
using pindrake::testing::endWithThisProcess;
using pindrake::testing::keepAlsaPluginsLoaded;
using pindrake::testing::PlayerTiming;
using pindrake::testing::PulseServer;
using pindrake::testing::runFor;
using pindrake::testing::stderrOf;
using pindrake::testing::UsingServer;

void muteAllBut(ChartPlayer& player, core::play::Part kept) {
  for (core::play::Part p : {core::play::Part::PIANO, core::play::Part::BASS,
                             core::play::Part::DRUMS, core::play::Part::GUITAR}) {
    player.setPartMuted(static_cast<int>(p), p != kept);
  }
}

QString describe(const PlayerTiming& t) {
  QString lags;
  for (double v : t.cellLagSec) lags += QString::number(v, 'f', 3) + QLatin1Char(' ');
  return QStringLiteral("first click %1 s, fresh grid %2 s, cell lag %3s, tempo change %4 s, "
                        "stop %5 s, warm click %6 s, pause %7 s, long grid %8 s, latency %9 s")
      .arg(t.firstClickSec, 0, 'f', 3)
      .arg(t.freshGridSec, 0, 'f', 4)
      .arg(lags)
      .arg(t.tempoChangeSec, 0, 'f', 3)
      .arg(t.stopSec, 0, 'f', 3)
      .arg(t.warmClickSec, 0, 'f', 3)
      .arg(t.pauseSec, 0, 'f', 3)
      .arg(t.longGridSec, 0, 'f', 4)
      .arg(t.latencySec, 0, 'f', 4);
}

}  // namespace

class PlayerSoundTest : public QObject {
  Q_OBJECT
 private slots:
  void aChartIsHeardAsTheMixerRendersIt() {
    keepAlsaPluginsLoaded();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PulseServer server(dir.path());
    if (!server.up()) {
      withoutAServerTheClockCarriesTheRun();
      return;
    }
    // PortAudio reaches the server through ALSA's pulse plugin, which looks here.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldHome = qgetenv("HOME");
    qputenv("XDG_RUNTIME_DIR", server.runtime().toUtf8());
    qputenv("HOME", dir.path().toUtf8());

    const QString rawPath = dir.filePath(QStringLiteral("recording.raw"));
    QProcess recorder;
    recorder.setProcessEnvironment(server.environment());
    endWithThisProcess(recorder);
    recorder.setStandardOutputFile(rawPath);
    recorder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                   {QStringLiteral("-d"), QStringLiteral("out.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=44100"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    QVERIFY(recorder.waitForStarted(5000));
    // The monitor delivers silence while nothing plays: recording has begun once bytes come.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(rawPath).size() > 0, 10000);

    {
      auto synth = std::make_unique<PortAudioChordSynth>();
      PortAudioChordSynth& s = *synth;
      std::unique_ptr<ChartPlayer> player = playTake(std::move(synth));
      QVERIFY2(s.running(), "PortAudio did not reach the PulseAudio server");
      QTest::qWait(static_cast<int>(PLAY_SEC * 1000) + 200);
      player->stop();
      QTest::qWait(300);
    }
    recorder.terminate();
    recorder.waitForFinished(5000);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("HOME", oldHome);

    QFile raw(rawPath);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    std::vector<float> heard(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(heard.data(), bytes.constData(), heard.size() * sizeof(float));
    const std::vector<float> rendered = offlineRender(PLAY_SEC);
    // Both takes are kept for a listener: raw mono float32 at 44,100 Hz.
    const QString out = QDir(QString::fromUtf8(pindrake::testing::qtTestPaths().output))
                            .filePath(QStringLiteral("test-output"));
    QDir().mkpath(out);
    QFile::remove(out + QStringLiteral("/heard.f32"));
    QFile::copy(rawPath, out + QStringLiteral("/heard.f32"));
    QFile rendering(out + QStringLiteral("/rendered.f32"));
    if (rendering.open(QIODevice::WriteOnly)) {
      rendering.write(reinterpret_cast<const char*>(rendered.data()),
                      static_cast<qint64>(rendered.size() * sizeof(float)));
    }

    const std::size_t a = onset(heard), b = onset(rendered);
    QVERIFY2(a < heard.size(),
             qPrintable(QStringLiteral("the recording of %1 frames is silent").arg(heard.size())));
    QVERIFY(b < rendered.size());
    float peak = 0;
    for (float v : heard) peak = std::max(peak, std::fabs(v));
    QVERIFY2(peak < 0.999f, qPrintable(QStringLiteral("clipped: %1").arg(peak)));
    const std::size_t windows =
        std::min({(heard.size() - a) / WINDOW, (rendered.size() - b) / WINDOW, std::size_t(80)});
    QVERIFY2(windows >= 40, qPrintable(QStringLiteral("only %1 windows recorded").arg(windows)));
    // The onsets align the starts; the best of the offsets within 300 ms takes up a
    // first sound that the device's start-up moved against the rest.
    const std::vector<double> want = envelope(rendered, b, windows);
    double r = -1;
    for (int lag = -13230; lag <= 13230; lag += 441) {  // ±300 ms in 10 ms steps
      const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(a) + lag;
      if (from < 0 || static_cast<std::size_t>(from) + windows * WINDOW > heard.size()) continue;
      r = std::max(r, correlation(envelope(heard, static_cast<std::size_t>(from), windows), want));
    }
    qInfo("peak %.3f, envelope correlation %.3f over %zu windows", peak, r, windows);
    QVERIFY2(r > 0.9, qPrintable(QStringLiteral("envelope correlation %1").arg(r)));
  }

  // Bounds loose enough for a loaded machine; measure/sound_timing prints the figures.
  // Each new player is a fresh start of the output, where the device primes its buffer.
  void soundAnswersAtOnceAndOnTheBeat() {
    keepAlsaPluginsLoaded();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PulseServer server(dir.path());
    if (!server.up()) QSKIP("no PulseAudio server");
    for (int run = 0; run < 3; ++run) {
      const PlayerTiming t = pindrake::testing::measurePlayerTiming(server, run == 2 ? 60 : 0);
      QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
      qInfo("run %d: %s", run, qPrintable(describe(t)));
      const QByteArray what = describe(t).toUtf8();
      // An underrun delays all that is heard after it (see the long take below).
      if (t.underruns > 0) {
        qInfo("the output ran dry %d time(s) before the pause: those figures are not checked",
              t.underruns);
      } else {
        QVERIFY2(t.freshGridSec >= 0 && t.freshGridSec <= 0.005, what);
        QVERIFY2(t.warmClickSec > 0 && t.warmClickSec <= 0.15, what);
        QVERIFY2(t.tempoChangeSec > 0 && t.tempoChangeSec <= 0.15, what);
        QVERIFY2(t.stopSec > 0 && t.stopSec <= 0.1, what);
        QVERIFY2(t.pauseSec > 0 && t.pauseSec <= 0.1, what);
        QVERIFY2(t.cellLagSec.size() >= 2, what);
        // The current cell follows the heard downbeat by up to some 25 ms in a sanitizer
        // build (the main thread polls the clock); the bound leaves room for a loaded
        // machine.
        for (double lag : t.cellLagSec) QVERIFY2(std::fabs(lag) <= 0.05, what);
      }
      if (run != 2) continue;
      // A device that ran dry (the machine too busy to mix in time) plays a click late;
      // the next start asks for more latency. The grid holds where it kept up. The
      // server may be the only one to see it: its underrun delays every later click.
      if (t.starved || t.longTakeUnderruns > 0) {
        qInfo("the output ran dry during the long take (device: %s, server underruns: %d): "
              "its grid is not checked",
              t.starved ? "yes" : "no", t.longTakeUnderruns);
        continue;
      }
      QVERIFY2(t.longGridSec >= 0 && t.longGridSec <= 0.005, what);
    }
  }

  // The full bank, mapped from its installed file, plays the band from the first note
  // of a play without a count-in, and its bass sits low: in a swing and a bossa take,
  // heard alone, 99 % of its energy lies below 250 Hz (the small bank's reaches higher).
  void theFullBankPlaysALowBassFromTheFirstNote() {
    if (!QFileInfo::exists(QString::fromStdString(bandBankFile()))) QSKIP("the full bank is not installed");
    keepAlsaPluginsLoaded();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PulseServer server(dir.path());
    if (!server.up()) QSKIP("no PulseAudio server");
    const UsingServer usingServer(server);
    for (const char* style : {"Medium Swing", "Bossa Nova"}) {
      auto synth = std::make_unique<PortAudioChordSynth>();
      PortAudioChordSynth& s = *synth;
      ChartPlayer player(std::move(synth), styleArranger(), [] { return loadBandSoundFont(); });
      player.load(corpusChart());
      player.setStyleOverride(std::string(style));
      player.setCountIn(CountIn::NONE);
      muteAllBut(player, core::play::Part::BASS);
      HeardRecording rec(server.environment());
      QVERIFY(rec.started() && rec.waitForSamples(10000));
      player.startBandLoading();  // as the window does once it shows
      const double asked = pindrake::testing::steadySeconds();
      player.play();
      // The first note is asked for after this: the bank is the synth's already.
      QVERIFY2(s.source().soundFont(), style);
      QCOMPARE(s.source().soundFont()->name, std::string("Fluid R3 GM"));
      QVERIFY(player.isPlaying());
      runFor(6000);
      player.stop();
      runFor(300);
      rec.stop();
      const std::vector<float> all = rec.samples();
      const std::vector<float> bass(all.begin() + static_cast<std::ptrdiff_t>(rec.indexAt(asked)), all.end());
      const double low = pindrake::testing::energyBelow(bass, 250.0, 44100.0);
      qInfo("%s: %.2f %% of the bass's energy below 250 Hz", style, 100 * low);
      float peak = 0;
      for (float v : bass) peak = std::max(peak, std::fabs(v));
      QVERIFY2(peak > 0.01f, style);
      QVERIFY2(low >= 0.985, qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(style)).arg(low)));
    }
  }

  // The sound server killed while the band plays, and a new one started two seconds
  // later: the output comes back by itself, a try a second, and the band plays on from
  // where the clock stands, without a stop and play.
  void theSoundComesBackWithANewServer() {
    keepAlsaPluginsLoaded();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PulseServer server(dir.path());
    if (!server.up()) QSKIP("no PulseAudio server");
    const UsingServer usingServer(server);
    auto synth = std::make_unique<PortAudioChordSynth>();
    PortAudioChordSynth& s = *synth;
    ChartPlayer player(std::move(synth), styleArranger(), [] { return bandBank(); });
    player.load(corpusChart());
    player.setMetronome(Metronome::CLICK);  // a click every beat: sound is easy to find
    player.play();
    runFor(3000);
    QVERIFY(s.running());
    server.kill();
    runFor(2000);
    QVERIFY(player.isPlaying());
    QVERIFY(!s.running());
    QVERIFY(server.restart());
    const double back = pindrake::testing::steadySeconds();
    HeardRecording rec(server.environment());
    QVERIFY(rec.started());
    // The player's clock keeps being read meanwhile: that is what asks for the retries.
    QTRY_VERIFY_WITH_TIMEOUT(s.running(), 10000);
    const double open = pindrake::testing::steadySeconds() - back;
    qInfo("the output open again %.3f s after the new server came up", open);
    QTRY_VERIFY_WITH_TIMEOUT(!rec.samples().empty(), 10000);
    runFor(4000);
    const bool playing = player.isPlaying();
    player.stop();
    rec.stop();
    QVERIFY(playing);
    QVERIFY(s.running());
    const std::vector<float> x = rec.samples();
    const std::vector<std::size_t> clicks = pindrake::testing::heard::onsets(x, 0);
    QVERIFY2(!clicks.empty(), "nothing heard from the new server");
    const double after = rec.secondsOf(clicks.front()) - back;
    qInfo("sound again %.3f s after the new server came up", after);
    // A freshly started null sink plays nothing for its first 2 s, whenever a stream
    // starts on it: the output itself is open again after at most a retry (1 s) and the
    // open; the first sound comes with the sink's first block. Loose for a loaded machine.
    QVERIFY2(open <= 2.0, qPrintable(QString::number(open)));
    QVERIFY2(after <= 3.5, qPrintable(QString::number(after)));
  }

  // PortAudio's device scan prints nothing; an output that cannot be opened is said once.
  void theOutputSpeaksOnlyOfARealFailure() {
    keepAlsaPluginsLoaded();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
      qputenv("XDG_RUNTIME_DIR", oldRuntime);
      qputenv("HOME", oldHome);
    });
    {
      PulseServer server(dir.path());
      if (!server.up()) QSKIP("no PulseAudio server");
      qputenv("XDG_RUNTIME_DIR", server.runtime().toUtf8());
      qputenv("HOME", dir.path().toUtf8());
      PortAudioChordSynth synth;
      const QByteArray said = stderrOf([&] { synth.prepare(); });
      QVERIFY(synth.running());
      QVERIFY2(said.isEmpty(), said.constData());
    }
    // No server at all: the default output cannot be opened, twice.
    const QString nowhere = dir.filePath(QStringLiteral("nowhere"));
    QDir().mkpath(nowhere);
    qputenv("XDG_RUNTIME_DIR", nowhere.toUtf8());
    qputenv("HOME", nowhere.toUtf8());
    PortAudioChordSynth synth;
    const QByteArray said = stderrOf([&] {
      synth.prepare();
      synth.prepare();
    });
    QVERIFY(!synth.running());
    QCOMPARE(said.count("Pindrake: the sound output could not be opened"), 1);
    QCOMPARE(said.count('\n'), 1);
  }

 private:
  void withoutAServerTheClockCarriesTheRun() {
    qInfo("no PulseAudio server: the null device plays");
    auto synth = std::make_unique<PortAudioChordSynth>();
    PortAudioChordSynth& s = *synth;
    ChartPlayer player(std::move(synth), styleArranger(), [] { return BankPtr(); });
    player.load(core::IRealChart(corpusChart()));
    player.updateChoruses(1);
    player.setTempo(400);
    // From the last bar: a count-in and one bar, a second or so.
    const core::IRealChart& chart = *player.chart();
    player.playFrom(static_cast<int>(chart.cells.size()) - 1);
    QVERIFY(player.pausedAt().has_value());
    const double from = *player.pausedAt();
    const double t0 = s.now();
    player.play();
    QVERIFY(player.isPlaying());
    const double total = player.totalSec();
    QVERIFY(total > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);
    QVERIFY(player.elapsedSec() >= total);
    // The clock carried the run from the last bar to the end of the take.
    const double secondsPerPulse = 60.0 / 400;
    QVERIFY(s.now() - t0 >= total - from * secondsPerPulse);
  }
};

}  // namespace pindrake::ui::player

PINDRAKE_QT_TEST(pindrake::ui::player::PlayerSoundTest)
#include "sound_test.moc"
