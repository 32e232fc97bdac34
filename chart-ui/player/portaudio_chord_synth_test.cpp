#include <QtTest/QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "chart-ui/player/chart_player.h"
#include "chart-ui/player/portaudio_chord_synth.h"
#include "core/play/sound/note_source.h"
#include "core/play/sound/tone.h"
#include "core/play/sound/tone_renderer.h"
#include "testing/band_bank.h"
#include "testing/chart-ui/player_test_support.h"
#include "testing/qt/qt_test.h"

// Counts heap allocations and frees made on a thread while it asks to be counted. Every
// form of new and delete is replaced, so that all of them pair malloc with free.
namespace {
thread_local bool countHeap = false;
std::atomic<long> heapCalls{0};
std::atomic<long> heapBytes{0};

void* allocate(std::size_t n, std::size_t align = 0) {
  if (countHeap) {
    heapCalls.fetch_add(1);
    heapBytes.fetch_add(static_cast<long>(n));
  }
  if (n == 0) n = 1;
  void* p = nullptr;
  if (align > alignof(std::max_align_t)) {
    p = std::aligned_alloc(align, (n + align - 1) / align * align);
  } else {
    p = std::malloc(n);
  }
  return p;
}
void release(void* p) noexcept {
  if (countHeap && p) heapCalls.fetch_add(1);
  std::free(p);
}
void* allocateOrThrow(std::size_t n, std::size_t align = 0) {
  if (void* p = allocate(n, align)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace pindrake::ui::player {

using core::play::Part;
using core::play::sound::Tone;
using core::play::sound::ToneRenderer;
using testing::DeviceState;
using testing::FakeClock;
using testing::FakeDevice;

namespace {

constexpr double BLOCK_SEC = 512.0 / 44100.0;

struct SynthRig {
  FakeClock clock;
  std::shared_ptr<DeviceState> device = std::make_shared<DeviceState>();
  PortAudioChordSynth synth{std::make_unique<FakeDevice>(device), clock.fn()};

  // Takes `blocks` blocks as a device would, the clock moving one block each time.
  std::vector<float> pull(int blocks) {
    std::vector<float> out;
    for (int k = 0; k < blocks; ++k) {
      clock.advance(BLOCK_SEC);
      const std::vector<float> b = device->pull(512);
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }
};

std::vector<float> clickSamples(bool accent) {
  std::vector<float> c(PortAudioChordSynth::CLICK_FRAMES, 0.0f);
  ToneRenderer::render(c, Tone::click(accent), Tone::CLICK_GAIN, Tone::CLICK_LENGTH, 44100);
  return c;
}

}  // namespace

class PortAudioChordSynthTest : public QObject {
  Q_OBJECT
 private slots:
  void constructionOpensNoDevice() {
    SynthRig rig;
    QCOMPARE(rig.device->starts, 0);
    QVERIFY(!rig.synth.running());
  }

  void soundsBeforeTheFirstStartAreDropped() {
    SynthRig rig;
    rig.synth.click(true, 0.1);
    rig.synth.note(Part::BASS, 40, 100, 0.5, 1.0f, 0.1);
    rig.synth.prepare();
    const std::vector<float> out = rig.pull(40);
    for (float v : out) QCOMPARE(v, 0.0f);
  }

  // The clock tells the frame being heard: it waits at the line's start until the
  // device takes frames, runs on with the wall clock after each callback but never past
  // what was handed out, and stays behind by the delay the device reports.
  void clockFollowsTheFrameHeard() {
    SynthRig rig;
    QCOMPARE(rig.synth.now(), 0.0);
    rig.clock.advance(1.5);
    QCOMPARE(rig.synth.now(), 1.5);
    rig.synth.prepare();
    QCOMPARE(rig.synth.now(), 0.0);
    rig.clock.advance(0.005);
    QCOMPARE(rig.synth.now(), 0.0);  // nothing handed out, nothing heard
    rig.device->pull(512);
    rig.clock.advance(0.005);
    QVERIFY(std::fabs(rig.synth.now() - 0.005) < 1e-9);
    rig.clock.advance(0.1);  // a late callback: the clock waits at the end of what it has
    QCOMPARE(rig.synth.now(), BLOCK_SEC);
    // Frames 512.. handed out with 1,024 before them still to be heard.
    rig.device->delay = 1024 / 44100.0;
    rig.device->pull(512);
    QCOMPARE(rig.synth.now(), BLOCK_SEC);  // behind the last reading: it holds
    rig.clock.advance(1536 / 44100.0);
    QVERIFY(std::fabs(rig.synth.now() - 1024 / 44100.0) < 1e-9);
    double last = rig.synth.now();
    for (int k = 0; k < 200; ++k) {
      rig.clock.advance((k % 7) * 0.002);
      rig.device->delay = (k % 5) * 0.004;
      if (k % 3 == 0) rig.device->pull(512);
      const double t = rig.synth.now();
      QVERIFY2(t >= last, qPrintable(QString("%1 %2 %3").arg(k).arg(t, 0, 'g', 17).arg(last, 0, 'g', 17)));
      last = t;
    }
  }

  // A sound handed over the synth's lead ahead of the clock starts on its own frame,
  // whatever the device holds in flight.
  void aSoundHandedAtTheLeadStartsOnItsFrame() {
    for (const int inFlight : {0, 3, 8}) {
      qInfo("%d blocks in flight", inFlight);
      SynthRig rig;
      rig.device->latency = inFlight * BLOCK_SEC;
      rig.device->delay = inFlight * BLOCK_SEC;
      rig.synth.prepare();
      std::vector<float> out;
      for (int k = 0; k < inFlight + 2; ++k) {  // the device fills its buffer
        const std::vector<float> b = rig.device->pull(512);
        out.insert(out.end(), b.begin(), b.end());
      }
      rig.clock.advance(0.003);
      QVERIFY(rig.synth.leadSec() >= (inFlight + 1) * BLOCK_SEC);
      const double at = rig.synth.now() + rig.synth.leadSec();
      rig.synth.click(true, at);
      for (int k = 0; k < 40; ++k) {
        rig.clock.advance(BLOCK_SEC);
        const std::vector<float> b = rig.device->pull(512);
        out.insert(out.end(), b.begin(), b.end());
      }
      const auto frame = static_cast<std::size_t>(PortAudioChordSynth::frameAt(at));
      const std::vector<float> c = clickSamples(true);
      QCOMPARE(out[frame - 1], 0.0f);
      for (std::size_t i = 0; i < 200; ++i) QCOMPARE(out[frame + i], std::tanh(c[i]) * 0.8f);
    }
  }

  // After an underrun the next prepare opens the device again (which asks for more
  // latency), and the clock goes on from where it was.
  void aStarvedDeviceIsOpenedAgainAtTheNextPrepare() {
    SynthRig rig;
    rig.synth.prepare();
    rig.pull(20);
    const double before = rig.synth.now();
    rig.synth.prepare();
    QCOMPARE(rig.device->starts, 1);  // not starved: nothing happens
    rig.device->starved = true;
    rig.synth.prepare();
    QCOMPARE(rig.device->stops, 1);
    QCOMPARE(rig.device->starts, 2);
    QVERIFY(rig.synth.running());
    rig.device->starved = false;
    QVERIFY(rig.synth.now() >= before);
    rig.synth.click(true, rig.synth.now() + 0.05);
    float peak = 0;
    for (float v : rig.pull(20)) peak = std::max(peak, std::fabs(v));
    QVERIFY(peak > 0.05f);
  }

  void outputLatencyDoublesAfterAnUnderrunUpToAQuarterSecond() {
    OutputLatency latency;
    QCOMPARE(latency.seconds(), 1536 / 44100.0);
    const double steps[] = {3072 / 44100.0, 6144 / 44100.0, 0.25, 0.25};
    for (double want : steps) {
      latency.raise();
      QCOMPARE(latency.seconds(), want);
    }
  }

  void theCallbacksDelayComesFromTheStreamTimes() {
    struct Case {
      double dac, current, want;
    };
    const Case cases[] = {
        {10.05, 10.0, 0.05},  // the device's own word
        {10.0, 10.0, 0.0},    // heard at once
        {0.0, 0.0, 0.2},      // no times given: the stream's latency
        {9.9, 10.0, 0.2},     // before the call: nonsense
        {15.0, 10.0, 0.2},    // seconds away: nonsense
    };
    for (const Case& c : cases) {
      QCOMPARE(OutputLatency::delayOf(c.dac, c.current, 0.2), c.want);
    }
  }

  void aFailedStartIsTriedAgain() {
    SynthRig rig;
    rig.device->failStarts = 1;
    rig.clock.advance(0.0);
    QCOMPARE(rig.synth.now(), 0.0);
    rig.synth.prepare();
    QVERIFY(!rig.synth.running());
    rig.clock.advance(2.0);
    QCOMPARE(rig.synth.now(), 2.0);
    rig.synth.prepare();
    QVERIFY(rig.synth.running());
    QCOMPARE(rig.device->starts, 2);
    QCOMPARE(rig.synth.now(), 0.0);
    rig.synth.prepare();  // once running, nothing more
    QCOMPARE(rig.device->starts, 2);
  }

  void clickPlaysOnItsFrameAtTheVolumeSetBeforeTheStart() {
    SynthRig rig;
    rig.synth.setVolume(0.5f);
    rig.synth.prepare();
    rig.synth.click(true, 0.1);  // frame 4410
    const std::vector<float> out = rig.pull(20);
    const std::vector<float> c = clickSamples(true);
    for (std::size_t i = 0; i < 4410; ++i) QCOMPARE(out[i], 0.0f);
    for (std::size_t i = 0; i < c.size(); ++i) QCOMPARE(out[4410 + i], std::tanh(c[i]) * 0.5f);
    QCOMPARE(out[4410 + c.size()], 0.0f);
  }

  void clicksRingAtTheirPitchAndLevel() {
    for (const bool accent : {true, false}) {
      const std::vector<float> c = clickSamples(accent);
      std::size_t peakAt = 0;
      for (std::size_t i = 0; i < c.size(); ++i) {
        if (std::fabs(c[i]) > std::fabs(c[peakAt])) peakAt = i;
      }
      QVERIFY(std::fabs(std::fabs(c[peakAt]) - 0.15f) < 0.02f);
      QVERIFY(peakAt > 200 && peakAt < 340);  // about 6 ms
      int crossings = 0;
      for (std::size_t i = 1; i < 1544; ++i) crossings += (c[i - 1] < 0) != (c[i] < 0);
      const double hz = crossings / 2.0 / (1544.0 / 44100.0);
      QVERIFY2(std::fabs(hz - (accent ? 1600 : 1000)) < 40, qPrintable(QString::number(hz)));
    }
  }

  void loudSumsAreSquashed() {
    SynthRig rig;
    rig.synth.prepare();
    for (int k = 0; k < 10; ++k) rig.synth.click(true, 0.1);
    const std::vector<float> out = rig.pull(20);
    const std::vector<float> c = clickSamples(true);
    for (std::size_t i = 0; i < c.size(); ++i) {
      float sum = 0;
      for (int k = 0; k < 10; ++k) sum += c[i];
      QCOMPARE(out[4410 + i], std::tanh(sum) * 0.8f);
      QVERIFY(std::fabs(out[4410 + i]) < 0.8f);
    }
  }

  void silenceDropsWhatWaits() {
    SynthRig rig;
    rig.synth.prepare();
    rig.synth.click(false, 1.0);
    rig.synth.silence();
    for (float v : rig.pull(100)) QCOMPARE(v, 0.0f);
  }

  // A silence also drops the sounds handed over but not yet rendered.
  void aSilenceDropsTheSoundsStillToBeRendered() {
    SynthRig rig;
    rig.synth.prepare();
    for (int k = 0; k < 40; ++k) rig.synth.note(Part::PIANO, 40 + k, 100, 3.0, 1.0f, 0.05);
    rig.synth.silence();
    for (float v : rig.pull(100)) QCOMPARE(v, 0.0f);
    // Sounds asked for after it play.
    rig.synth.click(true, rig.synth.now() + 0.1);
    const std::vector<float> out = rig.pull(40);
    QVERIFY(std::any_of(out.begin(), out.end(), [](float v) { return v != 0.0f; }));
  }

  // The caller only hands notes and clicks over: their samples are made on the render
  // worker, and are heard as made.
  void theCallerDoesNotRender() {
    SynthRig rig;
    rig.synth.useSoundFont(std::make_shared<const core::soundfont::SoundFont>(
        core::soundfont::SoundFont::parse(pindrake::testing::bandBankBytes())));
    rig.synth.prepare();
    countHeap = true;
    heapBytes = 0;
    for (int k = 0; k < 8; ++k) rig.synth.note(Part::PIANO, 60 + k, 100, 2.0, 1.0f, 0.1 + 0.05 * k);
    rig.synth.click(true, 0.1);
    countHeap = false;
    // One two-second note's samples alone take 350 KB.
    QVERIFY2(heapBytes.load() < 32 * 1024, qPrintable(QString::number(heapBytes.load())));
    const std::vector<float> out = rig.pull(20);
    QVERIFY(std::any_of(out.begin() + 4410, out.end(), [](float v) { return std::fabs(v) > 0.001f; }));
  }

  void timesMustBeNumbers() {
    SynthRig rig;
    rig.synth.prepare();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rig.synth.click(true, nan));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rig.synth.note(Part::PIANO, 60, 90, 1, 1, nan));
    QCOMPARE(PortAudioChordSynth::frameAt(1e300), std::numeric_limits<int64_t>::max());
    QCOMPARE(PortAudioChordSynth::frameAt(-1e300), std::numeric_limits<int64_t>::min());
    QCOMPARE(PortAudioChordSynth::frameAt(0.5 / 44100), int64_t(1));
  }

  // A server that takes its first blocks two seconds after the pre-fill (PulseAudio does
  // so at times) keeps the device: the clock holds at the block's end meanwhile, and a
  // sound placed before the gap is heard after it.
  void aSlowStartIsNoLoss() {
    SynthRig rig;
    rig.synth.prepare();
    rig.synth.click(true, 0.05);
    rig.pull(1);
    const double before = rig.synth.now();
    rig.clock.advance(2.0);
    const double held = rig.synth.now();
    QVERIFY(rig.synth.running());
    QCOMPARE(rig.device->stops, 0);
    QVERIFY(held >= before && held <= 2 * BLOCK_SEC + 1e-9);
    const std::vector<float> out = rig.pull(10);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    QVERIFY(peak > 0.05f);
  }

  void aLostDeviceLeavesTheClockRunningAndOpensAgain() {
    for (const bool stall : {false, true}) {
      SynthRig rig;
      rig.synth.prepare();
      rig.pull(10);
      const double before = rig.synth.now();
      if (stall) {
        rig.clock.advance(PortAudioChordSynth::STALL_SEC + 0.1);  // no callback for longer
      } else {
        rig.device->running = false;
      }
      const double at = rig.synth.now();
      QVERIFY(at >= before);
      QVERIFY(!rig.synth.running());
      QCOMPARE(rig.device->stops, 1);
      rig.clock.advance(1.0);
      QVERIFY(std::fabs(rig.synth.now() - (at + 1.0)) < 1e-9);
      rig.synth.click(true, rig.synth.now() + 0.1);  // dropped: no device
      rig.synth.prepare();
      QVERIFY(rig.synth.running());
      QCOMPARE(rig.device->starts, 2);
      const double reopened = rig.synth.now();
      QVERIFY(reopened >= at + 1.0 - 1e-9);
      rig.synth.click(true, reopened + 0.1);
      const std::vector<float> out = rig.pull(20);
      float peak = 0;
      for (float v : out) peak = std::max(peak, std::fabs(v));
      QVERIFY(peak > 0.05f);
    }
  }

  // A closed hi-hat cuts the open one sounding (the bank's exclusive class), never a kick.
  void aDrumOfAnExclusiveClassCutsItsClass() {
    const auto bank = std::make_shared<const core::soundfont::SoundFont>(
        core::soundfont::SoundFont::parse(pindrake::testing::bandBankBytes()));
    SynthRig rig;
    rig.synth.useSoundFont(bank);
    rig.synth.setStyle("Rock");
    rig.synth.prepare();
    rig.synth.note(Part::DRUMS, 46, 100, 0.5, 1.0f, 0.1);  // open hi-hat at 4410
    rig.synth.note(Part::DRUMS, 42, 100, 0.1, 1.0f, 0.2);  // closed hi-hat at 8820
    const std::vector<float> out = rig.pull(60);
    const core::play::sound::NoteSource& source = rig.synth.source();
    const std::vector<float> open = source.soundingNote(Part::DRUMS, 46, 100, 0.5, 44100, 1.0f);
    const std::vector<float> closed = source.soundingNote(Part::DRUMS, 42, 100, 0.1, 44100, 1.0f);
    QVERIFY(open.size() > 8820 && closed.size() > 1000);
    QCOMPARE(out[4410 + 100], std::tanh(open[100]) * 0.8f);
    for (std::size_t j = 661; j < closed.size(); ++j) {
      QCOMPARE(out[8820 + j], std::tanh(closed[j]) * 0.8f);  // the open hat is gone
    }
    // Frame 8821 of the cut hat sounds at 660/661.
    const float cut = open[8820 - 4410 + 1] * (660.0f / 661.0f) + closed[1];
    QCOMPARE(out[8821], std::tanh(cut) * 0.8f);
  }

  // A device lost while the run plays is opened again by itself, a try a second, the
  // run going on from where the clock stands (no stop and play); with no device to
  // open, the run ends on the monotonic clock and the next play tries again.
  void aRunOutlivesItsDevice() {
    const struct {
      const char* name;
      int failedRetries;  // the tries after the loss that fail
      bool reopens;       // the output comes back within the run
    } cases[] = {{"the server back after two seconds", 2, true},
                 {"no server any more", 1000, false}};
    for (const auto& c : cases) {
      FakeClock clock;
      auto device = std::make_shared<DeviceState>();
      auto owned = std::make_unique<PortAudioChordSynth>(std::make_unique<FakeDevice>(device),
                                                         clock.fn());
      PortAudioChordSynth& synth = *owned;
      ChartPlayer player(std::move(owned), std::make_unique<testing::PulseArranger>(nullptr),
                         [] { return BankPtr(); });
      player.load(testing::chartOf("[C^7 |D-7 |G7 |C^7 |C^7 |D-7 |G7 |C^7 Z"));
      player.updateChoruses(1);
      player.play();
      QCOMPARE(device->starts, 1);
      // Passes every 4 ms; the device takes a block every third one while it runs.
      double lostAt = -1, backAt = -1, lastNow = 0;
      std::vector<float> heardAfter;
      for (int k = 0; k < 5000 && player.isPlaying(); ++k) {
        clock.advance(0.004);
        if (k == 300) {
          device->running = false;  // the server goes away
          device->failStarts = c.failedRetries;
        }
        if (k % 3 == 0 && device->running) {
          const std::vector<float> b = device->pull(512);
          if (backAt >= 0) heardAfter.insert(heardAfter.end(), b.begin(), b.end());
        }
        player.pass();
        synth.finishRendering();  // a retry runs on the render worker
        const double now = synth.now();
        QVERIFY2(now >= lastNow, c.name);  // the clock never goes back
        lastNow = now;
        if (k >= 300 && lostAt < 0 && !synth.running()) lostAt = now;
        if (lostAt >= 0 && backAt < 0 && synth.running()) backAt = now;
      }
      QVERIFY2(lostAt > 0, c.name);
      QVERIFY2(!player.isPlaying(), c.name);
      QVERIFY2(player.elapsedSec() >= 16.0, c.name);
      if (c.reopens) {
        // Two failed tries a second apart, then the third opens it.
        QVERIFY2(backAt > lostAt + 2.9 && backAt < lostAt + 3.2,
                 qPrintable(QStringLiteral("%1: lost at %2, back at %3").arg(c.name).arg(lostAt).arg(backAt)));
        QCOMPARE(device->starts, 1 + c.failedRetries + 1);
        // The band plays on without a stop and play: the notes after it are heard.
        QVERIFY2(std::any_of(heardAfter.begin(), heardAfter.end(),
                             [](float v) { return std::fabs(v) > 0.01f; }),
                 c.name);
      } else {
        QVERIFY2(backAt < 0, c.name);
        // A try about every second of the run after the loss.
        QVERIFY2(device->starts >= 10, qPrintable(QString::number(device->starts)));
        const int before = device->starts;
        device->failStarts = 0;
        player.play();
        QCOMPARE(device->starts, before + 1);
        QVERIFY(player.isPlaying());
      }
    }
  }

  // The callback path neither allocates nor frees, whatever it mixes, cuts or finishes.
  void theCallbackDoesNotTouchTheHeap() {
    SynthRig rig;
    rig.synth.prepare();
    for (int k = 0; k < 60; ++k) {
      rig.synth.click(k % 4 == 0, 0.02 * k);
      rig.synth.note(static_cast<Part>(k % 4), 40 + k % 30, 100, 0.05 + 0.01 * (k % 5), 1.0f,
                     0.03 * k);
    }
    rig.synth.finishRendering();
    countHeap = true;
    heapCalls = 0;
    for (int k = 0; k < 150; ++k) {
      if (k == 70) {
        countHeap = false;
        rig.synth.silence();
        countHeap = true;
      }
      std::array<float, 512> out;
      rig.clock.advance(BLOCK_SEC);
      PortAudioChordSynth::render(&rig.synth, out.data(), 512, 0.0);
    }
    countHeap = false;
    QCOMPARE(heapCalls.load(), 0L);
  }
};

}  // namespace pindrake::ui::player

PINDRAKE_QT_TEST(pindrake::ui::player::PortAudioChordSynthTest)
#include "portaudio_chord_synth_test.moc"
