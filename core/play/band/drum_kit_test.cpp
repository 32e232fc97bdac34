/*
 * Checks the drum part by building small timelines from bar drafts, running drumKit with a fixed
 * seed and comparing the strokes of single bars with literal lists. The flat note list goes
 * through byBar, which turns it into strokes relative to their bar, and then through sorted or
 * withKey before the comparison. Where the part depends on chance, a second generator with the
 * same seed repeats the draws, so the expected figure or the final generator state can be worked
 * out beside the real one. This ties several tests to the exact number and order of draws, not
 * just to the notes.
 */
#include "core/play/band/drum_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "testing/arrange_fixtures.h"
#include "core/play/band/internal/drum_grooves.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

using namespace testing;

// One stroke as (position in pulses from the bar start, key, velocity).
using Stroke = std::tuple<double, int32_t, int32_t>;
using Strokes = std::vector<Stroke>;

// The strokes of each bar, rounded to 1e-9 so swung positions compare as literals.
std::vector<Strokes> byBar(const std::vector<Note>& notes, const PlaybackTimeline& t) {
  // The result has one entry per bar of the timeline, so a silent bar shows up as an empty list
  // and indexes match bar numbers. A note that starts before the first bar would be dropped.
  const TimedTimeline timed = toPulses(t);
  std::vector<Strokes> out(timed.bars.size());
  for (const Note& n : notes) {
    // Searching from the last bar down gives a note to the latest bar that has already begun. When
    // a zero-beat bar shares its start with the next bar, the strokes therefore go to the later
    // one. The decrement sits in the condition because the index is unsigned and can't go below 0.
    for (std::size_t i = timed.bars.size(); i-- > 0;) {
      if (n.startBeat >= timed.bars[i].first - 1e-9) {
        // Subtracting the bar start leaves rounding noise in a position such as 1.69. Rounding to
        // a whole 1690000000 and dividing by 1e9 gives the double nearest to 1.69, which is what
        // the literal holds, so exact tuple comparison works.
        const double at = std::round((n.startBeat - timed.bars[i].first) * 1e9) / 1e9;
        out[i].emplace_back(at, n.pitch, n.velocity);
        break;
      }
    }
  }
  return out;
}

Strokes withKey(const Strokes& s, int32_t key) {
  Strokes out;
  for (const Stroke& x : s) {
    if (std::get<1>(x) == key) out.push_back(x);
  }
  return out;
}

// Makes `count` bars for each chorus, with the section letter on the first bar of each.
// swingBars(10, 2) gives 20 bars with letters at 0 and 10, so phrase positions can be checked as i
// % 10.
PlaybackTimeline swingBars(int32_t count, int32_t choruses = 1) {
  std::vector<BarDraft> bars;
  for (int32_t c = 0; c < choruses; ++c) {
    for (int32_t i = 0; i < count; ++i) {
      bars.push_back(barOf("C7", i == 0 ? "A" : nullptr, c));
    }
  }
  return timelineOfBars(std::move(bars));
}

// The rows pit the rules against each other: "Jazz Manouche" and "Samba" in 3/4 show a style word
// beating the meter, while 3/8 staying SWING shows that three beats alone do not make a waltz.
TEST(KitFeelFor, StyleWordsFirstThenTheMeter) {
  struct Case {
    std::optional<std::string> style;
    TimeSignature meter;
    KitFeel feel;
  };
  const Case cases[] = {
      {"Bossa Nova", {4, 4}, KitFeel::BOSSA},
      {" Gypsy Jazz ", {4, 4}, KitFeel::NONE},
      {"Jazz Manouche", {3, 4}, KitFeel::NONE},
      {"Samba", {3, 4}, KitFeel::SAMBA},
      {"Ballad", {4, 4}, KitFeel::BALLAD},
      {"Jazz Waltz", {4, 4}, KitFeel::WALTZ},
      {"Medium Swing", {3, 4}, KitFeel::WALTZ},
      {"Medium Swing", {3, 8}, KitFeel::SWING},
      {"BOSSA", {4, 4}, KitFeel::BOSSA},
      {std::nullopt, {4, 4}, KitFeel::SWING},
      {std::nullopt, {3, 4}, KitFeel::WALTZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.value_or("(none)"));
    EXPECT_EQ(kitFeelFor(c.style, c.meter), c.feel);
  }
}

// The swing groove of an ordinary bar at 120 BPM, without its figure.
const Strokes kSwingGroove = {
    {0, 51, 84},   {2, 51, 84},  {1, 51, 80}, {3, 51, 80}, {1.69, 51, 70}, {3.69, 51, 70},
    {0, 36, 33},   {1, 36, 33},  {2, 36, 33}, {3, 36, 33}, {1, 44, 64},    {3, 44, 64},
};

// Expected lists are written groove first and extras last, so both sides need a common order.
// Velocity is no sort key, but the comparison afterwards still checks it. Strokes equal in
// position and key keep their given order.
Strokes sorted(Strokes s) {
  std::stable_sort(s.begin(), s.end(), [](const Stroke& a, const Stroke& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  return s;
}

// Two choruses of ten bars cover each case: chorus starts at 0 and 10, fills at 7 and 17, the
// closing bar at 19 and plain bars between them.
TEST(DrumKit, SwingBarsPlayGrooveFigureFillAndCrashes) {
  const PlaybackTimeline t = swingBars(10, 2);
  Random random(7);
  const std::vector<Note> notes = drumKit(t, setupOf("Medium Swing"), random, KitFeel::SWING, false);
  EXPECT_TRUE(advancedBy(random, 7, 20));  // one draw per bar
  const std::vector<Strokes> bars = byBar(notes, t);

  // Snare figures by cumulative weight out of 100, in table order.
  const Strokes figures[] = {
      {},
      {{2.69, 38, 78}},
      {{0.69, 38, 72}, {2.69, 38, 80}},
      {{3, 38, 86}},
      {{0.69, 38, 74}},
      {{2.69, 38, 78}, {3.69, 38, 70}},
      {{0.69, 38, 72}, {2.69, 38, 78}, {3, 38, 84}},
  };
  // Each entry is the exclusive upper bound of its figure, so the weights are 20, 25, 20, 12, 10,
  // 8 and 5. A draw of 0.50 gives r = 50, passes 20 and 45, stops at 65 and picks figure 2, with
  // snare strokes at 0.69 and 2.69.
  const int32_t upTo[] = {20, 45, 65, 77, 87, 95, 100};
  Random probe(7);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(i);
    // The draw comes before the bar is classified, because drumKit spends one on each bar, even a
    // fill that uses no figure. Skipping it at bar 7 would shift the expected figures of the bars
    // after it.
    const double r = probe.nextDouble() * 100;
    if (i == 19) continue;  // the take's last bar: checked below
    Strokes expected = kSwingGroove;
    const bool chorusStart = i % 10 == 0;
    if (chorusStart) {
      // The crash takes the place of the ride stroke on the first beat, while the bass drum there
      // stays.
      std::erase_if(expected, [](const Stroke& x) { return std::get<1>(x) == 51 && std::get<0>(x) == 0; });
    }
    if (i % 10 == 7) {  // the eighth bar after the section letter
      // The fill replaces the random snare figure but leaves the groove under it whole.
      expected.insert(expected.end(), {{2.69, 38, 70}, {3, 38, 84}, {3.69, 38, 76}});
    } else {
      std::size_t k = 0;
      while (r >= upTo[k]) ++k;
      expected.insert(expected.end(), figures[k].begin(), figures[k].end());
    }
    if (chorusStart) expected.emplace_back(0, 49, 92);
    EXPECT_EQ(sorted(bars[i]), sorted(expected));
  }
  // The last bar holds only a crash over the whole bar.
  EXPECT_EQ(bars[19], (Strokes{{0, 49, 100}}));
  EXPECT_EQ(notes.back().durationBeats, 4.0);
}

// Two bars are needed because a single bar would also be the last one and get the closing crash
// instead. At equal starts the lower key sorts first, so the bass drum (36) precedes the crash
// (49). The earliest snare figure starts at 0.69 and can't come between them.
TEST(DrumKit, CrashAtAChorusStartLastsTwoBeats) {
  const PlaybackTimeline t = swingBars(2);
  Random random(1);
  const std::vector<Note> notes = drumKit(t, setupOf(std::nullopt), random, KitFeel::SWING, false);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(), (Note{Part::DRUMS, 0, 0.25, 36, 33}));
  EXPECT_EQ(notes[1], (Note{Part::DRUMS, 0, 2, 49, 92}));
}

TEST(DrumKit, SwungRideFollowsTheTempoWindow) {
  const PlaybackTimeline t = swingBars(2);
  struct Case {
    int32_t tempo;
    double at;
  };
  // Tempos 100 and 180 are the inclusive edges of the window with the fixed 1.69 offbeat; one step
  // outside, at 99 and 181, the stroke falls on the exact triplet, 1 + 2/3.
  const Case cases[] = {{100, 1.69}, {180, 1.69}, {99, 1.0 + 2.0 / 3.0}, {181, 1.0 + 2.0 / 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    Random random(3);
    const std::vector<Note> notes = drumKit(t, setupOf(std::nullopt, c.tempo), random,
                                            KitFeel::SWING, false);
    bool found = false;
    for (const Note& n : notes) {
      // Velocity 70 separates the swung ride strokes from those on the beat (84 and 80), and the
      // limit of 2 leaves out the one near 3.69. The flag keeps the test from passing when nothing
      // matches.
      if (n.pitch == 51 && n.velocity == 70 && n.startBeat < 2) {
        EXPECT_DOUBLE_EQ(n.startBeat, c.at);
        found = true;
      }
    }
    EXPECT_TRUE(found);
  }
}

// The half of the groove depends on the distance from the last section letter, not on the bar
// number. With letters at 0 and 9, bars 1, 3, 7 and 10 lie an odd distance away and play the
// second half.
TEST(DrumKit, BossaAlternatesItsTwoBarsAndRestartsAtSections) {
  std::vector<BarDraft> list;
  for (int32_t i = 0; i < 12; ++i) {
    list.push_back(barOf("C^7", i == 0 || i == 9 ? "A" : nullptr));
  }
  const PlaybackTimeline t = timelineOfBars(std::move(list));
  Random random(5);
  const std::vector<Strokes> bars =
      byBar(drumKit(t, setupOf("Bossa Nova"), random, KitFeel::BOSSA, false), t);
  const Strokes second = {
      {0, 51, 72},   {1, 51, 72},   {2, 51, 72}, {3, 51, 72}, {0.5, 51, 58}, {1.5, 51, 58},
      {2.5, 51, 58}, {3.5, 51, 58}, {0, 36, 64}, {1.5, 36, 64}, {2, 36, 64},  {3.5, 36, 64},
      {1, 37, 92},   {2.5, 37, 92}, {1, 44, 56}, {3, 44, 56},
  };
  EXPECT_EQ(sorted(bars[1]), sorted(second));
  EXPECT_EQ(sorted(bars[3]), sorted(second));
  EXPECT_EQ(sorted(bars[2]), sorted(bars[4]));
  // Without this check, a groove that repeated one and the same bar would satisfy the equalities
  // above.
  EXPECT_NE(sorted(bars[2]), sorted(second));
  // Bar 7 after the section is the fill: the second half without its last two ride
  // strokes, with the low tom on beats 3 and 3.5.
  Strokes fill;
  for (const Stroke& s : second) {
    if (!(std::get<1>(s) == 51 && std::get<0>(s) >= 3)) fill.push_back(s);
  }
  fill.insert(fill.end(), {{3, 45, 70}, {3.5, 45, 70}});
  EXPECT_EQ(sorted(bars[7]), sorted(fill));
  // A section letter at bar 9 restarts the groove: bar 10 plays the second half again.
  EXPECT_EQ(sorted(bars[10]), sorted(second));
  // Bar 9 has an odd number yet plays the first half, since its letter restarts the count. The
  // reference is bar 2 because bar 0 also carries the chorus crash; a section letter inside a
  // chorus adds none.
  EXPECT_EQ(sorted(bars[9]), sorted(bars[2]));
  // The last bar: the closing crash and a bass drum.
  EXPECT_EQ(sorted(bars[11]), sorted(Strokes{{0, 49, 92}, {0, 36, 72}}));
}

TEST(DrumKit, SambaInTwoFourSplitsItsGrooveOverTwoBars) {
  const TimeSignature twoFour{2, 4};
  std::vector<BarDraft> list;
  for (int32_t i = 0; i < 10; ++i) {
    list.push_back(barOf(twoFour, 2, {chordEvent(0, 2, "C")},
                         i == 0 ? "A" : nullptr));
  }
  const PlaybackTimeline t = timelineOfBars(std::move(list));
  Random random(2);
  const std::vector<Strokes> bars =
      byBar(drumKit(t, setupOf("Samba", 120, twoFour), random, KitFeel::SAMBA, false), t);
  // Both halves of the samba groove hold the same strokes.
  const Strokes half = {{1, 36, 92},    {0, 45, 42},    {0, 70, 48},    {1, 70, 48},
                        {0.25, 70, 34}, {0.75, 70, 34}, {1.25, 70, 34}, {1.75, 70, 34},
                        {0.5, 70, 34},  {1.5, 70, 34},  {0, 76, 58},    {1.5, 76, 58},
                        {0.75, 76, 72}};
  EXPECT_EQ(sorted(bars[1]), sorted(half));
  EXPECT_EQ(sorted(bars[6]), sorted(half));
  Strokes crashed = half;
  // Here the crash is added without removing anything, as this groove has no ride stroke for it to
  // replace.
  crashed.emplace_back(0, 49, 100);
  EXPECT_EQ(sorted(bars[0]), sorted(crashed));
  // Bar 7 is the fill and plays the groove's second half (beats 2 to 4): from groove
  // beat 3 on, the maracas and wood block give way to the toms.
  Strokes fill;
  for (const Stroke& x : half) {
    const int32_t key = std::get<1>(x);
    // The bar starts at groove beat 2, so groove beat 3 is position 1 within it. Five strokes go
    // (four of key 70, one of key 76) and four tom strokes come in, while the bass drum at 1
    // stays.
    if (!((key == 70 || key == 76) && std::get<0>(x) >= 1)) fill.push_back(x);
  }
  fill.insert(fill.end(), {{1, 48, 70}, {1.25, 48, 70}, {1.5, 45, 80}, {1.75, 45, 80}});
  EXPECT_EQ(sorted(bars[7]), sorted(fill));
  EXPECT_EQ(sorted(bars[9]), sorted(Strokes{{0, 49, 108}, {0, 36, 92}}));
}

// Each timeline has three bars so that the middle one is neither a chorus start nor the last bar
// and shows the bare groove.
TEST(DrumKit, BalladGrooveFollowsTheBarsBeats) {
  const TimeSignature fiveFour{5, 4};
  const PlaybackTimeline t = timelineOfBars({barOf(fiveFour, 5, {chordEvent(0, 5, "C")}),
                                             barOf(fiveFour, 5, {chordEvent(0, 5, "C")}),
                                             barOf(fiveFour, 5, {chordEvent(0, 5, "C")})});
  Random random(4);
  const std::vector<Strokes> bars =
      byBar(drumKit(t, setupOf("Ballad", 70, fiveFour), random, KitFeel::BALLAD, false), t);
  // The strokes of key 41 alternate 72 and 66 for as many beats as the bar has, so a fifth beat
  // gets 72 again. Key 44 falls on positions 1 and 3 and leaves the extra beat alone.
  EXPECT_EQ(withKey(bars[1], 41),
            (Strokes{{0, 41, 72}, {1, 41, 66}, {2, 41, 72}, {3, 41, 66}, {4, 41, 72}}));
  EXPECT_EQ(withKey(bars[1], 44), (Strokes{{1, 44, 50}, {3, 44, 50}}));
  EXPECT_EQ(withKey(bars[1], 36).size(), 5u);
  EXPECT_EQ(bars[2], (Strokes{{0, 49, 68}}));

  // In 6/8 the ballad plays the compound pulse groove: ride and bass drum twice a bar.
  const TimeSignature sixEight{6, 8};
  const PlaybackTimeline compound = timelineOfBars(
      {barOf(sixEight, 6, {chordEvent(0, 6, "C")}), barOf(sixEight, 6, {chordEvent(0, 6, "C")}),
       barOf(sixEight, 6, {chordEvent(0, 6, "C")})});
  Random r2(4);
  const std::vector<Strokes> six = byBar(
      drumKit(compound, setupOf("Ballad", 70, sixEight), r2, KitFeel::BALLAD, false), compound);
  EXPECT_EQ(sorted(six[1]), sorted(Strokes{{0, 51, 80}, {1, 51, 80}, {0, 36, 33}, {1, 36, 33}}));
  // Six eighths make two pulses, so positions are 0 and 1. In the first bar the crash again stands
  // in for the ride at 0.
  EXPECT_EQ(sorted(six[0]), sorted(Strokes{{1, 51, 80}, {0, 36, 33}, {1, 36, 33}, {0, 49, 88}}));
}

TEST(DrumKit, NoChordBarsKeepOnlyTheirNoChordKeysQuieter) {
  const TimeSignature fourFour{4, 4};
  const PlaybackTimeline samba = timelineOfBars({barOf(fourFour, 4, {noChordEvent(0, 4)}),
                                                 barOf(fourFour, 4, {noChordEvent(0, 4)}),
                                                 barOf("C")});
  Random random(9);
  const std::vector<Strokes> bars =
      byBar(drumKit(samba, setupOf("Samba"), random, KitFeel::SAMBA, false), samba);
  // Bar 1 is examined because bar 0 is a chorus start and bar 2 the last bar, each with its own
  // rule.
  for (const Stroke& s : bars[1]) {
    EXPECT_TRUE(std::get<1>(s) == 70 || std::get<1>(s) == 76);
  }
  // 48 x 0.45 = 21.6, 34 x 0.45 = 15.3, 58 x 0.45 = 26.1, 72 x 0.45 = 32.4.
  EXPECT_EQ(sorted(withKey(bars[1], 76)),
            sorted(Strokes{{0, 76, 26}, {1.5, 76, 26}, {2, 76, 26}, {3.5, 76, 26},
                           {0.75, 76, 32}, {2.75, 76, 32}}));
  EXPECT_EQ(withKey(bars[1], 70).size(), 4u + 8u + 4u);
  // The scaled velocity is rounded to the nearest whole number: 21.6 becomes 22 here, while 26.1
  // and 32.4 above become 26 and 32.
  EXPECT_EQ(withKey(bars[1], 70).front(), (Stroke{0, 70, 22}));
  // Its chorus crash is no maraca: gone with the rest.
  EXPECT_EQ(withKey(bars[0], 49), Strokes{});

  const PlaybackTimeline swing = timelineOfBars(
      {barOf(fourFour, 4, {noChordEvent(0, 4)}), barOf(fourFour, 4, {noChordEvent(0, 4)}),
       barOf("C7")});
  Random r2(9);
  const std::vector<Strokes> silent =
      byBar(drumKit(swing, setupOf(std::nullopt), r2, KitFeel::SWING, false), swing);
  // The swing groove has no keys that may sound under a no-chord mark, so these bars fall silent
  // instead of just getting quieter.
  EXPECT_TRUE(silent[0].empty());
  EXPECT_TRUE(silent[1].empty());
  EXPECT_EQ(silent[2], (Strokes{{0, 49, 100}}));  // the last bar ignores the no-chord rule
}

TEST(DrumKit, StrokesPlayUnderTheChordSoundingAtTheirPosition) {
  // A bar that turns to "n" on beat 3: the swing groove stops there.
  const PlaybackTimeline t = timelineOfBars(
      {barOf(TimeSignature::DEFAULT, 4, {chordEvent(0, 2, "C7"), noChordEvent(2, 2)}),
       barOf("C7")});
  Random random(1);
  const std::vector<Strokes> bars =
      byBar(drumKit(t, setupOf(std::nullopt), random, KitFeel::SWING, false), t);
  for (const Stroke& s : bars[0]) EXPECT_LT(std::get<0>(s), 2.0);
  // The no-chord rule is applied stroke by stroke: of the bass drum's four strokes, those at 0 and
  // 1 sound under C7 and those at 2 and 3 are dropped.
  EXPECT_EQ(withKey(bars[0], 36), (Strokes{{0, 36, 33}, {1, 36, 33}}));
}

// Both runs share a seed, and the figures are drawn before the velocity offsets. The two takes
// therefore hold the same strokes and can be compared index by index. The upper bound of nextInt
// is exclusive, so offsets run from -6 to 6.
TEST(DrumKit, HumanizingDrawsOncePerNoteAndStaysWithinSix) {
  const PlaybackTimeline t = swingBars(6);
  Random plain(11);
  const std::vector<Note> base = drumKit(t, setupOf(std::nullopt), plain, KitFeel::SWING, false);
  Random human(11);
  const std::vector<Note> moved = drumKit(t, setupOf(std::nullopt), human, KitFeel::SWING, true);
  ASSERT_EQ(base.size(), moved.size());
  bool changed = false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    EXPECT_EQ(moved[i].startBeat, base[i].startBeat);
    EXPECT_EQ(moved[i].pitch, base[i].pitch);
    EXPECT_LE(std::abs(moved[i].velocity - base[i].velocity), 6);
    changed |= moved[i].velocity != base[i].velocity;
  }
  EXPECT_TRUE(changed);
  Random probe(11);
  // Replays the draws in the order drumKit makes them, all bars first and then all notes. Equal
  // next values show that neither kind was drawn too often or too rarely.
  for (std::size_t i = 0; i < t.bars.size(); ++i) probe.nextDouble();
  for (std::size_t i = 0; i < base.size(); ++i) probe.nextInt(-6, 7);
  EXPECT_EQ(human.nextLong(), probe.nextLong());
}

TEST(DrumKit, NothingForNoneOrNoBarsAndNoFailureOnZeroBeatBars) {
  const PlaybackTimeline t = swingBars(4);
  Random random(1);
  EXPECT_TRUE(drumKit(t, setupOf("Gypsy Jazz"), random, KitFeel::NONE, true).empty());
  EXPECT_TRUE(drumKit(timelineOfBars({}), setupOf(std::nullopt), random, KitFeel::SWING, true)
                  .empty());
  // Both early exits must leave the generator untouched, or whatever shares it afterwards would
  // play differently.
  EXPECT_TRUE(advancedBy(random, 1, 0));

  const TimeSignature zero{0, 4};
  const PlaybackTimeline withZero =
      timelineOfBars({barOf("C7"), barOf(zero, 0, {}), barOf("C7"), barOf("C7")});
  Random r2(1);
  const std::vector<Note> notes =
      drumKit(withZero, setupOf(std::nullopt), r2, KitFeel::SWING, false);
  EXPECT_TRUE(advancedBy(r2, 1, 4));
  const std::vector<Strokes> bars = byBar(notes, withZero);
  // The zero-beat bar and bar 2 start at the same pulse, so byBar files strokes from either under
  // bar 2. Anything the empty bar played would push the count above six.
  EXPECT_EQ(withKey(bars[2], 51).size(), 6u);  // one bar's ride, nothing doubled
  EXPECT_EQ(bars[3], (Strokes{{0, 49, 100}}));
}

// The sums add up groups of strokes, and the bossa and samba tables span two 4/4 bars and one: the
// 26 samba strokes are two halves of 13. The pulse groove has two strokes per pulse, so 7/8 gives
// 14, 9/8 groups into three pulses for 6, and 3/8 keeps three pulses of its own.
TEST(DrumGrooves, TablesHoldTheirStrokes) {
  EXPECT_EQ(internal::SWING_KIT().groove.size(), 12u);
  EXPECT_EQ(internal::WALTZ_KIT().groove.size(), 8u);
  EXPECT_EQ(internal::BOSSA_KIT().groove.size(), 8u + 8u + 8u + 5u + 4u);
  EXPECT_EQ(internal::SAMBA_KIT().groove.size(), 2u + 2u + 4u + 8u + 4u + 4u + 2u);
  EXPECT_EQ(internal::balladKit(2).figures[1].hits.front().beat, 1.0);
  EXPECT_EQ(internal::balladKit(3).figures[1].hits.front().beat, 2.0);
  EXPECT_EQ(internal::pulseKit(7, 8).groove.size(), 14u);
  EXPECT_EQ(internal::pulseKit(9, 8).groove.size(), 6u);
  EXPECT_EQ(internal::pulseKit(3, 8).groove.size(), 6u);
}

// Every feel over real charts in every meter: notes inside the timeline, sorted, with
// valid velocities; the same seed gives the same notes.
TEST(DrumKit, CorpusChartsInEveryFeel) {
  std::set<std::string> meters;
  for (const CorpusChart& c : corpusSample()) {
    const double total = toPulses(c.timeline).totalSec;
    for (const TimelineBar& b : c.timeline.bars) meters.insert(b.timeSignature().toString());
    for (KitFeel feel : {KitFeel::SWING, KitFeel::BALLAD, KitFeel::BOSSA, KitFeel::SAMBA,
                         KitFeel::WALTZ}) {
      SCOPED_TRACE(c.chart.meta.title + " " + std::string(toString(feel)));
      const ArrangeSetup setup = setupFor(c.chart);
      Random a(42);
      const std::vector<Note> notes = drumKit(c.timeline, setup, a, feel, true);
      EXPECT_FALSE(notes.empty());
      expectWellFormed(notes, total);
      for (const Note& n : notes) EXPECT_EQ(n.part, Part::DRUMS);
      // A fresh generator is needed because the first has already moved on; only the same starting
      // state must give the same notes.
      Random b(42);
      EXPECT_EQ(drumKit(c.timeline, setup, b, feel, true), notes);
    }
  }
  // Pins the meters the sample covers, so that losing one from the charts fails here instead of
  // quietly narrowing the test. The set orders them as text, which puts "12/8" first.
  EXPECT_EQ(meters, (std::set<std::string>{"12/8", "2/2", "2/4", "3/4", "4/4", "5/4", "6/4",
                                           "6/8", "7/4", "9/8"}));
}

}  // namespace
}  // namespace pindrake::core::play::band
