// The player's audio work on the densest take of the corpus: every chart arranged in its
// own style and tempo, the one with the most notes per second taken over three choruses
// with the band SoundFont. Mixing times one 512-frame block of the callback (mix and soft
// clip, under the lock; the deadline is 11.6 ms) with the sounds scheduled as the player
// schedules them, four blocks ahead; scheduling times rendering and placing one bar's
// notes, as a scheduler pass does 0.1 s ahead of the clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "chart-ui/player/audio_device.h"
#include "chart-ui/player/mixer.h"
#include "chart-ui/player/portaudio_chord_synth.h"
#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/sound/note_source.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/timed_timeline.h"
#include "core/play/voicing_profile.h"
#include "testing/band_bank.h"
#include "testing/chart-ui/mixer_access.h"
#include "testing/corpus.h"

namespace {

using namespace pindrake::core;
using namespace pindrake::core::play;
using pindrake::ui::player::AudioDevice;
using pindrake::ui::player::Mixer;
using pindrake::ui::player::testing::MixerAccess;
using pindrake::ui::player::PortAudioChordSynth;

constexpr double RATE = 44100;

ArrangeSetup setupOf(const IRealChart& chart) {
  const int32_t tempo = chart.meta.tempo.value_or(0) > 0 ? *chart.meta.tempo : 120;
  return ArrangeSetup{chart.meta.title,    chart.meta.playbackStyle(), tempo,
                      chart.meta.timeSignature, Transposition::IDENTITY, 0,
                      chart.meta.key + (chart.meta.minor ? "-" : "")};
}

PlaybackTimeline timelineOf(const IRealChart& chart, int32_t choruses) {
  return expandForm(chart.cells, choruses, TimeSignature::DEFAULT)
      .withBarLength(chart.meta.barLength());
}

StyleArranger arranger() {
  return StyleArranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
}

struct Densest {
  IRealChart chart;
  Take take;
  TimedTimeline pulses;
  double notesPerSec;
};

const Densest& densest() {
  static const Densest d = [] {
    StyleArranger a = arranger();
    const IRealChart* best = nullptr;
    double bestRate = -1;
    for (const pindrake::testing::CorpusFile& f : pindrake::testing::corpusFiles()) {
      std::vector<IRealChart> charts;
      try {
        charts = IReal::parse(f.text);
      } catch (const std::exception&) {
        continue;
      }
      static std::vector<std::vector<IRealChart>> keep;
      keep.push_back(std::move(charts));
      for (const IRealChart& c : keep.back()) {
        const PlaybackTimeline t = timelineOf(c, 1);
        if (toPulses(t).events.empty()) continue;
        const Take take = a.arrange(t, setupOf(c));
        const double seconds = take.totalBeats * 60.0 / take.tempo;
        if (seconds <= 0) continue;
        const double rate = static_cast<double>(take.notes.size()) / seconds;
        if (rate > bestRate) {
          bestRate = rate;
          best = &c;
        }
      }
    }
    const PlaybackTimeline t = timelineOf(*best, 3);
    Take take = a.arrange(t, setupOf(*best));
    return Densest{*best, std::move(take), toPulses(t), bestRate};
  }();
  return d;
}

std::shared_ptr<const soundfont::SoundFont> bank() {
  static const auto b = std::make_shared<const soundfont::SoundFont>(
      soundfont::SoundFont::parse(pindrake::testing::bandBankBytes()));
  return b;
}

// One rendered note on the frame line, without its silent tail as the synth renders it.
struct Placed {
  int64_t frame;
  std::vector<float> samples;
  int32_t key;
};

std::vector<Placed> render(const Take& take) {
  sound::NoteSource source;
  source.setSoundFont(bank());
  source.setStyle(take.style);
  source.resolveKit();
  const double spp = 60.0 / take.tempo;
  std::vector<Placed> out;
  for (const Note& n : take.notes) {
    out.push_back({static_cast<int64_t>(std::floor(n.startBeat * spp * RATE + 0.5)),
                   source.soundingNote(n.part, n.pitch, n.velocity, n.durationBeats * spp, RATE, 1.0f),
                   0});
  }
  return out;
}

// The densest take at its own tempo (tempo 0) or at another.
const std::vector<Placed>& renderedTake(int32_t tempo = 0) {
  static std::map<int32_t, std::vector<Placed>> takes;
  auto it = takes.find(tempo);
  if (it != takes.end()) return it->second;
  const Densest& d = densest();
  if (tempo == 0) return takes[tempo] = render(d.take);
  ArrangeSetup setup = setupOf(d.chart);
  setup.tempo = tempo;
  StyleArranger a = arranger();
  return takes[tempo] = render(a.arrange(timelineOf(d.chart, 3), setup));
}

// Mix and soft clip of one block, with the take's sounds placed four blocks ahead.
// The "most" counter is the most sounds the mixer held at once: at 400 BPM, what its
// fixed capacity must hold.
void BM_MixBlock(benchmark::State& state) {
  const std::vector<Placed>& notes = renderedTake(static_cast<int32_t>(state.range(0)));
  std::size_t most = 0;
  std::vector<float> mix(512), out(512);
  std::size_t blocks = 0;
  for (auto _ : state) {
    Mixer mixer;
    std::size_t next = 0;
    const int64_t end = notes.empty() ? 0 : notes.back().frame + 44100 * 4;
    double seconds = 0;
    while (mixer.position() < end) {
      while (next < notes.size() && notes[next].frame < mixer.position() + 4 * 512) {
        mixer.schedule(std::vector<float>(notes[next].samples), notes[next].frame, notes[next].key);
        ++next;
      }
      most = std::max(most, MixerAccess::activeCount(mixer));
      mixer.release([](Mixer::Sound&&) { return true; });
      const auto t0 = std::chrono::steady_clock::now();
      mixer.mixInto(mix);
      for (int i = 0; i < 512; ++i) out[i] = std::tanh(mix[i]);
      benchmark::DoNotOptimize(out.data());
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++blocks;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["blocks"] = static_cast<double>(blocks) / static_cast<double>(state.iterations());
  state.counters["notes"] = static_cast<double>(notes.size());
  state.counters["notes/s"] = densest().notesPerSec;
  state.counters["most"] = static_cast<double>(most);
  state.SetItemsProcessed(static_cast<int64_t>(blocks));
}
BENCHMARK(BM_MixBlock)->Arg(0)->Arg(400)->ArgName("tempo")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A device that takes nothing: the synth runs, the benchmark pulls its blocks.
class BenchDevice : public AudioDevice {
 public:
  bool start(Render r, void* c) override {
    render = r;
    context = c;
    return true;
  }
  bool running() const override { return true; }
  void stop() override {}
  double latencySec() const override { return 0; }
  bool starved() const override { return false; }
  Render render = nullptr;
  void* context = nullptr;
};

// One bar's notes handed to the synth, as one pass does: the scheduler's share, on the
// main thread (rendered=0), and with the render worker's rendering and placing of them
// waited for (rendered=1).
void BM_ScheduleBar(benchmark::State& state) {
  const bool rendered = state.range(0) != 0;
  const Densest& d = densest();
  const double spp = 60.0 / d.take.tempo;
  std::size_t bars = 0;
  for (auto _ : state) {
    auto device = std::make_unique<BenchDevice>();
    BenchDevice& dev = *device;
    int64_t nanos = 0;
    PortAudioChordSynth synth(std::move(device), [&nanos] { return nanos; });
    synth.useSoundFont(bank());
    synth.setStyle(d.take.style);
    synth.prepare();
    std::vector<float> out(512);
    std::size_t next = 0;
    double seconds = 0;
    for (const auto& [start, length] : d.pulses.bars) {
      const auto t0 = std::chrono::steady_clock::now();
      while (next < d.take.notes.size() && d.take.notes[next].startBeat < start + length) {
        const Note& n = d.take.notes[next++];
        synth.note(n.part, n.pitch, n.velocity, n.durationBeats * spp, 1.0f, n.startBeat * spp);
      }
      if (rendered) synth.finishRendering();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!rendered) synth.finishRendering();
      ++bars;
      // The device plays the bar meanwhile.
      const int64_t until = static_cast<int64_t>((start + length) * spp * RATE);
      for (int64_t f = 0; f < until - static_cast<int64_t>(nanos * RATE / 1e9); f += 512) {
        dev.render(dev.context, out.data(), 512, 0.0);
      }
      nanos = static_cast<int64_t>((start + length) * spp * 1e9);
    }
    state.SetIterationTime(seconds);
  }
  state.counters["bars"] = static_cast<double>(bars) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(bars));
}
BENCHMARK(BM_ScheduleBar)->Arg(0)->Arg(1)->ArgName("rendered")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
