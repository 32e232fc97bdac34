#include "core/play/band/ballad_comp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "testing/comp_fixtures.h"

namespace pindrake::core::play::band {
namespace {

using namespace test;
using ::testing::ElementsAre;

// A keyboard profile that never re-voices a repeated chord, so a chord struck again
// keeps its voicing and the voicer draws exactly once for it.
VoicingProfile steadyKeys() {
  VoicingProfile p = VoicingProfile::KEYS();
  p.reVoiceRate = 0.0;
  return p;
}

std::vector<int32_t> freshVoicing(const char* symbol) {
  Random r(1);
  return Voicer(r, VoicingProfile::KEYS()).voice(chord(symbol), std::nullopt, false, 120)->pitches;
}

std::vector<int32_t> lowest(std::vector<int32_t> pitches, std::size_t n) {
  pitches.resize(n);
  return pitches;
}

// A seed whose first draws, in order, pass each test: a double below (or at and
// above, for negative bounds) the bound, or a raw step for an integer pick.
struct Draw {
  enum Kind { BELOW, AT_LEAST, STEP } kind;
  double bound = 0;
};
int64_t seedFor(std::vector<Draw> draws) {
  return seedWhere([&](Random& r) {
    for (const Draw& d : draws) {
      if (d.kind == Draw::STEP) {
        r.nextInt();
        continue;
      }
      const double u = r.nextDouble();
      if ((d.kind == Draw::BELOW) != (u < d.bound)) return false;
    }
    return true;
  });
}
Draw below(double b) { return {Draw::BELOW, b}; }
Draw atLeast(double b) { return {Draw::AT_LEAST, b}; }
Draw step() { return {Draw::STEP}; }

struct BalladComped {
  std::vector<Note> notes;
  std::vector<BackboneStrike> backbone;
};

BalladComped run(const PlaybackTimeline& t, int64_t compSeed,
           const VoicingProfile& profile = VoicingProfile::KEYS()) {
  BalladComped out;
  {
    Random voicing(1);
    const Voicer voicer(voicing, profile);
    Random random(compSeed);
    out.backbone = balladBackbone(t, setupAt(120), voicer, random);
  }
  Random voicing(1);
  const Voicer voicer(voicing, profile);
  Random random(compSeed);
  out.notes = balladComp(t, setupAt(120), voicer, random);
  return out;
}

TEST(BalladComp, NoChordsNoNotesNoDraws) {
  const PlaybackTimeline t = timeline({bar({noChordEvent(0, 4)}), bar({noChordEvent(0, 4)})});
  Random voicing(2);
  const Voicer voicer(voicing, VoicingProfile::KEYS());
  Random random(3);
  EXPECT_TRUE(balladComp(t, setupAt(120), voicer, random).empty());
  EXPECT_TRUE(advancedBy(random, 3, 0));
  Random other(4);
  EXPECT_TRUE(balladComp(timeline({}), setupAt(120), voicer, other).empty());
  EXPECT_TRUE(advancedBy(other, 4, 0));
}

TEST(BalladComp, HeldChordIsStruckOnEveryDownbeatOnly) {
  // 2/4 bars get no extra strikes, so the backbone is the chart's own events.
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 2, "C7")}, {2, 4}),
      bar({carriedEvent(0, 2, "C7")}, {2, 4}),
      bar({carriedEvent(0, 1, "C7"), carriedEvent(1, 1, "C7")}, {2, 4}),
  });
  Random voicing(4);
  const Voicer voicer(voicing, steadyKeys());
  Random random(5);
  const std::vector<BackboneStrike> b = balladBackbone(t, setupAt(120), voicer, random);
  ASSERT_EQ(b.size(), 3u);
  for (std::size_t i = 0; i < b.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i].at, 2.0 * static_cast<double>(i));
    EXPECT_EQ(b[i].barIndex, static_cast<int32_t>(i));
    EXPECT_EQ(b[i].velocity, 100);
    EXPECT_EQ(b[i].isChange, i == 0);
    EXPECT_EQ(b[i].voicing.pitches, freshVoicing("C7"));
  }
  // The two repeats are asked for as the same chord: one re-voicing draw each.
  EXPECT_TRUE(advancedBy(voicing, 4, 2));
  EXPECT_TRUE(advancedBy(random, 5, 0));
}

TEST(BalladComp, BackboneVelocitiesByPosition) {
  const PlaybackTimeline t = timeline({bar({chordEvent(0, 1, "C7"), chordEvent(1, 1, "F7"),
                                            chordEvent(2, 1, "Bb7"), chordEvent(3, 1, "Eb7")})});
  const std::vector<BackboneStrike> b = run(t, 1).backbone;
  ASSERT_EQ(b.size(), 4u);  // every beat taken: no extra strike
  EXPECT_EQ(b[0].velocity, 100);
  EXPECT_EQ(b[1].velocity, 96);
  EXPECT_EQ(b[2].velocity, 98);
  EXPECT_EQ(b[3].velocity, 96);
  for (const BackboneStrike& s : b) EXPECT_TRUE(s.isChange);
}

TEST(BalladComp, NoChordBreaksTheVoiceLeadingAndTheHeldChord) {
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 2, "C7"), noChordEvent(2, 2)}),
      bar({chordEvent(0, 4, "F7")}, {2, 4}, 2),
  });
  Random voicing(1);
  const Voicer voicer(voicing, VoicingProfile::KEYS());
  Random random(9);
  const std::vector<BackboneStrike> b = balladBackbone(t, setupAt(120), voicer, random);
  ASSERT_EQ(b.size(), 2u);  // no extra strike in the bar that ends in no chord
  EXPECT_TRUE(advancedBy(random, 9, 0));
  EXPECT_TRUE(b[1].isChange);
  EXPECT_EQ(b[1].voicing.pitches, freshVoicing("F7"));  // voiced afresh
}

TEST(BalladComp, ExtraStrikesByBarLength) {
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 2, "C7")}, {2, 4}),
      bar({chordEvent(0, 3, "F7")}, {3, 4}),
      bar({chordEvent(0, 4, "Bb7")}),
      bar({chordEvent(0, 1, "Eb7"), chordEvent(1, 3, "Ab7")}),
  });
  bool sawBeat3 = false, sawBeat2 = false, sawBeat4 = false;
  for (int64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<BackboneStrike> b = run(t, seed).backbone;
    for (std::size_t i = 1; i < b.size(); ++i) EXPECT_LT(b[i - 1].at, b[i].at);  // no doubles
    for (const BackboneStrike& s : b) {
      if (s.at == 0.0 || s.at == 2.0 || s.at == 5.0 || s.at == 9.0 || s.at == 10.0) continue;
      EXPECT_FALSE(s.isChange) << s;
      if (s.at == 4.0 || s.at == 7.0) {
        sawBeat3 = true;
        EXPECT_EQ(s.velocity, 98);
      } else if (s.at == 6.0) {
        sawBeat2 = true;
        EXPECT_EQ(s.velocity, 96);
      } else if (s.at == 8.0 || s.at == 12.0) {
        sawBeat4 = true;
        EXPECT_EQ(s.velocity, 96);
      } else if (s.at == 11.0) {
        EXPECT_EQ(s.velocity, 98);
      } else {
        ADD_FAILURE() << "unexpected strike " << s;
      }
    }
  }
  EXPECT_TRUE(sawBeat3 && sawBeat2 && sawBeat4);
}

TEST(BalladComp, TwoPickupsIntoTheBarsLastStrike) {
  // Backbone: beat-2-or-4 draw misses. Onsets: two plain strikes, the 0.45 draw
  // passes, no following bar, so the target is the bar's last strike (F7 on beat 3);
  // the 0.3 draw gives two pickups. Inner voice: the 0.65 draw misses.
  const int64_t seed =
      seedFor({atLeast(0.35), atLeast(0.1), atLeast(0.1), below(0.45), below(0.3), atLeast(0.65)});
  const PlaybackTimeline t = timeline({bar({chordEvent(0, 2, "C7"), chordEvent(2, 2, "F7")})});
  const BalladComped r = run(t, seed);
  Random v(1);
  const Voicer voicer(v, VoicingProfile::KEYS());
  const auto c7 = voicer.voice(chord("C7"), std::nullopt, false, 120);
  const auto f7 = voicer.voice(chord("F7"), c7, false, 120);
  ASSERT_EQ(f7->pitches.size(), 5u);
  std::vector<Note> expected;
  const auto add = [&](const std::vector<int32_t>& pitches, double at, double d, int32_t vel) {
    for (const int32_t p : pitches) expected.push_back(Note{Part::PIANO, at, d, p, vel});
  };
  const double p1 = 2.0 - 4.0 / 3.0, p2 = 2.0 - 2.0 / 3.0;
  add(c7->pitches, 0.0, 0.9 * p1, 100);
  add(lowest(f7->pitches, 3), p1, 0.9 * (p2 - p1), 85);
  add(lowest(f7->pitches, 4), p2, 0.9 * (2.0 - p2), 91);
  add(f7->pitches, 2.0, 0.9 * 2.0, 98);
  EXPECT_EQ(r.notes, expected);
}

TEST(BalladComp, SingleStrikeLeadsIntoTheNextChangeWithoutTheSeventyDraw) {
  // Bar 0: plain strike, 0.45 passes, the next bar's F7 is a change and bar 0 has
  // no other strike: target without a further draw; 0.3 misses: one pickup. Bar 1:
  // plain, 0.45 misses. Inner voice: both bars miss.
  const int64_t seed = seedFor({atLeast(0.1), below(0.45), atLeast(0.3), atLeast(0.1),
                                atLeast(0.45), atLeast(0.65), atLeast(0.65)});
  const PlaybackTimeline t =
      timeline({bar({chordEvent(0, 2, "C7")}, {2, 4}), bar({chordEvent(0, 2, "F7")}, {2, 4})});
  const BalladComped r = run(t, seed);
  ASSERT_THAT(starts(r.notes), ElementsAre(0.0, 2.0 - 2.0 / 3.0, 2.0));
  std::vector<int32_t> pickup;
  for (const Note& n : r.notes) {
    if (n.startBeat > 0 && n.startBeat < 2) {
      pickup.push_back(n.pitch);
      EXPECT_EQ(n.velocity, 87);
    }
  }
  Random v(1);
  const Voicer voicer(v, VoicingProfile::KEYS());
  const auto c7 = voicer.voice(chord("C7"), std::nullopt, false, 120);
  EXPECT_EQ(pickup, lowest(voicer.voice(chord("F7"), c7, false, 120)->pitches, 3));
}

TEST(BalladComp, PickupsStayInsideTheBarAndOffOtherOnsets) {
  const PlaybackTimeline t =
      chartTimeline("[C^7 A-7 |D-7 G7 |E-7 A7 |D-7 G7 |C^7   |F7   |E-7 Eb7 |D-7 Db7 Z", 2);
  const std::vector<int32_t> pickupVelocities = {83, 85, 87, 89, 91, 93};
  int pickups = 0;
  for (int64_t seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Note> notes = run(t, seed).notes;
    const std::vector<double> s = starts(notes);
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_LT(s[i - 1], s[i]);
    for (const Note& n : notes) {
      if (std::find(pickupVelocities.begin(), pickupVelocities.end(), n.velocity) ==
          pickupVelocities.end()) {
        continue;
      }
      ++pickups;
      // On a triplet before the target, never a whole pulse.
      EXPECT_GT(std::abs(n.startBeat - std::round(n.startBeat)), 0.3) << n;
    }
  }
  EXPECT_GT(pickups, 100);
}

TEST(BalladComp, ShortBarGetsNoInnerNoteAfterItsDraw) {
  // A 1/8 bar lasts half a pulse: stab draw, the 0.45 draw (no target either way)
  // and the 0.65 draw, which passes but finds no whole beat.
  const int64_t seed = seedFor({atLeast(0.1), atLeast(0.45), below(0.65)});
  Random voicing(1);
  const Voicer voicer(voicing, VoicingProfile::KEYS());
  Random random(seed);
  const std::vector<Note> notes =
      balladComp(timeline({bar({chordEvent(0, 1, "C7")}, {1, 8})}), setupAt(120), voicer, random);
  EXPECT_THAT(starts(notes), ElementsAre(0.0));
  EXPECT_TRUE(advancedBy(random, seed, 3));
}

TEST(BalladComp, StabsAndInnerNotes) {
  // Bar 0 plain, no pickup; bar 1 a stab, no pickup; bar 0 gets an inner note.
  const int64_t seed = seedFor({atLeast(0.1), atLeast(0.45), below(0.1), atLeast(0.45), below(0.65),
                                step(), step(), atLeast(0.65)});
  const PlaybackTimeline t =
      timeline({bar({chordEvent(0, 2, "C7")}, {2, 4}), bar({chordEvent(0, 2, "F7")}, {2, 4})});
  const std::vector<Note> notes = run(t, seed).notes;
  ASSERT_EQ(starts(notes).size(), 3u);
  const double inner = starts(notes)[1];
  EXPECT_TRUE(inner == 2.0 / 3.0 || inner == 1.0 + 2.0 / 3.0) << inner;
  const std::vector<int32_t> c7 = freshVoicing("C7");
  for (const Note& n : notes) {
    if (n.startBeat == 0.0) {
      EXPECT_EQ(n.durationBeats, 0.9 * 2.0);  // the inner note does not shorten it
    } else if (n.startBeat == inner) {
      EXPECT_EQ(n.velocity, 58);
      EXPECT_EQ(n.durationBeats, 0.3);
      EXPECT_TRUE(std::find(c7.begin() + 1, c7.end(), n.pitch) != c7.end());  // above the lowest
    } else {
      EXPECT_EQ(n.durationBeats, 0.3);  // the stab keeps its voicing, short
      EXPECT_EQ(n.velocity, 100);
    }
  }
  EXPECT_EQ(notes.size(), 11u);  // 5 + 1 + 5
}

TEST(BalladComp, StabEndsTheChordBeforeIt) {
  // The 3/4 bar's beat-3 draw misses; bar 0 plain, no pickup; bar 1 a stab, no
  // pickup; no inner notes. The first chord rings to 0.9 of the way to the stab.
  const int64_t seed = seedFor({atLeast(0.7), atLeast(0.1), atLeast(0.45), below(0.1),
                                atLeast(0.45), atLeast(0.65), atLeast(0.65)});
  const PlaybackTimeline t =
      timeline({bar({chordEvent(0, 3, "C7")}, {3, 4}), bar({chordEvent(0, 2, "F7")}, {2, 4})});
  const std::vector<Note> notes = run(t, seed).notes;
  ASSERT_THAT(starts(notes), ElementsAre(0.0, 3.0));
  EXPECT_EQ(notes.front().durationBeats, 0.9 * 3.0);
  EXPECT_EQ(notes.back().durationBeats, 0.3);
}

TEST(BalladComp, AlternateDrawComesFromTheVoicersGenerator) {
  VoicingProfile always = VoicingProfile::KEYS();
  always.alternateRate = 1.0;
  const PlaybackTimeline t = timeline({bar({alternateEvent(0, 2, "C7", "F7")}, {2, 4})});
  Random voicing(2);
  const Voicer voicer(voicing, always);
  Random random(3);
  const std::vector<BackboneStrike> b = balladBackbone(t, setupAt(120), voicer, random);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].chord, chord("F7"));
  EXPECT_TRUE(advancedBy(voicing, 2, 1));
}

TEST(BalladComp, SameInputsSameNotes) {
  const PlaybackTimeline t = chartTimeline("[C^7 A-7 |D-7 G7 |n |E-7 A7 |D-7 G7 Z", 3);
  EXPECT_EQ(run(t, 4).notes, run(t, 4).notes);
  EXPECT_NE(run(t, 4).notes, run(t, 5).notes);
}

}  // namespace
}  // namespace pindrake::core::play::band
