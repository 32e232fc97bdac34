/*
 * Checks the straight comp on small hand-built timelines: where it strikes, how long the notes
 * ring and how many random numbers it takes. Most tests set the off-beat rate to 1 or 0, so the
 * strike times are exact whatever the seed. The voicer and the comp have separate generators, and
 * the draw counts of each are checked on their own, because one extra or missing draw would shift
 * every later choice made from that generator.
 */
#include "core/play/band/straight_comp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/comp_fixtures.h"

namespace pindrake::core::play::band {
namespace {

using namespace test;
using ::testing::ElementsAre;

// A slot is struck when its draw is below the rate, so 1.0 takes every eligible slot and 0.0 takes
// none; both still use up the draws.
const StraightCompParams EVERY_OFF_BEAT{1.0, 0.75};
const StraightCompParams NO_OFF_BEAT{0.0, 0.75};

VoicingProfile steadyStraightKeys() {
  VoicingProfile p = VoicingProfile::KEYS();
  // At rate 0 a repeat of the same chord keeps its pitches, which the carried-chord test compares
  // note by note.
  p.reVoiceRate = 0.0;
  return p;
}

struct StraightComped {
  std::vector<Note> notes;
  int32_t compDraws;  // nextDouble() draws taken from the comp generator, or -1
};

// The comp and the number of comp draws (searched up to 64).
StraightComped comp(const PlaybackTimeline& t, const StraightCompParams& params,
            TimeSignature meter = {4, 4}, int64_t seed = 3) {
  // The voicer's seed is fixed, so two calls that differ only in `seed` differ only in the comp's
  // own draws.
  Random voicing(1);
  const Voicer voicer(voicing, VoicingProfile::KEYS());
  Random random(seed);
  StraightComped out{straightComp(t, setupAt(120, meter), voicer, random, params), -1};
  // Finds the draw count by comparing the used generator with one freshly seeded and advanced by n
  // draws. The smallest n that matches wins; with no match up to 64 the count stays -1.
  for (int32_t n = 0; n <= 64; ++n) {
    // Each try gets its own copy, so that it starts from the state the comp left behind.
    Random copy = random;
    if (advancedBy(copy, seed, n)) {
      out.compDraws = n;
      break;
    }
  }
  return out;
}

TEST(StraightComp, Presets) {
  EXPECT_EQ(StraightCompParams::straight(), (StraightCompParams{0.3, 0.75}));
  EXPECT_EQ(StraightCompParams::straightOpen(), (StraightCompParams{0.18, 0.85}));
  EXPECT_EQ(StraightCompParams::straight().toString(),
            "StraightCompParams(offBeatStrikeRate=0.3, ringShare=0.75)");
}

TEST(StraightComp, EmptyTimelineGivesNothingAndDrawsNothing) {
  const StraightComped c = comp(timeline({}), StraightCompParams::straight());
  EXPECT_TRUE(c.notes.empty());
  EXPECT_EQ(c.compDraws, 0);
}

TEST(StraightComp, OffBeatCandidatesByBarLength) {
  struct Case {
    const char* name;
    TimeSignature meter;
    std::optional<int32_t> lengthBeats;
    std::vector<double> starts;
  };
  // A slot must lie below the bar's length: 3.5 is outside a 3/4 bar, and the 6/8 bar, measured in
  // pulses, ends before 2.5. The doubled bar gains nothing, since the slots stop at 3.5 in a bar
  // of any length.
  const Case cases[] = {
      {"4/4", {4, 4}, std::nullopt, {0.0, 0.5, 1.5, 2.5, 3.5}},
      {"3/4", {3, 4}, std::nullopt, {0.0, 0.5, 1.5, 2.5}},
      {"6/8", {6, 8}, std::nullopt, {0.0, 0.5, 1.5}},
      {"doubled 4/4", {4, 4}, 8, {0.0, 0.5, 1.5, 2.5, 3.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t beats = c.lengthBeats.value_or(c.meter.beats);
    const PlaybackTimeline t =
        timeline({bar({chordEvent(0, beats, "C7")}, c.meter, c.lengthBeats)});
    const StraightComped every = comp(t, EVERY_OFF_BEAT, c.meter);
    EXPECT_EQ(starts(every.notes), c.starts);
    // One draw for each off-beat; the downbeat is a written strike and takes none.
    EXPECT_EQ(every.compDraws, static_cast<int32_t>(c.starts.size()) - 1);
    const StraightComped none = comp(t, NO_OFF_BEAT, c.meter);
    EXPECT_THAT(starts(none.notes), ElementsAre(0.0));
    EXPECT_EQ(none.compDraws, every.compDraws);  // drawn whether or not it strikes
  }
}

TEST(StraightComp, WrittenOffBeatChangeIsStruckOnce) {
  const PlaybackTimeline t =
      timeline({bar({chordEvent(0, 1.5, "C7"), chordEvent(1.5, 2.5, "F7")})});
  const StraightComped c = comp(t, EVERY_OFF_BEAT);
  EXPECT_THAT(starts(c.notes), ElementsAre(0.0, 0.5, 1.5, 2.5, 3.5));
  // The slot at 1.5 is already struck by the written F7, so it is skipped before its draw and
  // three of the four slots remain.
  EXPECT_EQ(c.compDraws, 3);  // 0.5, 2.5, 3.5
}

TEST(StraightComp, CarriedChordIsStruckOnTheDownbeatOnlyAsTheSameChord) {
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 4, "C7")}),
      bar({carriedEvent(0, 2, "C7"), carriedEvent(2, 2, "C7")}),
  });
  Random voicing(6);
  const Voicer voicer(voicing, steadyStraightKeys());
  Random random(2);
  const std::vector<Note> notes = straightComp(t, setupAt(120), voicer, random, NO_OFF_BEAT);
  // The second bar is struck at its start, 4.0, but not at 6.0, where the other carried event lies
  // two pulses into the bar.
  EXPECT_THAT(starts(notes), ElementsAre(0.0, 4.0));
  EXPECT_TRUE(advancedBy(voicing, 6, 1));  // the re-strike asked as the same chord
  // Notes come in strike order and both strikes have the same number of notes, so note i of the
  // first strike pairs with the one half the list later.
  for (std::size_t i = 0; i < notes.size() / 2; ++i) {
    EXPECT_EQ(notes[i].pitch, notes[i + notes.size() / 2].pitch);
  }
}

TEST(StraightComp, OffBeatReStrikeAsksForAFreshVoicing) {
  // With every off-beat struck and no thinning at 120 BPM, the voicer draws nothing:
  // an off-beat asks with the same-chord flag off.
  const PlaybackTimeline t = timeline({bar({chordEvent(0, 4, "C7")})});
  Random voicing(6);
  const Voicer voicer(voicing, steadyStraightKeys());
  Random random(2);
  EXPECT_EQ(starts(straightComp(t, setupAt(120), voicer, random, EVERY_OFF_BEAT)).size(), 5u);
  // Compare the carried chord above, where the same-chord flag was on and cost the voicer one
  // draw.
  EXPECT_TRUE(advancedBy(voicing, 6, 0));
}

TEST(StraightComp, NoChordStopsOffBeatsUntilTheNextChord) {
  struct Case {
    const char* name;
    std::vector<BarDraft> bars;
    std::vector<double> starts;
    int32_t draws;
  };
  // The no-chord event empties the voice lead, and a bar that ends with an empty lead offers no
  // off-beats. In the second case the lead is filled at 2.0, but 0.5 and 1.5 have no chord
  // sounding and so take no draw. An empty bar after a chord still gets its four off-beats,
  // because both the lead and the sounding chord carry over.
  const Case cases[] = {
      {"bar ending in no chord", {bar({chordEvent(0, 2, "C7"), noChordEvent(2, 2)})}, {0.0}, 0},
      {"bar starting in no chord",
       {bar({noChordEvent(0, 2), chordEvent(2, 2, "C7")})},
       {2.0, 2.5, 3.5},
       2},
      {"bar without events after a chord",
       {bar({chordEvent(0, 4, "C7")}), bar({})},
       {0.0, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5},
       8},
      {"no chord, then an empty bar",
       {bar({chordEvent(0, 2, "C7"), noChordEvent(2, 2)}), bar({})},
       {0.0},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StraightComped got = comp(timeline(c.bars), EVERY_OFF_BEAT);
    EXPECT_EQ(starts(got.notes), c.starts);
    EXPECT_EQ(got.compDraws, c.draws);
  }
}

TEST(StraightComp, NoteLengths) {
  // Strikes at 0, 0.5 (off-beat), 0.6 (written) and the end at 4.
  const PlaybackTimeline t =
      timeline({bar({chordEvent(0, 0.6, "C7"), chordEvent(0.6, 3.4, "F7")}, {4, 4})});
  const std::vector<Note> notes = comp(t, EVERY_OFF_BEAT).notes;
  // Within the bar 0.6 is struck before 0.5, so this order also depends on the final sort by time.
  ASSERT_THAT(starts(notes), ElementsAre(0.0, 0.5, 0.6, 1.5, 2.5, 3.5));
  for (const Note& n : notes) {
    EXPECT_EQ(n.velocity, 80);
    EXPECT_EQ(n.part, Part::PIANO);
    if (n.startBeat == 0.0) {
      EXPECT_EQ(n.durationBeats, 0.5 * 0.75);
    } else if (n.startBeat == 0.5) {
      // The share alone would be 0.1 * 0.75 = 0.075, so the minimum length applies.
      EXPECT_EQ(n.durationBeats, 0.15);  // 0.1 to the next strike
    } else if (n.startBeat == 3.5) {
      EXPECT_EQ(n.durationBeats, 0.5 * 0.75);  // to the end
    }
  }
  const std::vector<Note> open =
      comp(timeline({bar({chordEvent(0, 4, "C7")})}), StraightCompParams{0.0, 0.85}).notes;
  // A lone strike rings towards the timeline's end: 4 pulses * 0.85 = 3.4.
  EXPECT_EQ(open.front().durationBeats, 4.0 * 0.85);
}

TEST(StraightComp, ReStrikeRates) {
  std::vector<BarDraft> bars;
  // The chord changes in every bar, so each bar has one written strike on its downbeat and four
  // free off-beat slots.
  for (int i = 0; i < 250; ++i) bars.push_back(bar({chordEvent(0, 4, i % 2 ? "F7" : "C7")}));
  const PlaybackTimeline t = timeline(bars);
  struct Case {
    const StraightCompParams& params;
    double rate;
  };
  const Case cases[] = {{StraightCompParams::straight(), 0.3},
                        {StraightCompParams::straightOpen(), 0.18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Random voicing(1);
    const Voicer voicer(voicing, VoicingProfile::KEYS());
    Random random(8);
    const std::size_t strikes =
        starts(straightComp(t, setupAt(120), voicer, random, c.params)).size();
    // 250 bars give 250 downbeats and 250 * 4 = 1000 off-beat slots, so a rate of 0.3 should leave
    // about 550 strikes.
    const double share = static_cast<double>(strikes - 250) / 1000.0;
    // The standard deviation at 0.3 is about 0.0145, so the margin is over three times that; the
    // seeds are fixed, so the result repeats from run to run.
    EXPECT_NEAR(share, c.rate, 0.05);
  }
}

TEST(StraightComp, AlternateDrawComesFromTheVoicersGenerator) {
  VoicingProfile always = VoicingProfile::KEYS();
  always.alternateRate = 1.0;
  const PlaybackTimeline t = timeline({bar({alternateEvent(0, 4, "C7", "F7")})});
  Random voicing(2);
  const Voicer voicer(voicing, always);
  Random random(3);
  // No off-beat is struck, so the five notes all belong to the single downbeat strike.
  EXPECT_EQ(straightComp(t, setupAt(120), voicer, random, NO_OFF_BEAT).size(), 5u);
  // The choice between C7 and F7 is the one draw taken here from the voicer's generator.
  EXPECT_TRUE(advancedBy(voicing, 2, 1));
}

TEST(StraightComp, SameInputsSameNotes) {
  const PlaybackTimeline t = chartTimeline("[C^7 A-7 |D-7 G7 |n |E-7 A7 |D-7 G7 Z", 3);
  EXPECT_EQ(comp(t, StraightCompParams::straight(), {4, 4}, 4).notes,
            comp(t, StraightCompParams::straight(), {4, 4}, 4).notes);
  // Only the comp seed changes, from 4 to 5, so the difference comes from which off-beats are
  // struck.
  EXPECT_NE(comp(t, StraightCompParams::straight(), {4, 4}, 4).notes,
            comp(t, StraightCompParams::straight(), {4, 4}, 5).notes);
}

}  // namespace
}  // namespace pindrake::core::play::band
