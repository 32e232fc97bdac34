// Every note of the band bank's presets, as the player would ask for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/play/sound/drum_tones.h"
#include "core/play/sound/note_source.h"
#include "core/play/sound/sample_renderer.h"
#include "testing/band_bank.h"

namespace pindrake::core::play::sound {
namespace {

using soundfont::SoundFont;

std::shared_ptr<const SoundFont> bandBank() {
  static const auto bank =
      std::make_shared<const SoundFont>(SoundFont::parse(pindrake::testing::bandBankBytes()));
  return bank;
}

NoteSource bandSource(const char* style) {
  NoteSource source;
  source.setSoundFont(bandBank());
  source.setStyle(style);
  source.resolveKit();
  return source;
}

// Short notes at a low output rate keep the test fast; every zone's step, envelope and
// loop still run, and the lengths still follow the rules at any rate.
constexpr double BAND_RATE = 4000;
constexpr double SECONDS = 0.02;

// The length a note must have: the longest zone plan, at most 12 seconds, or the tone's
// (length + 0.06 seconds) when no zone plays it.
std::size_t expectedLength(const NoteSource& source, Part part, int32_t key, int32_t velocity) {
  const soundfont::Preset* preset = source.presetFor(part);
  const std::vector<soundfont::Zone> zones =
      preset ? preset->zonesFor(key, velocity) : std::vector<soundfont::Zone>{};
  if (zones.empty()) return 0;
  int64_t longest = 1;
  for (const auto& z : zones) {
    longest =
        std::max(longest, SampleRenderer::plan(z, key, velocity, SECONDS, BAND_RATE, 1).totalFrames);
  }
  return static_cast<std::size_t>(std::min<int64_t>(longest, static_cast<int64_t>(12 * BAND_RATE)));
}

struct Scan {
  bool finite = true;
  bool sounds = false;
};

// One plain pass over a buffer (these buffers run to 48,000 frames).
Scan scanOf(const std::vector<float>& out) {
  Scan scan;
  const float* v = out.data();
  for (std::size_t i = 0, n = out.size(); i < n; ++i) {
    scan.finite = scan.finite && std::isfinite(v[i]);
    scan.sounds = scan.sounds || v[i] != 0;
  }
  return scan;
}

TEST(BandNotes, EveryKeyAndVelocityOfEveryBandPresetRenders) {
  const struct {
    const char* style;
    Part part;
    int32_t bank, program;
  } presets[] = {{"Rock", Part::PIANO, 0, 0},           {"Rock", Part::BASS, 0, 32},
                 {"Medium Swing", Part::GUITAR, 0, 26}, {"Bossa Nova", Part::GUITAR, 0, 24},
                 {"Rock", Part::DRUMS, 128, 0},         {"Medium Swing", Part::DRUMS, 128, 32},
                 {"Ballad", Part::DRUMS, 128, 40}};
  for (const auto& p : presets) {
    const NoteSource source = bandSource(p.style);
    const soundfont::Preset* preset = source.presetFor(p.part);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset, bandBank()->preset(p.bank, p.program));
    for (int32_t key = 0; key < 128; ++key) {
      for (int32_t velocity : {1, 64, 127}) {
        SCOPED_TRACE(preset->name + " key " + std::to_string(key) + " velocity " +
                     std::to_string(velocity));
        const std::vector<float> out = source.note(p.part, key, velocity, SECONDS, BAND_RATE, 1);
        const Scan scan = scanOf(out);
        ASSERT_TRUE(scan.finite);
        EXPECT_TRUE(scan.sounds);
        const int32_t played = p.part == Part::DRUMS && key == 41 && p.program == 40 ? 40 : key;
        if (const std::size_t length = expectedLength(source, p.part, played, velocity)) {
          EXPECT_EQ(out.size(), length);
        } else {
          const double tone = p.part == Part::DRUMS ? *drumTone(key).length : SECONDS;
          EXPECT_EQ(out.size(), static_cast<std::size_t>(BAND_RATE * (tone + 0.06)));
        }
      }
    }
  }
}

// A piano note sustains into its long decay, so its buffer runs to the 12-second cap,
// while its sound ends with its release.
TEST(BandNotes, APianoNoteRunsToTheCapAndFallsSilentAfterItsRelease) {
  const NoteSource source = bandSource("Medium Swing");
  const std::vector<float> out = source.note(Part::PIANO, 60, 90, 0.5, 44100, 1);
  ASSERT_EQ(out.size(), 529200u);
  const soundfont::Zone zone = source.presetFor(Part::PIANO)->zonesFor(60, 90).at(0);
  const auto plan = SampleRenderer::plan(zone, 60, 90, 0.5, 44100, 1);
  const auto silentFrom = static_cast<std::ptrdiff_t>(plan.noteOff + plan.releaseFrames);
  EXPECT_TRUE(std::any_of(out.begin() + silentFrom - 100, out.begin() + silentFrom,
                          [](float v) { return v != 0; }));
  EXPECT_TRUE(std::all_of(out.begin() + silentFrom, out.end(), [](float v) { return v == 0; }));
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LT(peak, 1.0f);
}

// The sounding note is the whole note without its silent tail, for sampled and toned
// notes alike (keys outside a preset's zones fall back to the tone).
TEST(BandNotes, TheSoundingNoteIsTheNoteWithoutItsSilentTail) {
  const struct {
    const char* style;
    Part part;
    double rate, seconds;
  } cases[] = {{"Rock", Part::PIANO, 44100, 0.5},       {"Rock", Part::BASS, BAND_RATE, SECONDS},
               {"Medium Swing", Part::GUITAR, BAND_RATE, 1}, {"Bossa Nova", Part::GUITAR, BAND_RATE, 0.3},
               {"Rock", Part::DRUMS, BAND_RATE, SECONDS},    {"Ballad", Part::DRUMS, BAND_RATE, 0.2},
               {"Medium Swing", Part::DRUMS, 44100, 0.1}};
  for (const auto& c : cases) {
    const NoteSource source = bandSource(c.style);
    const NoteSource toned;  // no bank: every note is a tone
    for (int32_t key = 0; key < 128; key += 9) {
      for (const NoteSource* s : {&source, &toned}) {
        SCOPED_TRACE(std::string(c.style) + " key " + std::to_string(key));
        std::vector<float> whole = s->note(c.part, key, 100, c.seconds, c.rate, 0.9f);
        while (!whole.empty() && whole.back() == 0.0f) whole.pop_back();
        EXPECT_EQ(s->soundingNote(c.part, key, 100, c.seconds, c.rate, 0.9f), whole);
      }
    }
  }
}

}  // namespace
}  // namespace pindrake::core::play::sound
