// Measures the band's sound with the full General MIDI bank, as figures to compare with
// the small bank's:
//   load       the bank mapped and parsed to ready (the full bank from its file; the small
//              one read from the program's resources and parsed), best and median of runs
//   play       a jazz take through a private PulseAudio null sink for <seconds>, in this
//              process: the audio callback's longest run, the server's underruns after the
//              stream's first second, the process's resident memory and CPU while playing
//   program    the real program (<path>) in its own X server playing a jazz chart: its
//              resident memory (all, file-backed, anonymous) while playing and at its peak,
//              its CPU while playing, what it said on stderr; then the sound server killed
//              and a new one started 2 s later, and the seconds until sound is heard again
//
//   build/bench/band_sound load [runs]
//   build/bench/band_sound play <seconds> [small|full]
//   build/bench/band_sound program <path> [PINDRAKE_BAND_BANK value]
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chart-ui/player/audio_device.h"
#include "chart-ui/player/band_soundfont.h"
#include "chart-ui/player/chart_player.h"
#include "chart-ui/player/portaudio_chord_synth.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/voicing_profile.h"
#include "testing/corpus.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/program_screen.h"
#include "testing/qt/pulse_server.h"

namespace {

using namespace pindrake;
using pindrake::testing::cpuSeconds;
using pindrake::testing::HeardRecording;
using pindrake::testing::ProgramScreen;
using pindrake::testing::PulseServer;
using pindrake::testing::steadySeconds;
using ui::player::AudioDevice;
using ui::player::BankPtr;
using ui::player::ChartPlayer;
using ui::player::PortAudioChordSynth;

double now() { return steadySeconds(); }

// Waits while running an event loop, so timers and queued signals in this process still get
// through, which a plain sleep would hold up.
void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// A field of /proc/<pid>/status in MB ("VmRSS", "RssFile", "RssAnon", "VmHWM").
double statusMb(qint64 pid, const char* field) {
  // A pid of 0 means this process.
  QFile f(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    // The colon is part of the match, so a field whose name merely begins the same way is not
    // taken.
    if (line.startsWith(QByteArray(field) + ':')) {
      // The kernel gives these fields in kB: "VmRSS:   20480 kB" is cut to "20480" and returned as
      // 20.
      return line.mid(static_cast<int>(std::strlen(field)) + 1).trimmed().split(' ').at(0).toDouble() / 1024;
    }
  }
  // -1 stands for a status file that cannot be opened or a field that is not in it, so a negative
  // figure in the output means nothing was read.
  return -1;
}

// The playlist's first chart with style and tempo fixed, so that figures from different runs
// compare the same music.
core::IRealChart jazzChart() {
  core::IRealChart c = core::IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text).at(0);
  c.meta.style = "Medium Swing";
  c.meta.tempo = 160;
  return c;
}

// The device the synth plays through, its callback timed.
class TimedDevice : public AudioDevice {
 public:
  explicit TimedDevice(std::unique_ptr<AudioDevice> inner) : inner_(std::move(inner)) {}
  bool start(Render render, void* context) override {
    // Both are stored before the inner device starts, because its callback may come on another
    // thread at once and timed() calls through them.
    render_ = render;
    context_ = context;
    return inner_->start(&TimedDevice::timed, this);
  }
  bool running() const override { return inner_->running(); }
  void stop() override { inner_->stop(); }
  double latencySec() const override { return inner_->latencySec(); }
  bool starved() const override { return inner_->starved(); }
  double longestSec() const { return longest_.load() / 1e9; }
  long calls() const { return calls_.load(); }
  void reset() { longest_ = 0; }

 private:
  // Static because the device takes a plain function pointer with a context. The context is this
  // wrapper, passed in start(); the synth's own callback and context are then called from here.
  static void timed(void* self, float* out, int32_t frames, double delay) {
    auto* d = static_cast<TimedDevice*>(self);
    const auto t0 = std::chrono::steady_clock::now();
    d->render_(d->context_, out, frames, delay);
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    // A plain read and write suffices as long as callbacks do not overlap. Relaxed order is enough
    // because the figure guards no other data.
    if (ns > d->longest_.load(std::memory_order_relaxed)) d->longest_.store(ns, std::memory_order_relaxed);
    d->calls_.fetch_add(1, std::memory_order_relaxed);
  }
  std::unique_ptr<AudioDevice> inner_;
  Render render_ = nullptr;
  void* context_ = nullptr;
  // In nanoseconds. Atomic because the callback writes it while the measuring thread reads and
  // clears it.
  std::atomic<int64_t> longest_{0};
  std::atomic<long> calls_{0};
};

int load(int runs) {
  for (const bool full : {true, false}) {
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
      const double t0 = now();
      const BankPtr bank = full ? ui::player::loadBandSoundFont() : ui::player::loadCompiledInBank();
      // Taken while the bank is still held, so letting go of it at the end of the turn is not
      // counted.
      t.push_back(now() - t0);
      if (!bank) std::printf("no bank\n");
    }
    std::sort(t.begin(), t.end());
    // With the times sorted, the median of 7 runs is index 3, the fourth; with an even number it
    // is the upper of the middle two.
    std::printf("%s bank to ready: best %.3f s, median %.3f s, worst %.3f s over %d runs\n",
                full ? "full (mapped file)" : "small (resource, copied)", t.front(), t[t.size() / 2], t.back(), runs);
  }
  return 0;
}

int play(double seconds, bool full) {
  QTemporaryDir dir;
  PulseServer server(dir.path());
  if (!server.up()) {
    std::fprintf(stderr, "no PulseAudio server\n");
    return 1;
  }
  // Stays in scope for the rest of the run and is made before the device, so the device is created
  // with the private server already chosen.
  const pindrake::testing::UsingServer usingServer(server);
  // Read before the device, player and bank exist, so the later figures show what they add.
  const double rssBefore = statusMb(0, "VmRSS");
  auto device = std::make_unique<TimedDevice>(ui::player::makePortAudioDevice());
  // Ownership passes on to the synth and then to the player, so these references are good only
  // while the player lives.
  TimedDevice& timed = *device;
  auto synth = std::make_unique<PortAudioChordSynth>(std::move(device));
  PortAudioChordSynth& s = *synth;
  ChartPlayer player(std::move(synth),
                     std::make_unique<core::play::StyleArranger>(core::play::VoicingProfile::KEYS(),
                                                                 core::play::pattern::styles::patternStyle, false, true),
                     [full] { return full ? ui::player::loadBandSoundFont() : ui::player::loadCompiledInBank(); });
  player.load(jazzChart());
  player.updateChoruses(20);
  const double loadAsked = now();
  player.startBandLoading();
  QEventLoop wait;
  QObject::connect(&player, &ChartPlayer::soundFontReady, &wait, &QEventLoop::quit);
  // The signal has to arrive while this loop runs: a quit before exec() has no effect.
  wait.exec();
  const double loaded = now() - loadAsked;
  const double rssLoaded = statusMb(0, "VmRSS"), hwmLoaded = statusMb(0, "VmHWM");
  player.play();
  runFor(1000);
  // The first second is kept out of the figures: underruns are counted from this value, and the
  // longest callback is cleared.
  const int underrunsFrom = server.underruns();
  timed.reset();
  const double cpu0 = cpuSeconds(QCoreApplication::applicationPid()), t0 = now();
  runFor(static_cast<int>(seconds * 1000));
  // Processor time over elapsed time: 0.6 s used in 60 s is 1 % of a core. The elapsed time is
  // measured, not taken from the request, as the timer may fire late.
  const double cpu = (cpuSeconds(QCoreApplication::applicationPid()) - cpu0) / (now() - t0) * 100;
  std::printf("%s bank: ready in %.3f s; resident %.1f MB before, %.1f MB loaded (peak %.1f), %.1f MB playing "
              "(file %.1f, anonymous %.1f), peak %.1f MB\n",
              full ? "full" : "small", loaded, rssBefore, rssLoaded, hwmLoaded, statusMb(0, "VmRSS"),
              statusMb(0, "RssFile"), statusMb(0, "RssAnon"), statusMb(0, "VmHWM"));
  std::printf("  %.0f s played: callback longest %.3f ms over %ld calls; server underruns after the first second: %d;"
              " CPU %.2f %% of a core; still playing: %s, output running: %s, latency %.1f ms\n",
              seconds, timed.longestSec() * 1000, timed.calls(), server.underruns() - underrunsFrom, cpu,
              player.isPlaying() ? "yes" : "no", s.running() ? "yes" : "no", s.outputLatency() * 1000);
  player.stop();
  return 0;
}

// Drives the program from outside, with key presses and /proc, so its figures do not include this
// process. Returns 1 when a server or the window is lacking.
int program(const QString& path, const QByteArray& bank) {
  QTemporaryDir dir;
  ProgramScreen x(dir.path());
  if (!x.xUp() || !x.pulse().up()) {
    std::fprintf(stderr, "no X server or no PulseAudio server\n");
    return 1;
  }
  QProcessEnvironment env = x.environment();
  // Goes only into the child's environment. Without a bank argument the variable is left as the
  // screen's environment has it.
  if (!bank.isEmpty()) env.insert(QStringLiteral("PINDRAKE_BAND_BANK"), QString::fromUtf8(bank));
  const core::IRealChart c = jazzChart();
  // The style and tempo were changed on the parsed chart, which leaves its link as it was.
  // Exporting and parsing again gives a link that carries them, and that link is the program's
  // argument.
  const core::IRealChart chart = core::IReal::parse(core::IRealExport::url(c.meta, c.cells)).at(0);
  QProcess prog;
  const QString log = dir.filePath(QStringLiteral("program.log"));
  x.start(prog, path, {QString::fromStdString(chart.url)}, log, env);
  const pindrake::testing::Geometry w = x.window();
  if (w.width == 0) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  // Lets start-up settle before the figures at rest are read.
  QThread::msleep(2000);
  const qint64 pid = prog.processId();
  const double idle = statusMb(pid, "VmRSS"), idlePeak = statusMb(pid, "VmHWM");
  x.focus();
  x.press(QStringLiteral("space"));
  QThread::msleep(20000);  // the count-in and many bars: the band's instruments touched
  const double cpu0 = cpuSeconds(pid), t0 = now();
  // A blocking sleep is enough here, as the music plays in the other process.
  QThread::msleep(10000);
  const double cpu = (cpuSeconds(pid) - cpu0) / (now() - t0) * 100;
  std::printf("program %s: resident %.1f MB shown (peak %.1f), %.1f MB playing (file %.1f, anonymous %.1f), "
              "peak %.1f MB; CPU while playing %.2f %% of a core\n",
              qPrintable(path), idle, idlePeak, statusMb(pid, "VmRSS"), statusMb(pid, "RssFile"),
              statusMb(pid, "RssAnon"), statusMb(pid, "VmHWM"), cpu);
  // The server killed while playing, a new one 2 s later.
  auto& pulse = const_cast<PulseServer&>(x.pulse());  // the screen's own server
  pulse.kill();
  QThread::msleep(2000);
  if (!pulse.restart()) {
    std::printf("the new server did not start\n");
  } else {
    // Counted from the moment the new server is up, so neither the 2 s pause nor the server's own
    // start is included.
    const double back = now();
    HeardRecording rec(pulse.environment());
    rec.waitForSamples(10000);
    // The recording goes on for 5 s after its first samples; sound that returns later is reported
    // as none.
    QThread::msleep(5000);
    rec.stop();
    const std::vector<float> s = rec.samples();
    const std::vector<std::size_t> on = pindrake::testing::heard::onsets(s, 0);
    if (on.empty()) {
      std::printf("  no sound after the new server\n");
    } else {
      std::printf("  sound again %.3f s after the new server came up (no stop and play)\n",
                  rec.secondsOf(on.front()) - back);
    }
  }
  x.press(QStringLiteral("ctrl+q"));
  // Asked to quit by key first and ended by force only after 10 s. The log is read afterwards, so
  // it also holds what was said on the way out.
  if (!prog.waitForFinished(10000)) pindrake::testing::endChild(prog);
  QFile said(log);
  said.open(QIODevice::ReadOnly);
  const QByteArray text = said.readAll();
  std::printf("  stderr (%d lines):\n%s", static_cast<int>(text.count('\n')), text.constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the event loops, timers and child processes the modes use.
  QCoreApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "load";
  pindrake::testing::keepAlsaPluginsLoaded();
  if (mode == "load") return load(argc > 2 ? std::atoi(argv[2]) : 7);
  // Any third argument other than "small", or none, means the full bank; the default is 60 s.
  if (mode == "play") return play(argc > 2 ? std::atof(argv[2]) : 60, !(argc > 3 && std::string(argv[3]) == "small"));
  // Without a path this mode falls through to the usage text and exit code 2.
  if (mode == "program" && argc > 2) return program(QString::fromLocal8Bit(argv[2]), argc > 3 ? QByteArray(argv[3]) : QByteArray());
  std::fprintf(stderr, "usage: band_sound load [runs] | play <seconds> [small|full] | program <path> [bank]\n");
  return 2;
}
