#include "core/play/band/waltz_comp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "core/chart/music.h"
#include "testing/arrange_fixtures.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

using namespace testing;

const TimeSignature kWaltz{3, 4};

BarDraft waltzBar(std::string_view chord) {
  return barOf(kWaltz, 3, {chordEvent(0, 3, chord)});
}

struct WaltzComped {
  std::vector<Note> notes;
  std::vector<double> strikes;  // distinct starts, in order
};

// Comps `t` at `tempo` with a keyboard voicer on `seed + 1` and the comp generator
// on `seed`.
WaltzComped comp(const PlaybackTimeline& t, int64_t seed, int32_t tempo = 120,
            const VoicingProfile& profile = VoicingProfile::KEYS()) {
  Random voicing(seed + 1);
  Random random(seed);
  const Voicer voicer(voicing, profile);
  WaltzComped out{waltzComp(t, setupOf("Jazz Waltz", tempo, kWaltz), voicer, random), {}};
  for (const Note& n : out.notes) {
    if (out.strikes.empty() || out.strikes.back() != n.startBeat) out.strikes.push_back(n.startBeat);
  }
  return out;
}

// The figure rows of the table as slot lists, and their weights.
const std::vector<std::vector<int32_t>> kFigures = {{0, 3}, {0, 5}, {1, 4}, {0, 2},   {3},
                                                    {0},    {0, 1, 5}, {2, 5}, {}};
const double kWeights[] = {22, 16, 10, 10, 10, 10, 8, 8, 3};

// The row a draw u picks among `rows` (indices into the table), each weight scaled by
// `boost` when the row holds slot 1 or 2.
std::size_t rowFor(double u, const std::vector<std::size_t>& rows, double boost = 1.0) {
  auto weight = [boost](std::size_t r) {
    const auto& f = kFigures[r];
    const bool favoured = std::count(f.begin(), f.end(), 1) || std::count(f.begin(), f.end(), 2);
    return favoured ? kWeights[r] * boost : kWeights[r];
  };
  double total = 0;
  for (std::size_t r : rows) total += weight(r);
  double target = total * u;
  for (std::size_t r : rows) {
    target -= weight(r);
    if (target <= 0) return r;
  }
  return rows.back();
}

const std::vector<std::size_t> kAllRows = {0, 1, 2, 3, 4, 5, 6, 7, 8};

double slotTime(int32_t e, double swing = 0.69) { return e / 2 + (e % 2 ? swing : 0.0); }

TEST(WaltzComp, RefusesOtherMetersAndAcceptsThreeEight) {
  const PlaybackTimeline t = timelineOfBars({waltzBar("C")});
  Random v(1);
  Random r(1);
  const Voicer voicer(v, VoicingProfile::KEYS());
  try {
    waltzComp(t, setupOf(std::nullopt, 120, TimeSignature{4, 4}), voicer, r);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "waltzComp is for 3/4");
  }
  EXPECT_TRUE(advancedBy(r, 1, 0));
  EXPECT_NO_THROW(waltzComp(t, setupOf(std::nullopt, 120, TimeSignature{3, 8}), voicer, r));
}

TEST(WaltzComp, NoBarsNoNotesNoDraws) {
  Random v(1);
  Random r(2);
  const Voicer voicer(v, VoicingProfile::KEYS());
  EXPECT_TRUE(waltzComp(timelineOfBars({}), setupOf(std::nullopt, 120, kWaltz), voicer, r).empty());
  EXPECT_TRUE(advancedBy(r, 2, 0));
  EXPECT_TRUE(advancedBy(v, 1, 0));
}

TEST(WaltzComp, FirstBarAndBarAfterSilenceStrikeTheirDownbeat) {
  const PlaybackTimeline t = timelineOfBars(
      {waltzBar("C"), barOf(kWaltz, 3, {noChordEvent(0, 3)}), waltzBar("F")});
  // Draws: bar 0's figure, bar 2's figure (the silent bar draws nothing), then lengths.
  for (int64_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    const std::size_t first = rowFor(probe.nextDouble(), kAllRows);
    const std::size_t third = rowFor(probe.nextDouble(), kAllRows);
    std::set<double> expected = {0.0, 6.0};
    for (int32_t e : kFigures[first]) {
      if (e != 5) expected.insert(slotTime(e));  // slot 5 would push into the silent bar
    }
    for (int32_t e : kFigures[third]) expected.insert(6 + slotTime(e));
    const WaltzComped c = comp(t, seed);
    EXPECT_EQ(std::set<double>(c.strikes.begin(), c.strikes.end()), expected);
    for (const Note& n : c.notes) EXPECT_EQ(n.velocity, 80);
  }
  // The rest figure on the first bar: beat 1 alone.
  const int64_t rest = seedWhere([](Random& r) { return r.nextDouble() > 94.5 / 97; });
  EXPECT_EQ(comp(timelineOfBars({waltzBar("C")}), rest).strikes, std::vector<double>{0.0});
}

TEST(WaltzComp, SlotFivePushesTheNextChord) {
  const PlaybackTimeline t = timelineOfBars({waltzBar("C^7"), waltzBar("F7"), waltzBar("F7")});
  const std::set<int32_t> f7 = {5, 9, 0, 3, 7, 2};  // with the ninth and thirteenth
  int32_t pushes = 0;
  for (int64_t seed = 0; seed < 60; ++seed) {
    Random probe(seed);
    const std::size_t first = rowFor(probe.nextDouble(), kAllRows);
    const auto& slots = kFigures[first];
    if (std::find(slots.begin(), slots.end(), 5) == slots.end()) continue;
    SCOPED_TRACE(seed);
    ++pushes;
    // The next bar draws among the figures without slot 0 and is not forced down.
    const std::size_t second = rowFor(probe.nextDouble(), {2, 4, 7, 8});
    const WaltzComped c = comp(t, seed);
    std::set<double> bar1;
    for (double s : c.strikes) {
      if (s >= 3 && s < 6) bar1.insert(s);
    }
    std::set<double> expected;
    for (int32_t e : kFigures[second]) expected.insert(3 + slotTime(e));
    EXPECT_EQ(bar1, expected);
    // The push at 2.69 sounds F7.
    bool pushed = false;
    for (const Note& n : c.notes) {
      if (n.startBeat != 2.69) continue;
      pushed = true;
      EXPECT_TRUE(f7.count(n.pitch % 12)) << n.pitch;
    }
    EXPECT_TRUE(pushed);
  }
  EXPECT_GT(pushes, 5);
}

TEST(WaltzComp, NoPushIntoANoChordBarAndTheLastBarKeepsItsChord) {
  const PlaybackTimeline t = timelineOfBars(
      {waltzBar("C^7"), barOf(kWaltz, 3, {noChordEvent(0, 3)}), waltzBar("Bb7")});
  const std::set<int32_t> bb7 = {10, 2, 5, 8, 0, 7};  // with the ninth and thirteenth
  for (int64_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    const WaltzComped c = comp(t, seed);
    for (const Note& n : c.notes) {
      EXPECT_NE(n.startBeat, 2.69);
      if (n.startBeat >= 6) {
        EXPECT_TRUE(bb7.count(n.pitch % 12)) << n.pitch;
      }
    }
  }
}

TEST(WaltzComp, StrikesOnlyWhereAChordSounds) {
  // The bar starts with no chord and turns to C on beat 2.
  const PlaybackTimeline t = timelineOfBars(
      {barOf(kWaltz, 3, {noChordEvent(0, 1), chordEvent(1, 2, "C")})});
  for (int64_t seed = 0; seed < 30; ++seed) {
    const WaltzComped c = comp(t, seed);
    for (double s : c.strikes) EXPECT_GE(s, 1.0) << seed;
  }
}

TEST(WaltzComp, ChangeOnBeatTwoFavoursSlotsOneAndTwo) {
  // Bar 1 changes from C to F on beat 2; bar 0 has no slot 5 for the seeds used, so
  // bar 1 is neither pushed nor forced.
  const PlaybackTimeline t = timelineOfBars(
      {waltzBar("C"), barOf(kWaltz, 3, {chordEvent(0, 1, "C"), chordEvent(1, 2, "F")}),
       waltzBar("C")});
  int32_t checked = 0;
  for (int64_t seed = 0; seed < 80; ++seed) {
    Random probe(seed);
    const auto& first = kFigures[rowFor(probe.nextDouble(), kAllRows)];
    if (std::find(first.begin(), first.end(), 5) != first.end()) continue;
    SCOPED_TRACE(seed);
    ++checked;
    const std::size_t row = rowFor(probe.nextDouble(), kAllRows, 1.6);
    std::set<double> expected;
    for (int32_t e : kFigures[row]) expected.insert(3 + slotTime(e));
    const WaltzComped c = comp(t, seed);
    std::set<double> bar1;
    for (double s : c.strikes) {
      if (s >= 3 && s < 6) bar1.insert(s);
    }
    EXPECT_EQ(bar1, expected);
  }
  EXPECT_GT(checked, 20);
}

TEST(WaltzComp, LengthsHoldRingOrStab) {
  struct Case {
    TimeSignature meter;  // a lone bar: its strike at 0 sees the end of the timeline
    double gap;
    bool draws;
  };
  const Case cases[] = {
      {{3, 16}, 0.75, true},   // from 0.75 a length is drawn
      {{5, 8}, 2.5, false},    // from 2.5 the chord rings
      {{9, 16}, 2.25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter.toString());
    const PlaybackTimeline t =
        timelineOfBars({barOf(c.meter, c.meter.beats, {chordEvent(0, c.meter.beats, "C")})});
    // Seeds whose figure strikes beat 1 alone inside the bar.
    const int64_t seed = seedWhere([&c](Random& r) {
      const auto& f = kFigures[rowFor(r.nextDouble(), kAllRows)];
      for (int32_t e : f) {
        if (e != 0 && slotTime(e) < c.gap) return false;
      }
      return true;
    });
    Random voicing(1);
    Random random(seed);
    const Voicer voicer(voicing, VoicingProfile::KEYS());
    const std::vector<Note> notes =
        waltzComp(t, setupOf("Jazz Waltz", 120, kWaltz), voicer, random);
    ASSERT_FALSE(notes.empty());
    const double length = notes.front().durationBeats;
    if (c.draws) {
      EXPECT_TRUE(length == 0.3 || std::fabs(length - 0.8 * c.gap) < 1e-12) << length;
      EXPECT_TRUE(advancedBy(random, seed, 2));
    } else {
      EXPECT_EQ(length, 0.8 * c.gap);
      EXPECT_TRUE(advancedBy(random, seed, 1));
    }
  }
  // A close next strike: held to it. Slots 0 and 1 lie 0.69 apart at 120 BPM.
  const PlaybackTimeline t = timelineOfBars({waltzBar("C"), waltzBar("C")});
  for (int64_t seed = 0; seed < 40; ++seed) {
    const WaltzComped c = comp(t, seed);
    for (std::size_t i = 0; i + 1 < c.strikes.size(); ++i) {
      const double gap = c.strikes[i + 1] - c.strikes[i];
      if (gap >= 0.75) continue;
      for (const Note& n : c.notes) {
        if (n.startBeat == c.strikes[i]) {
          EXPECT_EQ(n.durationBeats, std::max(gap, 0.3));
        }
      }
    }
  }
}

TEST(WaltzComp, ShortBarsDoNotStrikeIntoTheNextBar) {
  // A 2/4 bar inside a waltz strikes only inside its own two pulses, so no strike of
  // it doubles or anticipates the next bar.
  const PlaybackTimeline t = timelineOfBars(
      {waltzBar("C"), barOf(TimeSignature{2, 4}, 2, {chordEvent(0, 2, "F")}), waltzBar("G7")});
  for (int64_t seed = 0; seed < 60; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    const auto& first = kFigures[rowFor(probe.nextDouble(), kAllRows)];
    const bool pushed = std::find(first.begin(), first.end(), 5) != first.end();
    const auto& second =
        kFigures[rowFor(probe.nextDouble(), pushed ? std::vector<std::size_t>{2, 4, 7, 8} : kAllRows)];
    const auto& third = kFigures[rowFor(probe.nextDouble(), kAllRows)];
    std::set<double> expected = {0.0};
    for (int32_t e : first) expected.insert(slotTime(e));
    for (int32_t e : second) {
      if (slotTime(e) < 2) expected.insert(3 + slotTime(e));
    }
    for (int32_t e : third) expected.insert(5 + slotTime(e));
    const WaltzComped c = comp(t, seed);
    EXPECT_EQ(std::set<double>(c.strikes.begin(), c.strikes.end()), expected);
    for (std::size_t i = 0; i + 1 < c.strikes.size(); ++i) EXPECT_LT(c.strikes[i], c.strikes[i + 1]);
    for (const Note& n : c.notes) {
      if (n.startBeat >= 3 && n.startBeat < 5) {
        EXPECT_TRUE((std::set<int32_t>{5, 9, 0}).count(n.pitch % 12)) << n.pitch;
      }
    }
  }
}

TEST(WaltzComp, LongBarsAreCompedInTheirFirstThreePulses) {
  const PlaybackTimeline t = timelineOfBars(
      {barOf(TimeSignature{6, 4}, 6, {chordEvent(0, 6, "C")}), waltzBar("F")});
  for (int64_t seed = 0; seed < 40; ++seed) {
    const WaltzComped c = comp(t, seed);
    for (double s : c.strikes) EXPECT_TRUE(s < 3 || s >= 6) << seed << " " << s;
  }
}

TEST(WaltzComp, AlternateChordsDrawFromTheVoicersGenerator) {
  // The guitar voicing draws nothing itself, so the voicer's generator holds only the
  // alternate draws: one per strike of an event with an alternate.
  EventDraft e = chordEvent(0, 3, "C7");
  e.alternate = chordOf("Gb7");
  const PlaybackTimeline t = timelineOfBars({barOf(kWaltz, 3, {e}), barOf(kWaltz, 3, {e})});
  VoicingProfile always = VoicingProfile::GUITAR();
  always.alternateRate = 1.0;
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    Random voicing(99);
    Random random(seed);
    const Voicer voicer(voicing, always);
    const std::vector<Note> notes = waltzComp(t, setupOf(std::nullopt, 120, kWaltz), voicer, random);
    std::set<double> strikes;
    for (const Note& n : notes) {
      strikes.insert(n.startBeat);
      EXPECT_TRUE((std::set<int32_t>{6, 10, 1, 4}).count(n.pitch % 12)) << n.pitch;
    }
    EXPECT_TRUE(advancedBy(voicing, 99, static_cast<int64_t>(strikes.size())));
  }
  // With no alternate rate no alternate draw is made.
  Random voicing(99);
  Random random(1);
  const Voicer voicer(voicing, VoicingProfile::GUITAR());
  const std::vector<Note> plain = waltzComp(t, setupOf(std::nullopt, 120, kWaltz), voicer, random);
  for (const Note& n : plain) EXPECT_TRUE((std::set<int32_t>{0, 4, 7, 10}).count(n.pitch % 12));
  EXPECT_TRUE(advancedBy(voicing, 99, 0));
}

TEST(WaltzComp, SwingFollowsTheTempoWindow) {
  const PlaybackTimeline t = timelineOfBars({waltzBar("C"), waltzBar("F"), waltzBar("C")});
  for (int32_t tempo : {99, 100, 180, 181}) {
    SCOPED_TRACE(tempo);
    const double swing = tempo >= 100 && tempo <= 180 ? 0.69 : 2.0 / 3.0;
    for (int64_t seed = 0; seed < 20; ++seed) {
      for (double s : comp(t, seed, tempo).strikes) {
        const double within = std::fmod(s, 1.0);
        EXPECT_TRUE(within == 0 || std::fabs(within - swing) < 1e-9) << s;
      }
    }
  }
}

TEST(WaltzComp, CorpusChartsMakeWellFormedNotes) {
  for (const CorpusChart& c : corpusSample()) {
    SCOPED_TRACE(c.chart.meta.title);
    const double total = toPulses(c.timeline).totalSec;
    Random va(5);
    Random ra(6);
    const Voicer a(va, VoicingProfile::KEYS());
    const ArrangeSetup setup = setupOf(c.chart.meta.style, 130, kWaltz);
    const std::vector<Note> notes = waltzComp(c.timeline, setup, a, ra);
    ASSERT_FALSE(notes.empty());
    expectWellFormed(notes, total, 0.3);
    Random vb(5);
    Random rb(6);
    const Voicer b(vb, VoicingProfile::KEYS());
    EXPECT_EQ(waltzComp(c.timeline, setup, b, rb), notes);
  }
}

}  // namespace
}  // namespace pindrake::core::play::band
