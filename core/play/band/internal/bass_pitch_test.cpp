/*
 * Checks the pitch choices, the derived chord data and the exact number of random draws behind a
 * walking bass line. Where a result depends on chance, a search first finds a seed whose opening
 * draws fall in the wanted bands; a fresh generator on that seed then runs the function, and a
 * count of its draws follows the pitch check. That count matters as much as the pitch, because one
 * draw more or less would shift the later notes of a line. The tests build their own generators
 * and states, so they can run in any order.
 */
#include "core/play/band/internal/bass_pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/chart/music.h"
#include "core/play/band/walking_bass.h"
#include "testing/arrange_fixtures.h"
#include "testing/bass_slot_fixture.h"

namespace pindrake::core::play::band::internal::bass {
namespace {

using play::testing::advancedBy;
using play::testing::chordOf;
using play::testing::seedWhere;
using Pitches = std::vector<int32_t>;

// The helpers below take this window as an argument, without a State; the State test ties it to
// the window that the constructor derives, 38 - 8 to 38 + 8.
constexpr IntRange kWindow{30, 46};  // home 38 in BASS_RANGE

// Takes classes 0 to 11 only. bitset::set checks its index, so 12 or a negative class, which the
// cast turns into a huge index, throws std::out_of_range.
PitchClassSet scaleOf(std::initializer_list<int32_t> pcs) {
  PitchClassSet s;
  for (int32_t pc : pcs) s.set(static_cast<std::size_t>(pc));
  return s;
}

TEST(PickDegree, WalksTheWeightsAndFallsToTheLastName) {
  // WALK_DEGREES beat 3 sums to 0.98: a draw above that is the last name.
  const int64_t high = seedWhere([](Random& r) { return r.nextDouble() > 0.98; });
  // The search used up its own generator, so a new one on the same seed is needed to replay the
  // draw that was found.
  Random r(high);
  EXPECT_EQ(pickDegree(r, WALK_DEGREES()[2]), "b6");
  EXPECT_TRUE(advancedBy(r, high, 1));

  struct Case {
    double lo;
    double hi;
    const DegreeList* list;
    std::string_view name;
  };
  // Each row is a band of draws that must land on one name: in the beat 2 list a draw of 0.5 gives
  // "3" and one of 0.95 gives "b2".
  const Case cases[] = {
      {0.0, 0.12, &WALK_DEGREES()[1], "R"},  {0.43, 0.63, &WALK_DEGREES()[1], "3"},
      {0.93, 1.0, &WALK_DEGREES()[1], "b2"}, {0.86, 1.0, &WALK_DEGREES()[0], "3"},
      {0.0, 1.0, &TWO_BEAT_DEGREES()[0], "R"}, {0.66, 0.84, &TWO_FEEL_DEGREES(), "R"},
      {0.945, 1.0, &WALTZ_DEGREES()[1], "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t seed = seedWhere([&c](Random& g) {
      const double u = g.nextDouble();
      // Both ends are left out, so a seed can't sit exactly on a band's edge, where rounding in
      // the summed weights could decide the name.
      return u > c.lo && u < c.hi;
    });
    Random g(seed);
    EXPECT_EQ(pickDegree(g, *c.list), c.name);
  }
}

TEST(IntervalFor, AdaptsDegreesToTheChord) {
  struct Case {
    std::string_view name;
    std::vector<int32_t> intervals;
    int32_t semitones;
  };
  // Rows with the same name fix which interval wins. For "2", a chord holding both 1 and 2 gives
  // 2; for "6", 9 wins over 8. For "4", the 6 counts as a raised fourth only beside a perfect
  // fifth: {0, 4, 6, 7, 11} gives 6, but {0, 3, 6, 10} gives 5. An unknown name such as "9" gives
  // 0.
  const Case cases[] = {
      {"R", {0, 4, 7}, 0},          {"3", {0, 4, 7, 10}, 4},     {"3", {0, 3, 7}, 3},
      {"3", {0, 5, 7, 10}, 5},      {"3", {0, 7}, 0},            {"3", {0, 2, 7}, 2},
      {"5", {0, 4, 7}, 7},          {"5", {0, 3, 6}, 6},         {"5", {0, 4, 8}, 8},
      {"5", {0, 4}, 7},             {"7", {0, 4, 7, 10}, 10},    {"7", {0, 4, 7, 11}, 11},
      {"7", {0, 3, 6, 9}, 9},       {"7", {0, 3, 6}, 6},         {"2", {0, 1, 4, 7, 10}, 1},
      {"2", {0, 1, 2, 4, 7}, 2},    {"2", {0, 4, 7}, 2},         {"4", {0, 4, 6, 7, 11}, 6},
      {"4", {0, 3, 6, 10}, 5},      {"6", {0, 4, 8}, 8},         {"6", {0, 4, 8, 9}, 9},
      {"6", {0, 4, 7}, 9},          {"b2", {0, 4, 7}, 1},        {"b6", {0, 4, 7}, 8},
      {"9", {0, 4, 7}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(c.intervals));
    IntervalSet set = 0;
    for (int32_t v : c.intervals) set |= IntervalSet{1} << v;
    EXPECT_EQ(intervalFor(c.name, set), c.semitones);
  }
}

TEST(Slot, DerivesKeyClassesAndScale) {
  const Slot minor = slotOf("C-7");
  // Stops the test here if there is no key, since the next check dereferences the optional.
  ASSERT_TRUE(minor.key);
  EXPECT_EQ(minor.key->toString(), "0-7/0");
  EXPECT_EQ(slotOf("C#7").key, slotOf("Db7").key);
  EXPECT_NE(slotOf("C7").key, slotOf("C7/E").key);
  EXPECT_NE(slotOf("C7").key, slotOf("C-7").key);

  const Slot slash = slotOf("C7/E");
  EXPECT_EQ(slash.rootPc, 0);
  EXPECT_EQ(slash.bassPc, 4);
  // The root class and the quality run together without a separator: root 0, quality "7", then the
  // bass class 4 after the slash.
  EXPECT_EQ(slash.key->toString(), "07/4");
  // Counted from the root C, not from the slash bass E.
  EXPECT_EQ(slash.intervals, (1u << 0) | (1u << 4) | (1u << 7) | (1u << 10));
  EXPECT_EQ(slash.chordPcs, scaleOf({0, 4, 7, 10}));
  EXPECT_EQ(slash.scalePcs, scaleOf({0, 2, 4, 5, 7, 9, 10}));
  // The flat ninth is looked for at bit 1, within the octave, where a lookup of "b2" or "2" can
  // find it.
  EXPECT_EQ(slotOf("C7(b9)").intervals & (1u << 1), 1u << 1);

  // Moved by a transposition: classes move, the quality stays.
  const Slot up = slotOf("Bb7/D", 0, 4, true, 3);
  // Bb is 10, and 10 + 3 = 13 wraps to 1; the bass D goes from 2 to 5.
  EXPECT_EQ(up.rootPc, 1);
  EXPECT_EQ(up.bassPc, 5);
  EXPECT_EQ(up.key->toString(), "17/5");
  // A downward move has to wrap as well: 0 - 1 becomes 11, not -1.
  EXPECT_EQ(slotOf("C7", 0, 4, true, -1).rootPc, 11);

  // An unreadable slash bass plays the root; an unreadable root is no chord at all.
  IntervalMemo memo;
  const Chord d7h{"D", "D7", "H"};
  EXPECT_EQ(Slot::of(0, 4, true, &d7h, 0, memo).bassPc, 2);
  const Chord h7{"H", "H7", std::nullopt};
  const Slot none = Slot::of(0, 4, true, &h7, 0, memo);
  EXPECT_FALSE(none.hasChord());
  EXPECT_EQ(none.intervals, 0u);
  EXPECT_EQ(none.rootPc, 0);
  EXPECT_FALSE(Slot::of(0, 4, true, nullptr, 0, memo).hasChord());
}

TEST(IntervalMemo, MatchesChordIntervals) {
  IntervalMemo memo;
  // "-7" comes twice, so the second lookup meets a quality the memo already knows and must give
  // the same set. The texts are literals, which outlive the memo's views of them.
  for (std::string_view q : {"-7", "7b9#11", "^7", "o7", "h7", "sus", "13", "-7", "7alt"}) {
    SCOPED_TRACE(q);
    IntervalSet expected = 0;
    for (int32_t v : chordIntervals(q)) expected |= IntervalSet{1} << v;
    EXPECT_EQ(memo.of(q), expected);
  }
}

TEST(BeatCount, RoundsHalvesUpAndRejectsNaN) {
  EXPECT_EQ(beatCount(Slot{0, 2.5, true, std::nullopt, 0, 0, 0, {}, {}}), 3);
  EXPECT_EQ(beatCount(Slot{1, 3.49, true, std::nullopt, 0, 0, 0, {}, {}}), 2);
  EXPECT_EQ(beatCount(Slot{0, 0.3, true, std::nullopt, 0, 0, 0, {}, {}}), 0);
  // A plain cast of a value this large to int32_t would be undefined behaviour, so the limit has
  // to be applied before the conversion.
  EXPECT_EQ(beatCount(Slot{0, 1e300, true, std::nullopt, 0, 0, 0, {}, {}}), INT32_MAX);
  EXPECT_THROW(beatCount(Slot{0, std::nan(""), true, std::nullopt, 0, 0, 0, {}, {}}), std::invalid_argument);
}

TEST(State, StartsFromTheRangeAndHome) {
  Random r(1);
  const State st(r, BASS_RANGE, 38, 0.69, 120);
  EXPECT_EQ(st.window, kWindow);
  EXPECT_EQ(st.low, 36);
  // 30 - 8 = 22 lies below the range, so the window starts at 28 while its upper end stays at 38.
  EXPECT_EQ(State(r, BASS_RANGE, 30, 0.5, 120).window, (IntRange{28, 38}));
  // 40 + 8 = 48 is past the last key, so low stops at 44.
  EXPECT_EQ(State(r, IntRange{40, 44}, 42, 0.5, 120).low, 44);
  EXPECT_THROW(State(r, IntRange{55, 28}, 38, 0.5, 120), std::invalid_argument);
}

TEST(State, AddClampsAndRemembersTheGivenPitch) {
  Random r(1);
  State st(r, BASS_RANGE, 38, 0.69, 120);
  st.add(60, 200, 1.0, 0.01);
  st.add(20, 0, 2.0, 0.5);
  EXPECT_EQ(st.notes[0], (Note{Part::BASS, 1.0, 0.05, 55, 127}));
  EXPECT_EQ(st.notes[1], (Note{Part::BASS, 2.0, 0.5, 28, 1}));
  // The note sounds at 28, but the last pitch stays 20: clamping affects the stored note, not the
  // pitch remembered for later choices.
  EXPECT_EQ(st.last, 20);
}

// Spells the octave run out as a list, so that a test can compare it with the expected pitches.
Pitches candidates(IntRange range, int32_t pc, IntRange window) {
  const Octaves c = candidatesIn(range, pc, window);
  Pitches out;
  for (int64_t i = 0; i < c.count; ++i) out.push_back(c[i]);
  return out;
}

TEST(Candidates, InRangeAndWindow) {
  EXPECT_EQ(candidates(BASS_RANGE, 4, kWindow), Pitches{40});
  EXPECT_EQ(candidates(BASS_RANGE, 7, kWindow), (Pitches{31, 43}));
  EXPECT_EQ(candidates(BASS_RANGE, 7, IntRange{50, 60}), Pitches{55});
  // The window falls in the gap between G 43 and G 55, so the run is empty although the range has
  // three Gs.
  EXPECT_EQ(candidates(BASS_RANGE, 7, IntRange{44, 54}), Pitches{});
  // A window wider than the range adds nothing: both limits apply.
  EXPECT_EQ(candidates(BASS_RANGE, 7, IntRange{0, 100}), (Pitches{31, 43, 55}));
  EXPECT_EQ(candidates(IntRange{40, 44}, 0, IntRange{0, 100}), Pitches{});
}

TEST(Candidates, NearestOfThem) {
  EXPECT_EQ(nearestCandidate(BASS_RANGE, 7, kWindow, 38), 43);  // 5 away beats 7
  EXPECT_EQ(nearestCandidate(BASS_RANGE, 7, kWindow, 37), 31);  // a tie: the lower
  EXPECT_EQ(nearestCandidate(BASS_RANGE, 4, IntRange{30, 33}, 50), 52);  // none: nearest
  const Octaves c = candidatesIn(BASS_RANGE, 7, IntRange{0, 100});
  EXPECT_EQ(nearestIndex(c, 44), 1);
  EXPECT_EQ(nearestIndex(c, 44, 1), 2);  // 55 is nearer than 31
  // Skipping the only pitch leaves nothing to choose, which callers see as -1.
  EXPECT_EQ(nearestIndex(Octaves{31, 1}, 44, 0), -1);
}

TEST(Nearest, PrefersTheLowerOnATie) {
  EXPECT_EQ(nearest(BASS_RANGE, 4, 41), 40);
  // 40 and 52 are both 6 away from 46.
  EXPECT_EQ(nearest(BASS_RANGE, 4, 46), 40);
  EXPECT_EQ(nearest(BASS_RANGE, 4, 47), 52);
  EXPECT_EQ(nearest(BASS_RANGE, 9, 0), 33);
  // A range narrower than an octave without the class gives its last key.
  EXPECT_EQ(nearest(IntRange{40, 44}, 0, 50), 44);
}

TEST(Place, WeighsThePreviousNoteAndTheTarget) {
  EXPECT_EQ(place(BASS_RANGE, 0, 50, 33), 48);            // 2 + 3 beats 14 + 0.6
  EXPECT_EQ(place(BASS_RANGE, 0, std::nullopt, 33), 36);  // target alone
  EXPECT_EQ(place(BASS_RANGE, 6, std::nullopt, 36), 30);  // 30 and 42 tie: the lowest
  EXPECT_EQ(place(IntRange{40, 44}, 0, 41, 41), 44);      // no C in range: clamped
}

TEST(BiasedPitch, DrawsOnlyWhenANeighbourExists) {
  {
    Random r(3);
    // 40 is the only E in the window, so the chance of 0.7 is never put to a draw.
    EXPECT_EQ(biasedPitch(BASS_RANGE, 4, kWindow, 41, false, r, 0.7), 40);
    EXPECT_TRUE(advancedBy(r, 3, 0));
  }
  {
    Random r(3);  // a neighbour above and chance 0: one draw, the nearest
    EXPECT_EQ(biasedPitch(BASS_RANGE, 7, kWindow, 31, false, r, 0.0), 31);
    EXPECT_TRUE(advancedBy(r, 3, 1));
  }
  {
    Random r(3);  // no neighbour below the lowest candidate: no draw
    EXPECT_EQ(biasedPitch(BASS_RANGE, 7, kWindow, 31, true, r, 1.0), 31);
    EXPECT_TRUE(advancedBy(r, 3, 0));
  }
  {
    Random r(3);
    // With chance 1 the neighbour replaces the nearest: 31 gives way to 43 above it, and in the
    // next check 43, nearest to 44, gives way to 31 below.
    EXPECT_EQ(biasedPitch(BASS_RANGE, 7, kWindow, 31, false, r, 1.0), 43);
    EXPECT_EQ(biasedPitch(BASS_RANGE, 7, kWindow, 44, true, r, 1.0), 31);
  }
  {
    Random r(3);  // no candidate in the window: the nearest in range, no draw
    EXPECT_EQ(biasedPitch(BASS_RANGE, 4, IntRange{30, 33}, 50, false, r, 1.0), 52);
    EXPECT_TRUE(advancedBy(r, 3, 0));
  }
}

TEST(Beat1, ChoosesTheSlashBassNearHomeAndHoldsARepeatedChord) {
  // G7: candidates 43 and 31 by distance from home 38.
  const int64_t farther = seedWhere([](Random& r) {
    // The first draw belongs to the first beat1 call and picks the farther candidate; the second
    // is the repeated chord's hold draw. The first call makes no hold draw, as there is no earlier
    // chord to repeat.
    return r.nextDouble() >= 0.78 && r.nextDouble() < 0.9;
  });
  {
    Random r(farther);
    State st(r, BASS_RANGE, 38, 0.69, 120);
    EXPECT_EQ(st.beat1(slotOf("G7")), 31);
    EXPECT_EQ(st.lastBeat1, 31);
    EXPECT_EQ(st.beat1(slotOf("G7")), 31);  // held with one draw, no second
    EXPECT_TRUE(advancedBy(r, farther, 2));
  }
  const int64_t drop = seedWhere([](Random& r) {
    // For a repeated chord the hold draw comes before the candidate draw, so the draws run:
    // farther candidate, no hold, nearer candidate.
    return r.nextDouble() >= 0.78 && r.nextDouble() >= 0.9 && r.nextDouble() < 0.78;
  });
  {
    Random r(drop);
    State st(r, BASS_RANGE, 38, 0.69, 120);
    EXPECT_EQ(st.beat1(slotOf("G7")), 31);
    EXPECT_EQ(st.beat1(slotOf("G7")), 43);  // not held: chosen again
    EXPECT_TRUE(advancedBy(r, drop, 3));
  }
  {
    Random r(5);  // one candidate, a new chord: no draw
    State st(r, BASS_RANGE, 38, 0.69, 120);
    EXPECT_EQ(st.beat1(slotOf("C7")), 36);
    EXPECT_EQ(st.beat1(slotOf("E7")), 40);
    // Same pitch as for E7 but a different root and quality, so this is a new chord and no hold
    // draw is made.
    EXPECT_EQ(st.beat1(slotOf("C7/E")), 40);
    EXPECT_TRUE(advancedBy(r, 5, 0));
    EXPECT_EQ(st.lastKey, slotOf("C7/E").key);
  }
  {
    Random r(5);  // no candidate in the window: the nearest to home
    State low(r, IntRange{28, 33}, 28, 0.69, 120);  // window 28..33, no D there
    // The first D at or above 28 is 38, beyond the range, so the fallback gives the last key, 33,
    // which is not a D.
    EXPECT_EQ(low.beat1(slotOf("D7")), 33);
  }
}

TEST(Beat4Pitch, LeadsIntoTheNextChord) {
  const Slot c7 = slotOf("C7");
  const Slot f7 = slotOf("F7", 4, 8);  // F: 41 nearest home in the window
  struct Case {
    double uLo, uHi, vLo, vHi;
    int32_t pitch;
  };
  // F is 41 in the window. A first draw below 0.25 steps around it, with the second draw choosing
  // 39, 43 or 40; from 0.25 up to 0.4 the bass itself is played.
  const Case cases[] = {
      {0.0, 0.25, 0.0, 0.64, 39},  {0.0, 0.25, 0.64, 0.88, 43}, {0.0, 0.25, 0.88, 1.0, 40},
      {0.25, 0.4, 0.0, 1.0, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    const int64_t seed = seedWhere([&c](Random& r) {
      const double u = r.nextDouble();
      // Drawn for the last row too, where beat4Pitch makes a single draw; that row's band of 0 to
      // 1 accepts whatever comes.
      const double v = r.nextDouble();
      return u >= c.uLo && u < c.uHi && v >= c.vLo && v < c.vHi;
    });
    Random r(seed);
    EXPECT_EQ(beat4Pitch(BASS_RANGE, c7, &f7, 38, kWindow, 38, WALK_DEGREES()[3], r), c.pitch);
    EXPECT_TRUE(advancedBy(r, seed, c.uHi == 0.25 ? 2 : 1));
  }
  // Without a next chord: a chord tone, one pickDegree draw (one candidate, no more).
  Random r(8);
  // The range spans exactly twelve keys, so each class has one pitch and biasedPitch has no
  // neighbour to draw for. The lead-in draw is left out as well when there is no next chord.
  const int32_t p = beat4Pitch(IntRange{36, 47}, c7, nullptr, 40, IntRange{36, 47}, 41,
                               WALK_DEGREES()[3], r);
  EXPECT_TRUE(p == 36 || p == 40 || p == 43 || p == 41);
  EXPECT_TRUE(advancedBy(r, 8, 1));
}

TEST(PassingTone, BetweenOrAStepAway) {
  const PitchClassSet cMajor = scaleOf({0, 2, 4, 5, 7, 9, 11});
  // The middle is 39.5; of the scale tones 38, 40 and 41 between the ends, 40 is nearest.
  EXPECT_EQ(passingTone(BASS_RANGE, 36, 43, cMajor), 40);
  EXPECT_EQ(passingTone(BASS_RANGE, 43, 36, cMajor), 40);
  EXPECT_EQ(passingTone(BASS_RANGE, 36, 41, scaleOf({2, 3})), 38);  // 38 and 39 tie
  EXPECT_EQ(passingTone(BASS_RANGE, 40, 41, scaleOf({6})), 42);     // nothing between
  // Both 41, a half step up, and 38, a whole step down, are in the scale; the step up wins.
  EXPECT_EQ(passingTone(BASS_RANGE, 40, 41, scaleOf({5, 2})), 41);
  EXPECT_EQ(passingTone(BASS_RANGE, 40, 41, scaleOf({2})), 38);
  EXPECT_EQ(passingTone(BASS_RANGE, 40, 40, scaleOf({3})), 39);
  EXPECT_EQ(passingTone(BASS_RANGE, 40, 41, scaleOf({0})), 42);  // none: from + 2
  EXPECT_EQ(passingTone(BASS_RANGE, 54, 55, scaleOf({0})), 55);  // clamped
}

TEST(Approach, StepsIntoTheTarget) {
  const PitchClassSet cMajor = scaleOf({0, 2, 4, 5, 7, 9, 11});
  // The scale lacks both 28 and 29 (classes 4 and 5). The half step below needs no scale
  // membership and comes before the steps above, though 31 and 32 are in the scale.
  EXPECT_EQ(approach(BASS_RANGE, 30, scaleOf({0, 1, 2, 3, 6, 7, 8, 9, 10, 11}), false), 29);
  // The other whole step, 38, is taken before the half step 39. The scale tone 41, a half step
  // above, is no candidate.
  EXPECT_EQ(approach(BASS_RANGE, 40, cMajor, true), 38);   // 42 is no scale tone
  EXPECT_EQ(approach(BASS_RANGE, 41, cMajor, true), 43);
  EXPECT_EQ(approach(BASS_RANGE, 41, cMajor, false), 40);  // 39 is no scale tone
  EXPECT_EQ(approach(BASS_RANGE, 28, scaleOf({6}), false), 30);  // 26 and 27 lie outside
  EXPECT_EQ(approach(BASS_RANGE, 28, cMajor, false), 28);  // none fits: 27, clamped
  // The half step below is 27, clamped back onto the target itself, so the approach may repeat the
  // target at the bottom of the range.
  EXPECT_EQ(approach(IntRange{28, 29}, 28, scaleOf({}), false), 28);
}

}  // namespace
}  // namespace pindrake::core::play::band::internal::bass
