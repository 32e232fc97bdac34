/*
 * Tests the samba data and one arranged result. Part sets are read directly to pin accents,
 * optional hits, the drum and percussion split, and the bass and chord roles. A further test runs
 * two 2/4 bars through PatternArranger to show that the shared four-beat cell carries across the
 * barline.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& samba44() { return sambaStyle().patterns[0]; }
const StylePattern& samba24() { return sambaStyle().patterns[1]; }

TEST(SambaGroove, ShakerWoodBlockAndAgogo) {
  const PartSet& main = samba44().sections.main;
  const std::vector<DrumHit> shaker = withKey(main.drums, 70);
  ASSERT_EQ(shaker.size(), 16u);
  // The cast drops the fraction, so equality picks out whole beats: 2.0 equals 2 and expects 0.38,
  // while 2.75 does not and expects 0.26.
  for (const DrumHit& h : shaker) EXPECT_EQ(h.vel, h.beat == static_cast<int>(h.beat) ? 0.38 : 0.26);
  const std::vector<DrumHit> varShaker = withKey(samba44().variations.at(0).drums, 70);
  ASSERT_EQ(varShaker.size(), 16u);
  // Selects the half beats: 2.5 leaves 0.5 and expects 0.4, while 2.25 leaves 0.25 and expects
  // 0.28. Comparing with == is exact because multiples of 0.25 have exact binary forms.
  for (const DrumHit& h : varShaker) EXPECT_EQ(h.vel, std::fmod(h.beat, 1.0) == 0.5 ? 0.4 : 0.28);
  const std::vector<DrumHit> fillShaker = withKey(samba44().sections.fill->drums, 70);
  ASSERT_EQ(fillShaker.size(), 12u);
  // Twelve sixteenths from 0 end at 2.75, leaving beat 3 free for the toms.
  EXPECT_EQ(fillShaker.back().beat, 2.75);
  EXPECT_EQ(velsOf(withKey(main.perc, 76)), (std::vector<double>{0.45, 0.6, 0.45, 0.45, 0.6, 0.45}));
  EXPECT_EQ(withChance(main.perc), (std::vector<DrumHit>{{1.5, 68, 0.35, 0.5}}));
  EXPECT_TRUE(withChance(samba44().variations[0].perc).empty());
  // The split between drums and percussion is part of the data.
  for (const PartSet* set : {&main, &samba44().variations[0], &*samba44().sections.fill,
                             &*samba44().sections.ending, &*samba24().sections.fill}) {
    for (const DrumHit& h : set->perc) EXPECT_TRUE(h.gm == 76 || h.gm == 67 || h.gm == 68);
    for (const DrumHit& h : set->drums) EXPECT_FALSE(h.gm == 76 || h.gm == 67 || h.gm == 68);
  }
  EXPECT_EQ(sambaStyle().substitutions.size(), 3u);
}

TEST(SambaGroove, TwoFourPlaysTheFourFourCellOverTwoBars) {
  EXPECT_EQ(samba24().sections.main, samba44().sections.main);
  EXPECT_EQ(samba24().feel, samba44().feel);
  EXPECT_TRUE(samba24().variations.empty());
  EXPECT_EQ(samba24().sections.ending->bass[0].dur, 2.0);
  const PlaybackTimeline t = timelineOfBars({barOf({2, 4}, 2, {chordEvent(0, 2, "C")}),
                                             barOf({2, 4}, 2, {chordEvent(0, 2, "C")})});
  const Take take = PatternArranger(sambaStyle(), VoicingProfile::KEYS(), false).arrange(t, setupWith(4, 200));
  const std::vector<Note> bass = notesOf(take, Part::BASS);
  // Beats 2, 3 and 3.75 come from the second 2/4 bar, so a pattern restarting at each barline
  // would fail here.
  const double expected[] = {0, 1, 2, 3, 3.75};
  // Must abort on a mismatch, since the loop uses the size of bass to index expected.
  ASSERT_EQ(bass.size(), std::size(expected));
  for (std::size_t i = 0; i < bass.size(); ++i) {
    EXPECT_NEAR(bass[i].startBeat, expected[i], 0.021);  // within the timing jitter
  }
}

TEST(SambaGroove, BassAndChords) {
  const PartSet& main = samba44().sections.main;
  const PartSet& v = samba44().variations.at(0);
  for (const PartSet* set : {&main, &*samba44().sections.fill, &v}) {
    // The closing push is the same in main, fill and variation, so the lead into the next bar does
    // not depend on which one plays.
    EXPECT_EQ(set->bass.back(), (RoleNote{3.75, 0.25, 0.7, Role::ROOT, 0, std::nullopt, {Tag::PUSH}}));
  }
  EXPECT_EQ(v.harmony.back().role, Role::COLOUR);
  EXPECT_EQ(v.bass[1].role, Role::THIRD);
  EXPECT_EQ(main.bass[2].role, Role::FIFTH);
  EXPECT_EQ(velsOf(main.harmony), (std::vector<double>{0.55, 0.45, 0.5, 0.45, 0.55}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
