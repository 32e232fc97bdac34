// Voicing real charts: chords per second when every chord of the 1,460-song jazz
// playlist is voiced in order, song by song, each song leading from its own previous
// voicing, with the keyboard profile and with the guitar profile. Then the band's
// parts over the same playlist expanded to three choruses, each chart in its own
// style and tempo with a fixed seed: takes and notes per second of the walking bass,
// the drums, the waltz comp (3/4 charts) and the block-chord arranger.
#include <benchmark/benchmark.h>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/band/basic_arranger.h"
#include "core/play/band/drum_kit.h"
#include "core/play/voicer.h"
#include "core/play/band/walking_bass.h"
#include "core/play/band/waltz_comp.h"
#include "testing/corpus.h"

namespace {

using namespace pindrake::core;
using namespace pindrake::core::play;
using namespace pindrake::core::play::band;

// A tune reduced to what voiceAll reads. The tempo is above zero, because jazzSongs puts 120 in
// place of a missing, zero or negative one.
struct Song {
  std::vector<Chord> chords;  // in cell order
  int32_t tempo;
};

// The playlist is parsed on the first call and kept in a function-local static, so both voicing
// benchmarks share one copy. voiceAll calls this before its timed loop, which keeps parsing out of
// the measurement.
const std::vector<Song>& jazzSongs() {
  static const std::vector<Song> songs = [] {
    std::vector<Song> out;
    for (const IRealChart& chart :
         IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text)) {
      Song song{{}, chart.meta.tempo.value_or(0) > 0 ? *chart.meta.tempo : 120};
      for (const IRealCell& cell : chart.cells) {
        // A cell without a parsed chord adds nothing, so the chords on either side of it become
        // neighbours in the voice leading.
        if (cell.parsed()) song.chords.push_back(*cell.parsed());
      }
      out.push_back(std::move(song));
    }
    return out;
  }();
  return songs;
}

// The chords are counted once, outside the loop, because each iteration voices the same list. The
// counter's flag multiplies that count by the iterations: 1,000 chords over 10 iterations in 2
// seconds would show as 5,000 chords/s.
void voiceAll(benchmark::State& state, const VoicingProfile& profile) {
  const std::vector<Song>& songs = jazzSongs();
  std::size_t chords = 0;
  for (const Song& s : songs) chords += s.chords.size();
  for (auto _ : state) {
    for (std::size_t i = 0; i < songs.size(); ++i) {
      // Seeding with the song's index restarts the random sequence for each song, so every
      // iteration repeats the same work and a song's draws don't depend on the songs before it.
      Random random(static_cast<int64_t>(i));
      const Voicer voicer(random, profile);
      std::optional<KeysVoicing> last;
      const Chord* lastChord = nullptr;
      for (const Chord& chord : songs[i].chords) {
        // True only for a direct repeat: the chords C, C, F give false, true, false. The null
        // check covers a song's first chord.
        const bool same = lastChord && *lastChord == chord;
        // When no voicing comes back, the earlier one stays in place for the next chord to lead
        // from, while lastChord still moves on.
        if (auto v = voicer.voice(chord, last, same, songs[i].tempo)) last = std::move(v);
        lastChord = &chord;
      }
      benchmark::DoNotOptimize(last);
    }
  }
  state.counters["chords/s"] = benchmark::Counter(static_cast<double>(chords),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VoiceJazz1460Keys(benchmark::State& state) { voiceAll(state, VoicingProfile::KEYS()); }
BENCHMARK(BM_VoiceJazz1460Keys)->Unit(benchmark::kMillisecond);

void BM_VoiceJazz1460Guitar(benchmark::State& state) { voiceAll(state, VoicingProfile::GUITAR()); }
BENCHMARK(BM_VoiceJazz1460Guitar)->Unit(benchmark::kMillisecond);

struct Chart {
  PlaybackTimeline timeline;
  ArrangeSetup setup;
};

// Expanding the form happens here, once, so the band benchmarks time only the parts themselves.
// All of them read the same charts, which must stay unchanged between runs.
const std::vector<Chart>& jazzCharts() {
  static const std::vector<Chart> charts = [] {
    std::vector<Chart> out;
    for (const IRealChart& chart :
         IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text)) {
      const int32_t tempo = chart.meta.tempo.value_or(0) > 0 ? *chart.meta.tempo : 120;
      // A minor key is written with a trailing dash, so a key of C becomes "C-" in a minor chart.
      out.push_back(Chart{expandForm(chart.cells, 3, chart.meta.timeSignature),
                          ArrangeSetup{chart.meta.title, chart.meta.playbackStyle(), tempo,
                                       chart.meta.timeSignature, Transposition::IDENTITY, 1,
                                       chart.meta.key + (chart.meta.minor ? "-" : "")}});
    }
    return out;
  }();
  return charts;
}

// Runs `part` over every chart that `wanted` accepts, counting takes and notes.
template <typename Part, typename Wanted>
void playAll(benchmark::State& state, Part part, Wanted wanted) {
  const std::vector<Chart>& charts = jazzCharts();  // read before timing
  std::size_t takes = 0;
  std::size_t notes = 0;
  for (auto _ : state) {
    for (const Chart& c : charts) {
      // A rejected chart counts as neither a take nor notes, though the test itself runs inside
      // the timed loop.
      if (!wanted(c)) continue;
      const std::vector<Note> played = part(c);
      benchmark::DoNotOptimize(played.data());
      ++takes;
      notes += played.size();
    }
  }
  // Takes and notes add up over all iterations, so a plain rate fits here, unlike the
  // per-iteration count in voiceAll.
  state.counters["takes/s"] = benchmark::Counter(static_cast<double>(takes), benchmark::Counter::kIsRate);
  state.counters["notes/s"] = benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsRate);
}

bool anyChart(const Chart&) { return true; }

void BM_WalkingBassJazz1460(benchmark::State& state) {
  playAll(
      state,
      [](const Chart& c) {
        // A new generator from the chart's seed on each call makes every iteration play the same
        // line.
        Random random(c.setup.seed);
        const BassFeel feel = bassFeelFor(c.setup.style, c.setup.timeSignature);
        return walkingBass(c.timeline, c.setup, random, feel, BASS_RANGE, 37 + random.nextInt(0, 3));
      },
      anyChart);
}
BENCHMARK(BM_WalkingBassJazz1460)->Unit(benchmark::kMillisecond);

void BM_DrumKitJazz1460(benchmark::State& state) {
  playAll(
      state,
      [](const Chart& c) {
        Random random(c.setup.seed);
        return drumKit(c.timeline, c.setup, random,
                       kitFeelFor(c.setup.style, c.setup.timeSignature), false);
      },
      anyChart);
}
BENCHMARK(BM_DrumKitJazz1460)->Unit(benchmark::kMillisecond);

void BM_WaltzCompJazz1460(benchmark::State& state) {
  playAll(
      state,
      [](const Chart& c) {
        // The voicer and the comp draw from separate generators with neighbouring seeds, so a
        // change in how many draws one makes doesn't shift the other's sequence.
        Random voicing(c.setup.seed);
        Random random(c.setup.seed + 1);
        const Voicer voicer(voicing, VoicingProfile::KEYS());
        return waltzComp(c.timeline, c.setup, voicer, random);
      },
      [](const Chart& c) { return c.setup.timeSignature == TimeSignature{3, 4}; });
}
BENCHMARK(BM_WaltzCompJazz1460)->Unit(benchmark::kMillisecond);

void BM_BasicArrangerJazz1460(benchmark::State& state) {
  playAll(
      state,
      [](const Chart& c) { return BasicArranger(true).arrange(c.timeline, c.setup).notes; },
      anyChart);
}
BENCHMARK(BM_BasicArrangerJazz1460)->Unit(benchmark::kMillisecond);

}  // namespace
