#include "core/play/band/swing_comp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/comp_fixtures.h"

namespace pindrake::core::play::band {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const VoicingProfile& keys() { return VoicingProfile::KEYS(); }

// The first draw of a fresh generator lies in [lo, hi): it picks the figure whose
// cumulative weight share covers that range.
int64_t firstDrawIn(double lo, double hi) {
  return seedWhere([=](Random& r) {
    const double u = r.nextDouble();
    return lo <= u && u < hi;
  });
}

std::vector<Note> comp(const PlaybackTimeline& t, int32_t tempo, int64_t compSeed,
                       TimeSignature meter = {4, 4}) {
  Random voicing(1);
  const Voicer voicer(voicing, keys());
  Random random(compSeed);
  return swingComp(t, setupAt(tempo, meter), voicer, random);
}

// Notes of the strike at `at`, in voicing order.
std::vector<int32_t> pitchesAt(const std::vector<Note>& notes, double at) {
  std::vector<int32_t> out;
  for (const Note& n : notes) {
    if (n.startBeat == at) out.push_back(n.pitch);
  }
  return out;
}

std::vector<int32_t> freshSwingVoicing(const char* symbol) {
  Random r(1);
  return Voicer(r, keys()).voice(chord(symbol), std::nullopt, false, 120)->pitches;
}

TEST(SwingComp, RefusesOtherMeters) {
  const PlaybackTimeline t = timeline({bar({chordEvent(0, 3, "C7")}, {3, 4})});
  try {
    comp(t, 120, 1, {3, 4});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "swingComp is for 4/4; other meters keep heldComp");
  }
  // Only the numerator counts.
  EXPECT_NO_THROW(comp(timeline({bar({chordEvent(0, 4, "C7")}, {4, 2})}), 120, 1, {4, 2}));
}

TEST(SwingComp, EmptyTimelineGivesNothingAndDrawsNothing) {
  Random voicing(3);
  const Voicer voicer(voicing, keys());
  Random random(5);
  EXPECT_TRUE(swingComp(timeline({}), setupAt(120), voicer, random).empty());
  EXPECT_TRUE(advancedBy(random, 5, 0));
  EXPECT_TRUE(advancedBy(voicing, 3, 0));
}

TEST(SwingComp, FigureTables) {
  ASSERT_EQ(SWING_FIGURES().size(), 10u);
  ASSERT_EQ(FAST_SWING_FIGURES().size(), 9u);
  double slow = 0, fast = 0;
  for (const CompFigure& f : SWING_FIGURES()) slow += f.weight;
  for (const CompFigure& f : FAST_SWING_FIGURES()) fast += f.weight;
  EXPECT_EQ(slow, 100.0);
  EXPECT_EQ(fast, 100.0);
  EXPECT_TRUE(SWING_FIGURES().back().slots.empty());
  EXPECT_TRUE(FAST_SWING_FIGURES().back().slots.empty());
  EXPECT_THAT(SWING_FIGURES()[3].slots, ElementsAre(0, 3, 7));
  EXPECT_THAT(FAST_SWING_FIGURES()[0].slots, ElementsAre(0, 1));
}

TEST(SwingComp, SwingRatioAndTableFollowTheTempo) {
  // A first draw below 0.2 picks the first figure of either table: (0, 3) below 200
  // BPM, (0, 1) from 200 up.
  const int64_t seed = firstDrawIn(0.0, 0.2);
  const PlaybackTimeline t = timeline({bar({chordEvent(0, 4, "C7")})});
  struct Case {
    int32_t tempo;
    std::vector<double> starts;
  };
  const Case cases[] = {
      {99, {0.0, 1.0 + 2.0 / 3.0}},
      {100, {0.0, 1.69}},
      {180, {0.0, 1.69}},
      {181, {0.0, 1.0 + 2.0 / 3.0}},
      {199, {0.0, 1.0 + 2.0 / 3.0}},
      {200, {0.0, 2.0 / 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    EXPECT_THAT(starts(comp(t, c.tempo, seed)), ElementsAreArray(c.starts));
  }
}

TEST(SwingComp, FirstBarAndBarAfterSilenceAlwaysStrikeTheDownbeat) {
  // Bar 0 has nothing yet, bar 1 a chord, bar 2 no chord, bar 3 a chord again.
  const PlaybackTimeline t = timeline({
      bar({}),
      bar({chordEvent(0, 4, "C7")}),
      bar({noChordEvent(0, 4)}),
      bar({chordEvent(0, 4, "F7")}),
  });
  for (int64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<double> s = starts(comp(t, 120, seed));
    EXPECT_TRUE(std::find(s.begin(), s.end(), 4.0) != s.end());
    EXPECT_TRUE(std::find(s.begin(), s.end(), 12.0) != s.end());
    for (const double at : s) {
      EXPECT_TRUE((at >= 4.0 && at < 8.0) || at >= 12.0) << at;  // silent bars stay silent
    }
  }
  // Even the empty figure (a draw of 0.98 or more) strikes slot 0 of a fresh bar.
  EXPECT_THAT(starts(comp(timeline({bar({chordEvent(0, 4, "C7")})}), 120, firstDrawIn(0.98, 1.0))),
              ElementsAre(0.0));
}

TEST(SwingComp, ChangeOnBeatThreeWeighsSlotsThreeAndFour) {
  // With a change on beat 3 the first figure (0, 3) weighs 36 of 159.2, else 20 of 100.
  const int64_t seed = firstDrawIn(0.2, 0.226);
  const PlaybackTimeline change = timeline({bar({chordEvent(0, 2, "C7"), chordEvent(2, 2, "F7")})});
  const PlaybackTimeline held = timeline({bar({chordEvent(0, 4, "C7")})});
  const std::vector<Note> notes = comp(change, 120, seed);
  EXPECT_THAT(starts(notes), ElementsAre(0.0, 1.69));
  EXPECT_THAT(starts(comp(held, 120, seed)), ElementsAre(0.0, 3.69));  // figure (0, 7)

  // The slot-3 strike anticipates the beat-3 chord.
  Random r(1);
  const Voicer v(r, keys());
  const auto c7 = v.voice(chord("C7"), std::nullopt, false, 120);
  const auto f7 = v.voice(chord("F7"), c7, false, 120);
  EXPECT_EQ(pitchesAt(notes, 0.0), c7->pitches);
  EXPECT_EQ(pitchesAt(notes, 1.69), f7->pitches);
}

TEST(SwingComp, SlotSevenAnticipatesTheNextBar) {
  const int64_t seed = firstDrawIn(0.2, 0.36);  // figure (0, 7)
  {
    SCOPED_TRACE("next bar's chord");
    const std::vector<Note> notes =
        comp(timeline({bar({chordEvent(0, 4, "C7")}), bar({chordEvent(0, 4, "F7")})}), 120, seed);
    Random r(1);
    const Voicer v(r, keys());
    const auto c7 = v.voice(chord("C7"), std::nullopt, false, 120);
    EXPECT_EQ(pitchesAt(notes, 3.69), v.voice(chord("F7"), c7, false, 120)->pitches);
  }
  {
    SCOPED_TRACE("next bar has no chord");
    EXPECT_THAT(starts(comp(timeline({bar({chordEvent(0, 4, "C7")}), bar({noChordEvent(0, 4)})}),
                            120, seed)),
                ElementsAre(0.0));
  }
  {
    SCOPED_TRACE("last bar plays its own chord");
    const std::vector<Note> notes = comp(timeline({bar({chordEvent(0, 4, "C7")})}), 120, seed);
    EXPECT_THAT(starts(notes), ElementsAre(0.0, 3.69));
    EXPECT_EQ(pitchesAt(notes, 0.0), freshSwingVoicing("C7"));
  }
}

TEST(SwingComp, NoDownbeatAfterAnAnticipation) {
  const PlaybackTimeline t = timeline({bar({chordEvent(0, 4, "C7")}), bar({chordEvent(0, 4, "F7")}),
                                       bar({chordEvent(0, 4, "Bb7")})});
  int anticipations = 0;
  for (int64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<double> s = starts(comp(t, 120, seed));
    for (const double bar : {4.0, 8.0}) {
      if (std::find(s.begin(), s.end(), bar - 0.31) == s.end()) continue;
      ++anticipations;
      EXPECT_TRUE(std::find(s.begin(), s.end(), bar) == s.end()) << bar;
    }
  }
  EXPECT_GT(anticipations, 50);
}

TEST(SwingComp, OnlyTheFirstFourPulsesOfALongBarAreLookedAt) {
  const int64_t seed = firstDrawIn(0.2, 0.36);  // figure (0, 7)
  const std::vector<Note> notes =
      comp(timeline({bar({chordEvent(0, 8, "C7")}, {4, 4}, 8)}), 120, seed);
  EXPECT_THAT(starts(notes), ElementsAre(0.0, 3.69));
  EXPECT_DOUBLE_EQ(notes.back().durationBeats, 0.8 * (8.0 - 3.69));  // rings on, no draw
}

TEST(SwingComp, NoteLengths) {
  // Figure (0, 3) in a 2/4 bar, then (0, 3) in a 4/4 bar: strikes at 0, 1.69, 2, 3.69.
  const int64_t seed =
      seedWhere([](Random& r) { return r.nextDouble() < 0.2 && r.nextDouble() < 0.2; });
  const PlaybackTimeline t =
      timeline({bar({chordEvent(0, 2, "C7")}, {2, 4}), bar({chordEvent(0, 4, "F7")})});
  const std::vector<Note> notes = comp(t, 120, seed);
  ASSERT_THAT(starts(notes), ElementsAre(0.0, 1.69, 2.0, 3.69));
  // 0 -> 1.69 needs a draw; 1.69 -> 2 is 0.31 (short, filled); 2 -> 3.69 needs a
  // draw; the last strike has 6 - 3.69 = 2.31, another draw.
  Random probe(seed);
  probe.nextDouble();
  probe.nextDouble();
  const double u1 = probe.nextDouble(), u2 = probe.nextDouble(), u3 = probe.nextDouble();
  // Strikes on a change ring below 0.45, others below 0.15; 3.69 repeats F7.
  const auto length = [](double gap, double u, double rate = 0.45) {
    return u < rate ? 0.8 * gap : 0.3;
  };
  const auto durationAt = [&](double at) {
    for (const Note& n : notes) {
      if (n.startBeat == at) return n.durationBeats;
    }
    return -1.0;
  };
  EXPECT_EQ(durationAt(0.0), length(1.69, u1));
  EXPECT_EQ(durationAt(1.69), 2.0 - 1.69);
  EXPECT_EQ(durationAt(2.0), length(3.69 - 2.0, u2));
  EXPECT_EQ(durationAt(3.69), length(6.0 - 3.69, u3, 0.15));
  for (const Note& n : notes) {
    EXPECT_EQ(n.part, Part::PIANO);
    EXPECT_EQ(n.velocity, 80);
  }
}

TEST(SwingComp, StrikeBeforeSilenceRingsWithoutADraw) {
  // A lone downbeat strike (the empty figure) followed by two silent bars: its gap is
  // 12 pulses, so one figure draw in all.
  const int64_t seed = firstDrawIn(0.98, 1.0);
  const PlaybackTimeline t =
      timeline({bar({chordEvent(0, 4, "C7")}), bar({noChordEvent(0, 8)}, {4, 4}, 8)});
  Random voicing(1);
  const Voicer voicer(voicing, keys());
  Random random(seed);
  const std::vector<Note> notes = swingComp(t, setupAt(120), voicer, random);
  ASSERT_THAT(starts(notes), ElementsAre(0.0));
  EXPECT_DOUBLE_EQ(notes[0].durationBeats, 0.8 * 12.0);
  EXPECT_TRUE(advancedBy(random, seed, 1));
}

// A short bar inside a four-beat chart plans its slots only inside its own length:
// nothing it strikes reaches into the next bar, and the strikes keep time order.
TEST(SwingComp, ShortBarsDoNotStrikeIntoTheNextBar) {
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 2, "C7")}, {2, 4}),
      bar({chordEvent(0, 3, "F7")}, {3, 4}),
      bar({chordEvent(0, 4, "Bb7")}),
      bar({chordEvent(0, 2, "Eb7")}, {2, 4}),
      bar({chordEvent(0, 4, "Ab7")}),
  });
  const double barStarts[] = {0.0, 2.0, 5.0, 9.0, 11.0, 15.0};
  for (int64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Note> notes = comp(t, 120, seed);
    const std::vector<double> s = starts(notes);
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_LT(s[i - 1], s[i]);
    for (const double at : s) {
      // Each strike lies on a slot of the bar it sounds in.
      std::size_t b = 0;
      while (barStarts[b + 1] <= at) ++b;
      const double offset = at - barStarts[b];
      const double slots[] = {0.0, 0.69, 1.0, 1.69, 2.0, 2.69, 3.0, 3.69};
      EXPECT_TRUE(std::any_of(std::begin(slots), std::end(slots), [&](double x) {
        return std::abs(x - offset) < 1e-9;
      })) << at;
    }
    for (const Note& n : notes) EXPECT_GT(n.durationBeats, 0.0);
  }
  // The figure (0, 7) in a 2/4 bar strikes only its downbeat; in the last bar the
  // downbeat of the next bar is free.
  const std::vector<Note> notes =
      comp(timeline({bar({chordEvent(0, 2, "C7")}, {2, 4}), bar({chordEvent(0, 4, "F7")})}), 120,
           firstDrawIn(0.2, 0.36));
  EXPECT_EQ(starts(notes).front(), 0.0);
  EXPECT_TRUE(std::none_of(notes.begin(), notes.end(),
                           [](const Note& n) { return n.startBeat > 0 && n.startBeat < 2.0; }));
}

TEST(SwingComp, DrawsOneFigurePerBarWithAChordAndOneLengthPerMiddleGap) {
  const PlaybackTimeline t = chartTimeline("[C^7  A-7 |D-7 G7 |n   |E-7 A7 |D-7 G7 |C^7   Z", 2);
  for (int64_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    Random voicing(seed);
    const Voicer voicer(voicing, keys());
    Random random(seed);
    const std::vector<Note> notes = swingComp(t, setupAt(140), voicer, random);
    const std::vector<double> s = starts(notes);
    int32_t draws = 10;  // ten bars with a chord
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double gap = (i + 1 < s.size() ? s[i + 1] : 48.0) - s[i];
      if (gap >= 0.75 && gap < 3) ++draws;
    }
    EXPECT_TRUE(advancedBy(random, seed, draws));
  }
}

TEST(SwingComp, AlternateDrawComesFromTheVoicersGenerator) {
  VoicingProfile always = keys();
  always.alternateRate = 1.0;
  const PlaybackTimeline t = timeline({bar({alternateEvent(0, 4, "C7", "F7")})});
  Random voicing(2);
  const Voicer voicer(voicing, always);
  Random random(firstDrawIn(0.98, 1.0));
  const std::vector<Note> notes = swingComp(t, setupAt(120), voicer, random);
  EXPECT_EQ(pitchesAt(notes, 0.0), freshSwingVoicing("F7"));
  EXPECT_TRUE(advancedBy(voicing, 2, 1));
}

TEST(SwingComp, SameInputsSameNotes) {
  const PlaybackTimeline t = chartTimeline("[C^7  A-7 |D-7 G7 |E-7 A7 |D-7 G7 Z", 3);
  EXPECT_EQ(comp(t, 160, 11), comp(t, 160, 11));
  EXPECT_NE(comp(t, 160, 11), comp(t, 160, 12));
}

}  // namespace
}  // namespace pindrake::core::play::band
