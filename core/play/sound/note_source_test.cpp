/*
 * Checks which preset, gain and voice a note gets, using small SoundFont banks built in memory.
 * Each preset of a bank holds one constant sample level, so frame 0 of a rendered note reveals
 * both the preset and the gain applied. Where the tone should play instead, the expected buffer
 * comes from `ToneRenderer` directly or is recognised by its length. Most tests describe a band as
 * a list of specs, narrow a range in it, and build a source from it through `sourceWith`.
 */
#include "core/play/sound/note_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/play/sound/drum_tones.h"
#include "core/play/sound/sample_renderer.h"
#include "core/play/sound/tone_renderer.h"
#include "testing/sf2_writer.h"

namespace pindrake::core::play::sound {
namespace {

using soundfont::Preset;
using soundfont::Sf2File;
using soundfont::Sf2Gen;
using soundfont::Sf2Zone;
using soundfont::SoundFont;
using testing::rangeGen;

// At this rate one frame is one millisecond, so the expected sizes below read as durations.
constexpr double SOURCE_RATE = 1000;

// One preset of a fixture bank: one zone over its own looping sample of constant
// points, so the first frame of a note tells which preset played it.
struct PresetSpec {
  // The specs are written as positional lists, bank first and then program; the preset record in
  // `bankOf` takes these two the other way round.
  int32_t bank, program;
  int16_t point;
  // The defaults answer any key and velocity; tests narrow them to force a lookup to fail.
  int32_t keyLo = 0, keyHi = 127;
  int32_t velLo = 0, velHi = 127;
  int32_t sampleRate = 1000;
};

// The bank is written out as SoundFont bytes and parsed again, so the presets reach the note
// source by way of the real parser.
std::shared_ptr<const SoundFont> bankOf(const std::vector<PresetSpec>& specs) {
  Sf2File f;
  // This name is not one `bankBalance` lists, so its gains are 1 and only the trims show in the
  // results.
  f.bankName = "Band";
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const PresetSpec& s = specs[i];
    // Where this preset's points begin in the shared pool: the third spec starts at 200. It must
    // be read before the points are added.
    const auto start = static_cast<int32_t>(f.smpl.size());
    std::vector<int16_t> points(f.smpl.begin(), f.smpl.end());
    points.insert(points.end(), 100, s.point);
    f.smpl = points;
    // The loop covers the whole sample, and as its points are equal it has no audible seam. The
    // root key is 60, so key 60 plays at the recorded pitch.
    f.samples.push_back({"S", start, start + 100, start, start + 100, s.sampleRate, 60, 0, 0, 1});
    // Sample, instrument and preset are added once per round, so one index serves for the links
    // between them.
    const auto index = static_cast<int16_t>(i);
    // Generators 43 and 44 are the key and velocity ranges, 54 set to 1 loops the sample, and 53
    // names the sample. The format wants the key range first, then the velocity range, and the
    // sample last.
    f.instruments.push_back(
        {"I",
         {Sf2Zone{{rangeGen(43, s.keyLo, s.keyHi), rangeGen(44, s.velLo, s.velHi), Sf2Gen{54, 1},
                   Sf2Gen{53, index}},
                  {}}}});
    // Generator 41 links the preset's zone to its instrument.
    f.presets.push_back({"P", s.program, s.bank, 0, 0, 0, {Sf2Zone{{Sf2Gen{41, index}}, {}}}});
  }
  return std::make_shared<const SoundFont>(SoundFont::parse(testing::writeSf2(f)));
}

// A band bank with every preset the note source looks up.
std::vector<PresetSpec> fullBand() {
  // The order matters to tests that edit one entry: 0 is the piano, 1 the bass, 5 the jazz kit and
  // 6 the brush kit. The points differ, so no two presets give the same first frame at equal gain.
  return {{0, 0, 1000},   {0, 32, 2000},   {0, 24, 3000},  {0, 26, 4000},
          {128, 0, 5000}, {128, 32, 6000}, {128, 40, 7000}};
}

NoteSource sourceWith(const std::vector<PresetSpec>& specs, std::optional<std::string> style) {
  NoteSource source;
  source.setSoundFont(bankOf(specs));
  source.setStyle(std::move(style));
  // Needed after `setStyle`: the kit chosen in `setSoundFont` did not know the style yet.
  source.resolveKit();
  return source;
}

// The frame-0 value of a note played from a preset with constant `point`.
float firstFrame(int16_t point, int32_t velocity, float noteGain) {
  // Loudness goes with the square of the velocity: 100 gives about 0.62 of full, 127 gives 1.
  const double v = velocity / 127.0;
  // The casts to float are part of the expectation, since the tests compare for exact equality and
  // rounding at another step could change the last bit.
  const auto gain = static_cast<float>(1.0 * (v * v) * static_cast<double>(noteGain) * 0.6);
  return static_cast<float>(1.0 * static_cast<float>(point / 32768.0) * gain);
}

TEST(NoteSource, TheStyleChoosesTheDrumKit) {
  const struct {
    std::optional<std::string> style;
    int32_t program;
  } cases[] = {{"Medium Swing", 32}, {"Bossa Nova", 32}, {"SWING", 32},     {"Jazz Waltz", 32},
               {"Bebop", 32},        {"Slow Blues", 32}, {"Ballad", 40},    {"Jazz Ballad", 40},
               {"BALLAD Swing", 40}, {"Rock", 0},        {std::nullopt, 0}, {"", 0}};
  // The cases cover upper case, a word inside another ("Bebop"), and styles holding both kinds of
  // word, where the brush kit wins: "Jazz Ballad" gives 40, not 32.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style.value_or("(none)"));
    const NoteSource source = sourceWith(fullBand(), c.style);
    ASSERT_NE(source.kit(), nullptr);
    EXPECT_EQ(source.kit()->bank, 128);
    EXPECT_EQ(source.kit()->program, c.program);
    EXPECT_EQ(source.presetFor(Part::DRUMS), source.kit());
  }
}

TEST(NoteSource, MissingKitsFallBackToTheStandardKit) {
  const std::vector<PresetSpec> standardOnly = {{0, 0, 1000}, {128, 0, 5000}};
  for (const char* style : {"Ballad", "Medium Swing", "Rock"}) {
    SCOPED_TRACE(style);
    const NoteSource source = sourceWith(standardOnly, style);
    ASSERT_NE(source.kit(), nullptr);
    EXPECT_EQ(source.kit()->program, 0);
  }
  // The fallback goes to the standard kit only: a lone jazz kit is not lent to a rock style.
  EXPECT_EQ(sourceWith({{0, 0, 1000}, {128, 32, 6000}}, "Rock").kit(), nullptr);
  NoteSource none;
  none.setStyle("Medium Swing");
  none.resolveKit();
  EXPECT_EQ(none.kit(), nullptr);
  EXPECT_EQ(none.presetFor(Part::PIANO), nullptr);
  // A new bank chooses its kit at once; none leaves no kit behind.
  NoteSource source = sourceWith(fullBand(), "Ballad");
  // No `resolveKit` follows on purpose of the check: the setter alone must drop the kit, whose
  // bank is released here.
  source.setSoundFont(nullptr);
  EXPECT_EQ(source.kit(), nullptr);
}

TEST(NoteSource, PresetsByPartAndTheStylesGuitar) {
  const struct {
    std::optional<std::string> style;
    int32_t guitarProgram;
  } cases[] = {{"Medium Swing", 26}, {"Bossa Nova", 24}, {"Samba", 24},
               {"Gypsy Jazz", 26},   {std::nullopt, 26}, {"No Such Style", 26}};
  // An unknown style gets the same guitar as no style at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style.value_or("(none)"));
    const NoteSource source = sourceWith(fullBand(), c.style);
    EXPECT_EQ(source.presetFor(Part::PIANO)->program, 0);
    EXPECT_EQ(source.presetFor(Part::BASS)->program, 32);
    EXPECT_EQ(source.presetFor(Part::GUITAR)->program, c.guitarProgram);
  }
  // Without the nylon guitar, the jazz guitar plays; without either, no preset.
  EXPECT_EQ(sourceWith({{0, 26, 4000}}, "Bossa Nova").presetFor(Part::GUITAR)->program, 26);
  // The piano is present but does not stand in for a guitar; a null preset sends the note to the
  // tone.
  EXPECT_EQ(sourceWith({{0, 0, 1000}}, "Bossa Nova").presetFor(Part::GUITAR), nullptr);
}

TEST(NoteSource, TrimsByPartAndKit) {
  const struct {
    const char* style;
    Part part;
    int16_t point;
    float trim;
  } cases[] = {{"Rock", Part::PIANO, 1000, 1.0f},
               {"Rock", Part::BASS, 2000, 1.0f},
               {"Rock", Part::GUITAR, 4000, NoteSource::GUITAR_GAIN},
               {"Bossa Nova", Part::GUITAR, 3000, NoteSource::GUITAR_GAIN},
               {"Rock", Part::DRUMS, 5000, 1.0f},
               {"Medium Swing", Part::DRUMS, 6000, NoteSource::JAZZ_KIT_GAIN},
               {"Ballad", Part::DRUMS, 7000, NoteSource::BRUSH_KIT_GAIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " " + std::string(toString(c.part)));
    const NoteSource source = sourceWith(fullBand(), c.style);
    // Key 60 is the samples' root key and lies outside the brush kit's remap, so just velocity,
    // part volume and trim shape frame 0.
    const std::vector<float> out = source.note(c.part, 60, 100, 0.1, SOURCE_RATE, 0.5f);
    ASSERT_EQ(out.size(), 101u);
    EXPECT_EQ(out[0], firstFrame(c.point, 100, 0.5f * c.trim));
  }
  // The header writes the gains as literals; these lines tie them to their decibel values.
  EXPECT_FLOAT_EQ(NoteSource::GUITAR_GAIN, static_cast<float>(std::pow(10.0, 2.5 / 20)));
  EXPECT_FLOAT_EQ(NoteSource::JAZZ_KIT_GAIN, static_cast<float>(std::pow(10.0, 5.0 / 20)));
  EXPECT_FLOAT_EQ(NoteSource::BRUSH_KIT_GAIN, static_cast<float>(std::pow(10.0, -3.4 / 20)));
}

TEST(NoteSource, TheBrushKitPlaysKey41WithTheZonesOfKey40) {
  std::vector<PresetSpec> band = fullBand();
  // With key 40 as the only zone, a brush note at key 41 can sound from the bank only through the
  // remap.
  band[6].keyLo = band[6].keyHi = 40;  // the brush kit answers key 40 only
  band[5].keyLo = band[5].keyHi = 40;  // and so does the jazz kit
  const NoteSource brush = sourceWith(band, "Ballad");
  const std::vector<float> at41 = brush.note(Part::DRUMS, 41, 100, 0.05, SOURCE_RATE, 1);
  EXPECT_EQ(at41, brush.note(Part::DRUMS, 40, 100, 0.05, SOURCE_RATE, 1));
  // Equal buffers alone would not tell which voice played; the brush kit's own level does.
  EXPECT_EQ(at41[0], firstFrame(7000, 100, NoteSource::BRUSH_KIT_GAIN));
  // Other kits do not remap: the jazz kit has no zone for key 41, so its tone plays.
  const NoteSource jazz = sourceWith(band, "Medium Swing");
  const Tone::Recipe tom = drumTone(41);
  // The tone keeps the trim of the chosen kit although none of its zones play. Velocity 100 gives
  // a factor of about 1.063, below the cap.
  const double gain = std::min(1.3, std::pow(100 / 96.0, 1.5)) * tom.level *
                      static_cast<double>(NoteSource::JAZZ_KIT_GAIN);
  EXPECT_EQ(jazz.note(Part::DRUMS, 41, 100, 0.05, SOURCE_RATE, 1),
            ToneRenderer::sound(tom, gain, *tom.length, SOURCE_RATE));
  // The remap finds no zone at key 40 either: the tone of key 41 still plays.
  band[6].keyLo = band[6].keyHi = 50;
  // A new source is needed because the earlier one holds a bank already built from the old ranges.
  const NoteSource brushWithout40 = sourceWith(band, "Ballad");
  const double brushGain = std::min(1.3, std::pow(100 / 96.0, 1.5)) * tom.level *
                           static_cast<double>(NoteSource::BRUSH_KIT_GAIN);
  EXPECT_EQ(brushWithout40.note(Part::DRUMS, 41, 100, 0.05, SOURCE_RATE, 1),
            ToneRenderer::sound(tom, brushGain, *tom.length, SOURCE_RATE));
}

TEST(NoteSource, VelocityIsClampedBeforeTheZonesAreLookedUp) {
  std::vector<PresetSpec> band = fullBand();
  band[0].velLo = 100;  // the piano answers velocities 100 to 127 only
  const NoteSource source = sourceWith(band, "Rock");
  // Unclamped, 200 would lie above the zone's upper limit of 127 and the tone would play.
  const std::vector<float> loud = source.note(Part::PIANO, 60, 200, 0.05, SOURCE_RATE, 1);
  EXPECT_EQ(loud, source.note(Part::PIANO, 60, 127, 0.05, SOURCE_RATE, 1));
  EXPECT_EQ(loud[0], firstFrame(1000, 127, 1));
  // Velocity 0 plays as 1, which this piano does not answer: its tone plays at 1.
  EXPECT_EQ(source.note(Part::PIANO, 60, 0, 0.05, SOURCE_RATE, 1),
            source.note(Part::PIANO, 60, 1, 0.05, SOURCE_RATE, 1));
  // A negative velocity is raised to 1 as well. The 110 frames are 0.05 s and the tone's tail of
  // 0.06 s.
  EXPECT_EQ(source.note(Part::PIANO, 60, -40, 0.05, SOURCE_RATE, 1).size(), 110u);
}

TEST(NoteSource, TheToneFallback) {
  // With no bank set, `presetFor` gives null and each part goes to its tone.
  const NoteSource none;
  const struct {
    Part part;
    Tone::Recipe recipe;
    float trim;
  } pitched[] = {
      {Part::PIANO,
       Tone::harmonic(Tone::PIANO_HARMONICS, 440, Tone::PIANO_LEVEL, Tone::PIANO_DECAY), 1.0f},
      {Part::BASS, Tone::harmonic(Tone::BASS_HARMONICS, 440, Tone::BASS_LEVEL, Tone::BASS_DECAY),
       1.0f},
      {Part::GUITAR,
       Tone::harmonic(Tone::GUITAR_HARMONICS, 440, Tone::GUITAR_LEVEL, Tone::GUITAR_DECAY),
       NoteSource::GUITAR_GAIN},
  };
  for (const auto& p : pitched) {
    SCOPED_TRACE(toString(p.part));
    // Half of velocity 96 gives 0.5^1.5, about 0.354. Volume and trim are multiplied as floats
    // before widening, as `render` does, to keep the comparison exact.
    const double gain =
        std::pow(48 / 96.0, 1.5) * p.recipe.level * static_cast<double>(0.5f * p.trim);
    EXPECT_EQ(none.note(p.part, 69, 48, 0.3, SOURCE_RATE, 0.5f),
              ToneRenderer::sound(p.recipe, gain, 0.3, SOURCE_RATE));
  }
  // Loud notes are capped at 1.3 times the level.
  const Tone::Recipe piano = pitched[0].recipe;
  // Uncapped, velocity 127 would give about 1.52.
  EXPECT_EQ(none.note(Part::PIANO, 69, 127, 0.3, SOURCE_RATE, 1),
            ToneRenderer::sound(piano, 1.3 * piano.level, 0.3, SOURCE_RATE));
  // A 20-second piano note fills 20.06 seconds; a drum note lasts its recipe's length.
  EXPECT_EQ(none.note(Part::PIANO, 60, 100, 20, 44100, 1).size(), 884646u);
  // The requested 20 seconds, and the 0 seconds below, are ignored because the drum recipes bring
  // their own length.
  EXPECT_EQ(none.note(Part::DRUMS, 36, 100, 20, SOURCE_RATE, 1).size(), 360u);  // 0.3 + 0.06 s
  EXPECT_EQ(none.note(Part::DRUMS, 42, 100, 0, SOURCE_RATE, 1).size(), 160u);   // 0.1 + 0.06 s
}

TEST(NoteSource, ABankNoteIsCutToTwelveSeconds) {
  const NoteSource source = sourceWith(fullBand(), "Rock");
  // The sample loops, so its own end cannot be what stops the note: 12 s at 1000 Hz are 12000
  // frames.
  EXPECT_EQ(source.note(Part::PIANO, 60, 100, 20, SOURCE_RATE, 1).size(), 12000u);
}

TEST(NoteSource, AZoneListNeverFallsBackEvenWhenSilent) {
  std::vector<PresetSpec> band = fullBand();
  band[1].sampleRate = 0;  // the bass cannot sound
  const NoteSource source = sourceWith(band, "Rock");
  const std::vector<float> out = source.note(Part::BASS, 40, 100, 0.2, SOURCE_RATE, 1);
  // 0.2 s gives 201 frames from the sample voice; the tone would give 260, so the size already
  // shows which one ran.
  ASSERT_EQ(out.size(), 201u);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
  // Outside every zone's range the tone plays instead.
  band[1].keyHi = 30;
  // The sample rate is still 0 here, so the sound heard below cannot come from the bank.
  const NoteSource narrow = sourceWith(band, "Rock");
  const std::vector<float> tone = narrow.note(Part::BASS, 40, 100, 0.2, SOURCE_RATE, 1);
  EXPECT_EQ(tone.size(), 260u);
  EXPECT_TRUE(std::any_of(tone.begin(), tone.end(), [](float v) { return v != 0; }));
}

}  // namespace
}  // namespace pindrake::core::play::sound
