// Voicing real charts: chords per second when every chord of the 1,460-song jazz
// playlist is voiced in order, song by song, each song leading from its own previous
// voicing, with the keyboard profile and with the guitar profile.
#include <benchmark/benchmark.h>

#include "core/chart/ireal.h"
#include "core/play/voicer.h"
#include "testing/corpus.h"

namespace {

using namespace pindrake::core;
using namespace pindrake::core::play;

struct Song {
  std::vector<Chord> chords;  // in cell order
  int32_t tempo;
};

const std::vector<Song>& jazzSongs() {
  static const std::vector<Song> songs = [] {
    std::vector<Song> out;
    for (const IRealChart& chart :
         IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text)) {
      Song song{{}, chart.meta.tempo.value_or(0) > 0 ? *chart.meta.tempo : 120};
      for (const IRealCell& cell : chart.cells) {
        if (cell.parsed) song.chords.push_back(*cell.parsed);
      }
      out.push_back(std::move(song));
    }
    return out;
  }();
  return songs;
}

void voiceAll(benchmark::State& state, const VoicingProfile& profile) {
  const std::vector<Song>& songs = jazzSongs();
  std::size_t chords = 0;
  for (const Song& s : songs) chords += s.chords.size();
  for (auto _ : state) {
    for (std::size_t i = 0; i < songs.size(); ++i) {
      Random random(static_cast<int64_t>(i));
      const Voicer voicer(random, profile);
      std::optional<KeysVoicing> last;
      const Chord* lastChord = nullptr;
      for (const Chord& chord : songs[i].chords) {
        const bool same = lastChord && *lastChord == chord;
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

}  // namespace
