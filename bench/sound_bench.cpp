// Rendering a realistic take note by note, as the player's scheduler does: a 32-bar
// tune played three times at 120 BPM by piano, bass and drums (a fixed list of about
// 2,400 notes standing in for the band arranger's take). The "audio_s/s" counter is
// seconds of music rendered per second of CPU time.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "core/play/arranger.h"
#include "core/play/sound/note_source.h"
#include "core/soundfont/soundfont.h"
#include "testing/band_bank.h"

namespace {

using namespace pindrake::core;
using play::Note;
using play::Part;

constexpr int32_t TEMPO = 120;
constexpr int32_t BARS = 32 * 3;
constexpr double RATE = 44100;

// Chord roots (pitch classes), two bars each: a turnaround-rich 32-bar form.
constexpr std::array<int32_t, 16> ROOTS = {2, 7, 0, 9, 2, 7, 0, 0, 5, 10, 3, 8, 2, 7, 0, 7};

std::vector<Note> fixedTake() {
  std::vector<Note> notes;
  for (int32_t bar = 0; bar < BARS; ++bar) {
    const double b = bar * 4.0;
    const int32_t root = ROOTS[static_cast<std::size_t>((bar % 32) / 2)];
    // Walking bass: four quarters around the root.
    constexpr std::array<int32_t, 4> walk = {0, 4, 7, 5};
    for (int32_t beat = 0; beat < 4; ++beat) {
      notes.push_back({Part::BASS, b + beat, 0.95, 36 + root + walk[static_cast<std::size_t>(beat)],
                       85 + (bar * 7 + beat * 5) % 16});
    }
    // Piano comp: two four-note chords, on one and on the and of two.
    constexpr std::array<int32_t, 4> voicing = {4, 10, 14, 19};
    for (double at : {0.0, 1.69}) {
      for (int32_t interval : voicing) {
        notes.push_back({Part::PIANO, b + at, at == 0 ? 0.8 : 1.4, 48 + root + interval,
                         60 + (bar * 3 + interval) % 20});
      }
    }
    // Drums: swung ride, hi-hat on two and four, feathered kick, one snare comp.
    for (double at : {0.0, 1.0, 1.69, 2.0, 3.0, 3.69}) {
      notes.push_back({Part::DRUMS, b + at, 0.2, 51, 70 + (bar + static_cast<int32_t>(at * 3)) % 20});
    }
    for (double at : {1.0, 3.0}) notes.push_back({Part::DRUMS, b + at, 0.2, 44, 60});
    for (int32_t beat = 0; beat < 4; ++beat) notes.push_back({Part::DRUMS, b + beat, 0.2, 36, 30});
    notes.push_back({Part::DRUMS, b + 0.69 + (bar % 4), 0.2, 38, 50});
    if (bar % 32 == 0) notes.push_back({Part::DRUMS, b, 1.0, 49, 90});
  }
  return notes;
}

double seconds(double pulses) { return pulses * 60.0 / TEMPO; }

void renderTake(benchmark::State& state, const play::sound::NoteSource& source) {
  const std::vector<Note> notes = fixedTake();
  for (auto _ : state) {
    for (const Note& n : notes) {
      std::vector<float> out =
          source.note(n.part, n.pitch, n.velocity, seconds(n.durationBeats), RATE, 1.0f);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["notes"] = static_cast<double>(notes.size());
  state.counters["audio_s/s"] =
      benchmark::Counter(seconds(BARS * 4.0), benchmark::Counter::kIsIterationInvariantRate);
}

// From the band bank, with the jazz kit.
void BM_RenderTakeFromBandBank(benchmark::State& state) {
  static const auto bank = std::make_shared<const soundfont::SoundFont>(
      soundfont::SoundFont::parse(pindrake::testing::bandBankBytes()));
  play::sound::NoteSource source;
  source.setSoundFont(bank);
  source.setStyle("Medium Swing");
  source.resolveKit();
  renderTake(state, source);
}
BENCHMARK(BM_RenderTakeFromBandBank)->Unit(benchmark::kMillisecond);

// Every note from the tone synthesiser, as before the bank has loaded.
void BM_RenderTakeFromTones(benchmark::State& state) {
  play::sound::NoteSource source;
  source.setStyle("Medium Swing");
  source.resolveKit();
  renderTake(state, source);
}
BENCHMARK(BM_RenderTakeFromTones)->Unit(benchmark::kMillisecond);

}  // namespace
