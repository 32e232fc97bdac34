#include "core/play/voicer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/chart/ireal.h"
#include "core/chart/music.h"
#include "testing/corpus.h"

namespace pindrake::core::play {
namespace {

using ::testing::ElementsAre;
using Pitches = std::vector<int32_t>;

Chord chord(const char* text) { return IReal::parseChord(text).value(); }

KeysVoicing voicing(Pitches p) { return KeysVoicing(std::move(p)); }

VoicingProfile keysWithMaxNotes(int32_t maxNotes) {
  VoicingProfile p = VoicingProfile::KEYS();
  p.maxNotes = maxNotes;
  return p;
}

VoicingProfile keysWithReVoiceRate(double rate) {
  VoicingProfile p = VoicingProfile::KEYS();
  p.reVoiceRate = rate;
  return p;
}

// True when `r` stands where a fresh generator of `seed` stands after `doubles`
// nextDouble() draws and `booleans` nextBoolean() draws.
bool advancedBy(Random& r, int64_t seed, int doubles, int booleans = 0) {
  Random probe(seed);
  for (int i = 0; i < doubles; ++i) probe.nextDouble();
  for (int i = 0; i < booleans; ++i) probe.nextBoolean();
  return r.nextInt() == probe.nextInt() && r.nextInt() == probe.nextInt();
}

TEST(KeysVoicing, ChecksItsPitches) {
  EXPECT_EQ(voicing({52, 58}).toString(), "KeysVoicing(pitches=[52, 58])");
  try {
    voicing({});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "a voicing has at least one note");
  }
  try {
    voicing({52, 60, 60});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "pitches ascend without repeats: [52, 60, 60]");
  }
  EXPECT_THROW(voicing({60, 52}), std::invalid_argument);
}

TEST(Voicer, FirstChordsAtTempo120) {
  struct Case {
    const char* chord;
    Pitches pitches;
  };
  const Case cases[] = {
      // Top G 67 (cost 2), shell E 52 + Bb 58 (cost 0), inner C 60 (1.75), E 64 (3.75).
      {"C7", {52, 58, 60, 64, 67}},
      {"C", {52, 55, 60, 64, 67}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chord);
    Random r(1);
    const Voicer v(r, VoicingProfile::KEYS());
    const auto result = v.voice(chord(c.chord), std::nullopt, false, 120);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pitches, c.pitches);
    EXPECT_TRUE(advancedBy(r, 1, 0));  // nothing drawn
  }
}

TEST(Voicer, LeadsFromThePreviousVoicing) {
  // Target 67: A 69 (cost 4) beats G 67 (cost 4 too) by coming first as THIRD; shell
  // Eb 51 + A 57 (4.25); inner F 65 (1.0), then C 60 (3.25).
  Random r(1);
  const Voicer v(r, VoicingProfile::KEYS());
  const auto result = v.voice(chord("F7"), voicing({52, 58, 60, 64, 67}), false, 120);
  ASSERT_TRUE(result);
  EXPECT_THAT(result->pitches, ElementsAre(51, 57, 60, 65, 69));
}

TEST(Voicer, UnreadableRootGivesNothingAndDrawsNothing) {
  Random r(3);
  const Voicer v(r, VoicingProfile::KEYS());
  const Chord odd{"H", "H7", std::nullopt};
  EXPECT_EQ(v.voice(odd, voicing({52, 58, 60, 64, 67}), true, 60), std::nullopt);
  EXPECT_TRUE(advancedBy(r, 3, 0));
}

TEST(Voicer, SameChordWithoutPreviousIsVoicedAfresh) {
  Random r(4);
  const Voicer v(r, VoicingProfile::KEYS());
  EXPECT_EQ(v.voice(chord("C7"), std::nullopt, true, 120)->pitches, (Pitches{52, 58, 60, 64, 67}));
  EXPECT_TRUE(advancedBy(r, 4, 0));
}

TEST(Voicer, SameChordWithoutReVoicingComesBackUnchanged) {
  Random r(4);
  const Voicer v(r, keysWithReVoiceRate(0.0));
  const KeysVoicing last = voicing({52, 58, 60, 64, 67});
  EXPECT_EQ(v.voice(chord("C7"), last, true, 120), last);
  EXPECT_TRUE(advancedBy(r, 4, 1));  // the one re-voicing draw
}

TEST(Voicer, ReVoicingMoveOfTwoUp) {
  // Seed 4 draws 0.033 (re-voice), 0.70 (a step of 2) and true (up): target 69. The
  // top moves to C 72 (not 67, within the leap), the shell to slot B's G 55 + Bb 58,
  // nearest the moved lower note 54; inner E 64 and G 67.
  Random r(4);
  const Voicer v(r, VoicingProfile::KEYS());
  const auto result = v.voice(chord("C7"), voicing({52, 58, 60, 64, 67}), true, 120);
  ASSERT_TRUE(result);
  EXPECT_THAT(result->pitches, ElementsAre(55, 58, 64, 67, 72));
  EXPECT_TRUE(advancedBy(r, 4, 2, 1));
}

TEST(Voicer, ReVoicingMovesTopAndShellOrRepeats) {
  const KeysVoicing last = voicing({52, 58, 60, 64, 67});
  for (int64_t seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    const bool moves = probe.nextDouble() < 0.75;
    Random r(seed);
    const Voicer v(r, VoicingProfile::KEYS());
    const auto result = v.voice(chord("C7"), last, true, 120);
    ASSERT_TRUE(result);
    if (!moves) {
      EXPECT_EQ(*result, last);
      EXPECT_TRUE(advancedBy(r, seed, 1));
      continue;
    }
    const int32_t top = result->pitches.back();
    EXPECT_NE(top, 67);
    EXPECT_LE(std::abs(top - 67), 7);
    EXPECT_NE(result->pitches.front(), 52);
    EXPECT_TRUE(advancedBy(r, seed, 2, 1));
  }
}

TEST(Voicer, ThinningChanceFallsWithTempo) {
  // Seed 4's first draw is 0.033, seed 24's 0.081: below 0.045 and between 0.045 and
  // 0.09. A thinned C7 keeps its third-and-seventh shell and its top note.
  const Pitches thinned{52, 58, 67};
  const Pitches full{52, 58, 60, 64, 67};
  struct Case {
    int64_t seed;
    int32_t tempo;
    int draws;
    Pitches pitches;
  };
  const Case cases[] = {
      {24, 40, 1, thinned}, {24, 60, 1, thinned}, {24, 90, 1, full},  // rate 0.09, 0.045
      {4, 90, 1, thinned},  {4, 119, 1, full},    {4, 120, 0, full},  // no draw from 120
      {4, 200, 0, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seed) + " at " + std::to_string(c.tempo));
    Random r(c.seed);
    const Voicer v(r, VoicingProfile::KEYS());
    EXPECT_EQ(v.voice(chord("C7"), std::nullopt, false, c.tempo)->pitches, c.pitches);
    EXPECT_TRUE(advancedBy(r, c.seed, c.draws));
  }
}

TEST(Voicer, NoThinningDrawWithoutThirdAndSeventh) {
  for (const char* name : {"C", "C-", "C6"}) {
    SCOPED_TRACE(name);
    Random r(4);
    const Voicer v(r, VoicingProfile::KEYS());
    ASSERT_TRUE(v.voice(chord(name), std::nullopt, false, 50));
    // C6's sixth stands in for the seventh, so it draws.
    EXPECT_EQ(advancedBy(r, 4, 0), std::string_view(name) != "C6");
  }
}

TEST(Voicer, TritoneSoundsOnlyAsTheFifth) {
  const Pitches previousTops[] = {{60}, {52, 58, 60, 64, 67}, {53, 59, 62, 66, 71}, {50, 74}};
  for (const Pitches& prev : previousTops) {
    SCOPED_TRACE(::testing::PrintToString(prev));
    Random r(9);
    const Voicer v(r, VoicingProfile::KEYS());
    const auto result = v.voice(chord("C7#11"), voicing(prev), false, 120);
    ASSERT_TRUE(result);
    for (int32_t p : result->pitches) EXPECT_NE(p % 12, 6);
  }
  // In C7b5 the tritone is the fifth and sounds.
  Random r(9);
  const Voicer v(r, VoicingProfile::KEYS());
  const auto flatFive = v.voice(chord("C7b5"), std::nullopt, false, 120);
  EXPECT_TRUE(std::any_of(flatFive->pitches.begin(), flatFive->pitches.end(),
                          [](int32_t p) { return p % 12 == 6; }));
}

TEST(Voicer, SlashBassJoinsTheChordTones) {
  // With room for a sixth note, C over D voices its D as the ninth; plain C has none.
  Random r(1);
  const Voicer v(r, keysWithMaxNotes(6));
  EXPECT_THAT(v.voice(chord("C/D"), std::nullopt, false, 120)->pitches,
              ElementsAre(52, 55, 60, 62, 64, 67));
  EXPECT_THAT(v.voice(chord("C"), std::nullopt, false, 120)->pitches,
              ElementsAre(52, 55, 60, 64, 67));
}

TEST(Voicer, GuitarProfilesUseTheGripSearchAndDrawNothing) {
  Random r(4);
  const Voicer v(r, VoicingProfile::GUITAR());
  EXPECT_THAT(v.voice(chord("C"), std::nullopt, false, 60)->pitches, ElementsAre(52, 60, 64, 67));
  EXPECT_THAT(v.voice(chord("C7"), std::nullopt, false, 60)->pitches,
              ElementsAre(52, 60, 64, 67, 70));
  const KeysVoicing grip = voicing({58, 64, 67, 72});
  EXPECT_THAT(v.voice(chord("F7"), grip, true, 60)->pitches, ElementsAre(57, 65, 69, 72, 75));
  EXPECT_TRUE(advancedBy(r, 4, 0));
}

TEST(Voicer, GuitarRangeFallbackIsDeduplicated) {
  VoicingProfile narrow = VoicingProfile::GUITAR();
  narrow.low = 60;
  narrow.high = 64;
  Random r(4);
  const Voicer v(r, narrow);
  // The grip search falls back to 60, 60, 64; the voicing keeps each note once.
  EXPECT_THAT(v.voice(chord("C"), std::nullopt, false, 60)->pitches, ElementsAre(60, 64));
}

TEST(Voicer, NoTopNoteInANarrowWindow) {
  // A top window of one note, D 62, misses every tone of C major.
  VoicingProfile narrow = VoicingProfile::KEYS();
  narrow.topHome = narrow.topLow = narrow.topHigh = 62;
  narrow.topCreep = 0;
  Random r(4);
  const Voicer v(r, narrow);
  EXPECT_EQ(v.voice(chord("C"), std::nullopt, false, 120), std::nullopt);
  EXPECT_TRUE(v.voice(chord("D-"), std::nullopt, false, 120));
}

TEST(Voicer, SameSeedSameVoicings) {
  const char* names[] = {"C^7", "A-7", "D-7",   "G7b9", "G7b9",
                         "C6",  "Eh7", "A7alt", "D-9",  "Db7#11"};
  auto run = [&](int64_t seed) {
    Random r(seed);
    const Voicer v(r, VoicingProfile::KEYS());
    std::optional<KeysVoicing> last;
    std::vector<Pitches> out;
    std::string lastName;
    for (const char* name : names) {
      last = v.voice(chord(name), last, name == lastName, 70);
      lastName = name;
      out.push_back(last->pitches);
    }
    return out;
  };
  EXPECT_EQ(run(77), run(77));
}

// The chord's pitch classes: root plus its intervals, the slash bass, and the ninth
// that the voicer adds to seventh chords.
std::vector<int32_t> chordTones(const Chord& c) {
  std::vector<int32_t> out;
  const int32_t root = pitchClass(c.root).value();
  std::string_view quality = c.symbol;
  quality.remove_prefix(std::min(quality.size(), c.root.size()));
  for (int32_t i : chordIntervals(quality)) out.push_back((root + i) % 12);
  if (c.bass && pitchClass(*c.bass)) out.push_back(*pitchClass(*c.bass));
  out.push_back((root + 2) % 12);
  return out;
}

// Every chord of two real collections, in order, with every preset.
TEST(Voicer, CorpusChordsVoiceWithinTheProfile) {
  std::vector<std::vector<Chord>> songs;
  for (const char* file : {"blues-50.txt", "brazilian-150.txt"}) {
    for (const IRealChart& chart : IReal::parse(pindrake::testing::corpusFile(file).text)) {
      std::vector<Chord> chords;
      for (const IRealCell& cell : chart.cells) {
        if (cell.parsed()) chords.push_back(*cell.parsed());
        if (cell.alternate()) chords.push_back(*cell.alternate());
      }
      songs.push_back(std::move(chords));
    }
  }
  ASSERT_GT(songs.size(), 150u);
  for (VoicingFamily family : {VoicingFamily::KEYS, VoicingFamily::GUITAR, VoicingFamily::VIBES,
                               VoicingFamily::ORGAN, VoicingFamily::PAD}) {
    SCOPED_TRACE(toString(family));
    const VoicingProfile& p = VoicingProfile::preset(family);
    auto run = [&](int64_t seed) {
      std::vector<KeysVoicing> all;
      std::size_t foreign = 0;
      Random r(seed);
      const Voicer v(r, p);
      for (const auto& chords : songs) {
        std::optional<KeysVoicing> last;
        const Chord* lastChord = nullptr;
        for (const Chord& c : chords) {
          const bool same = lastChord && *lastChord == c;
          auto result = v.voice(c, last, same, 70);
          lastChord = &c;
          EXPECT_EQ(result.has_value(), pitchClass(c.root).has_value()) << c.toString();
          if (!result) continue;
          // Keyboard voicings sound only the chord's own tones.
          const std::vector<int32_t> tones = chordTones(c);
          for (int32_t n : result->pitches) {
            if (family != VoicingFamily::GUITAR &&
                std::find(tones.begin(), tones.end(), n % 12) == tones.end()) {
              ++foreign;
            }
          }
          all.push_back(*result);
          last = result;
        }
      }
      EXPECT_EQ(foreign, 0u);
      return all;
    };
    const std::vector<KeysVoicing> voicings = run(21);
    ASSERT_GT(voicings.size(), 5000u);
    for (const KeysVoicing& kv : voicings) {
      ASSERT_GE(kv.pitches.front(), p.low) << kv;
      ASSERT_LE(kv.pitches.back(), p.high) << kv;
      if (family == VoicingFamily::GUITAR) {
        ASSERT_LE(kv.pitches.size(), 5u) << kv;
      } else {
        ASSERT_LE(kv.pitches.size(), static_cast<std::size_t>(std::max(p.maxNotes, 4))) << kv;
        ASSERT_GE(kv.pitches.back(), p.topLow) << kv;
        ASSERT_LE(kv.pitches.back(), p.topHigh) << kv;
      }
    }
    if (family == VoicingFamily::KEYS) {
      EXPECT_EQ(run(21), voicings);  // reproducible
    }
  }
}

}  // namespace
}  // namespace pindrake::core::play
