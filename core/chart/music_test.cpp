/*
 * Checks the arithmetic from chord names to sounding notes and printed signs. Note names become
 * pitch classes, transposition shifts and respells them, a chord quality becomes semitone steps
 * above the root, and voicing combines these into a bass note and upper notes. The last test
 * covers the separate path that splits a name into text and music-font runs.
 */
#include "core/chart/music.h"

#include <gtest/gtest.h>

namespace pindrake::core {
namespace {

TEST(PitchClass, NamesAndAccidentals) {
  struct Case {
    const char* name;
    std::optional<int32_t> pc;
  };
  // Each sign moves the letter by a semitone and the result wraps at twelve: Cb is 0 - 1, giving
  // 11, and Bbb is 11 - 2, giving 9. Sharps and flats may be mixed, so C#b is back at 0. Anything
  // left after the signs rejects the whole name.
  const Case cases[] = {{"", std::nullopt}, {"C", 0},  {"Cb", 11},         {"B#", 0},
                        {"Bbb", 9},         {"C#b", 0}, {"E\u266D", 3},     {"F\u266F", 6},
                        {"Cm", std::nullopt}, {"c", std::nullopt}, {"H", std::nullopt},
                        {"N.C.", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pitchClass(c.name), c.pc);
  }
}

TEST(NoteName, AnyIntegerWithFlatsOrSharps) {
  EXPECT_EQ(noteName(-1, false), "B");
  EXPECT_EQ(noteName(14, true), "D");
  EXPECT_EQ(noteName(1, false), "C#");
  EXPECT_EQ(noteName(1, true), "Db");
  // The smallest integer has no positive counterpart in 32 bits, so the wrap must not negate it.
  // It lies 8 below a multiple of twelve, which gives 4, an E.
  EXPECT_EQ(noteName(INT32_MIN, true), "E");
}

TEST(TransposeChord, MovesRootAndBass) {
  const Transposition none{0, true};
  const Chord aSharp{"A#", "A#7", std::nullopt};
  // A shift of zero keeps the spelling: A# is not rewritten as Bb although flats are asked for.
  EXPECT_EQ(none.chord(aSharp), aSharp);
  EXPECT_EQ((Transposition{2, false}).chord(Chord{"Bb", "Bb7", "D"}), (Chord{"C", "C7", "E"}));
  EXPECT_EQ((Transposition{1, true}).chord(Chord{"A", "A-7", std::nullopt}),
            (Chord{"Bb", "Bb-7", std::nullopt}));
  // A root that is no note stays as it is while the bass still moves, here D up three semitones to
  // F.
  EXPECT_EQ((Transposition{3, true}).chord(Chord{"W", "W", "D"}), (Chord{"W", "W", "F"}));
  EXPECT_EQ((Transposition{-13, false}).chord(Chord{"C", "C", std::nullopt}).root, "B");
}

std::string joined(const std::vector<int32_t>& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + std::to_string(v[i]);
  return out;
}

TEST(ChordIntervals, Qualities) {
  // Steps are folded into one octave and sorted, so a ninth appears as 2 and a thirteenth as 9. An
  // altered fifth replaces the 7, but #11 and b13 stand beside it. For "7#9#5" the 0 4 7 10 of a
  // seventh chord gains 3 and its 7 becomes 8, giving 0 3 4 8 10.
  const std::pair<const char*, const char*> cases[] = {
      {"", "0 4 7"},           {"-", "0 3 7"},           {"o", "0 3 6"},
      {"h", "0 3 6 10"},       {"+", "0 4 8"},           {"^", "0 4 7 11"},
      {"^7", "0 4 7 11"},      {"7", "0 4 7 10"},        {"-7", "0 3 7 10"},
      {"h7", "0 3 6 10"},      {"o7", "0 3 6 9"},        {"o^7", "0 3 6 9"},
      {"6", "0 4 7 9"},        {"-6", "0 3 7 9"},        {"69", "0 2 4 7 9"},
      {"-69", "0 2 3 7 9"},    {"9", "0 2 4 7 10"},      {"-9", "0 2 3 7 10"},
      {"^9", "0 2 4 7 11"},    {"11", "0 4 5 7 10"},     {"-11", "0 3 5 7 10"},
      {"13", "0 4 7 9 10"},    {"^13", "0 4 7 9 11"},    {"-^7", "0 3 7 11"},
      {"7#9#5", "0 3 4 8 10"}, {"9b5", "0 2 4 6 10"},    {"7b9", "0 1 4 7 10"},
      {"7#9", "0 3 4 7 10"},   {"7#11", "0 4 6 7 10"},   {"7b5", "0 4 6 10"},
      {"7#5", "0 4 8 10"},     {"7b13", "0 4 7 8 10"},   {"7alt", "0 1 3 4 8 10"},
      {"7sus", "0 5 7 10"},    {"sus", "0 5 7"},         {"sus2", "0 2 7"},
      {"9sus", "0 2 5 7 10"},  {"7b9sus", "0 1 5 7 10"}, {"13sus", "0 5 7 9 10"},
      {"add9", "0 2 4 7 10"},  {"-7b5", "0 3 6 10"},     {"9#11", "0 2 4 6 7 10"},
      {"13#11", "0 4 6 7 9 10"}, {"13b9", "0 1 4 7 9 10"}, {"7b9b13", "0 1 4 7 8 10"},
      {"^7#11", "0 4 6 7 11"}, {"^7#5", "0 4 8 11"},     {"+7", "0 4 8 10"},
      {"h9", "0 2 3 6 10"},    {"-b6", "0 3 7"},         {"-#5", "0 3 8"},
      {"2", "0 4 7"},          {"5", "0 4 7"},
  };
  for (const auto& [quality, expected] : cases) {
    SCOPED_TRACE(quality);
    EXPECT_EQ(joined(chordIntervals(quality)), expected);
  }
}

TEST(Voice, BlockVoicings) {
  struct Case {
    Chord chord;
    int32_t bass;
    std::vector<int32_t> upper;
  };
  // In the seventh chords the upper notes leave out the root, which the bass already has: C7 puts
  // 55, 58 and 64 (G, Bb, E) over 48. The triads keep it. With a slash chord the bass takes the
  // written note, so Eb/G has G at 43 under the full Eb triad.
  const Case cases[] = {
      {{"C", "C7", std::nullopt}, 48, {55, 58, 64}},
      {{"F", "F", std::nullopt}, 41, {53, 57, 60}},
      {{"E", "E-7", std::nullopt}, 40, {55, 59, 62}},
      {{"Eb", "Eb", "G"}, 43, {55, 58, 63}},
      {{"A", "A7alt", std::nullopt}, 45, {53, 55, 58, 60, 61}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chord.toString());
    const auto v = voice(c.chord, Transposition::IDENTITY);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->bass, c.bass);
    EXPECT_EQ(v->upper, c.upper);
  }
  EXPECT_FALSE(voice(Chord{"N.C.", "N.C.", std::nullopt}, Transposition::IDENTITY));
}

TEST(Accidentals, SignsBecomeMusicRuns) {
  using R = std::vector<GlyphRun>;
  EXPECT_EQ(accidentals("Bb"), (R{{"B", false}, {"\u266D", true}}));
  EXPECT_EQ(accidentals("F#"), (R{{"F", false}, {"\u266F", true}}));
  EXPECT_EQ(accidentals("C"), (R{{"C", false}}));
  EXPECT_EQ(accidentals(""), R{});
  // Two signs in a row stay two runs; they are not merged into one.
  EXPECT_EQ(accidentals("Ebb"), (R{{"E", false}, {"\u266D", true}, {"\u266D", true}}));
  std::string buffer;
  R runs;
  // Flushing an empty buffer adds nothing, so a flush between neighbouring signs leaves no empty
  // text run.
  flushGlyphRun(buffer, runs);
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace pindrake::core
