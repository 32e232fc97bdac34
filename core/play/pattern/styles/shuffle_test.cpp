/*
 * Reads the shuffle's part sets directly and compares them with literal hits and notes; nothing is
 * arranged. The checks centre on the swing setting, the optional ghost hit, and what the variation
 * and fill leave out or change.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& shuffle() { return shuffleStyle().patterns[0]; }

TEST(ShuffleGroove, TripletSwingAndGhostSnare) {
  EXPECT_EQ(shuffle().feel, (Feel{0.667, 8, 8, 0.06}));
  const PartSet& main = shuffle().sections.main;
  const PartSet& v = shuffle().variations.at(0);
  EXPECT_EQ(withChance(main.drums), (std::vector<DrumHit>{{1, 38, 0.5, 0.6}}));
  EXPECT_TRUE(withChance(v.drums).empty());
  // Comparing whole hits covers position, key, velocity and the absence of a chance value in one
  // step.
  EXPECT_EQ(withKey(main.drums, 36), (std::vector<DrumHit>{{0, 36, 0.85}, {2, 36, 0.7}, {2.5, 36, 0.55}}));
  EXPECT_EQ(beatsOf(withKey(v.drums, 36)), (std::vector<double>{0, 2}));
  // The trailing 1 is the octave shift that marks the top of the climbing line.
  EXPECT_EQ(v.bass[4], (RoleNote{2, 0.5, 0.78, Role::ROOT, 1}));
  EXPECT_EQ(v.bass[5].role, Role::SEVENTH);
  EXPECT_EQ(beatsOf(v.harmony), (std::vector<double>{0, 2, 3.5}));
  EXPECT_EQ(main.harmony.back().tags, TagSet{Tag::PUSH});
  for (const PartSet* set : {&main, &v, &*shuffle().sections.fill}) {
    // In this style only chords carry the push tag; the bass leads onward through its approach
    // note, which stays untagged.
    for (const RoleNote& n : set->bass) EXPECT_TRUE(n.tags.empty());
  }
  const PartSet& fill = *shuffle().sections.fill;
  EXPECT_EQ(beatsOf(withKey(fill.drums, 42)), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(withKey(fill.drums, 48), (std::vector<DrumHit>{{2, 48, 0.65}, {2.5, 48, 0.65}}));
  EXPECT_EQ(withKey(fill.drums, 45), (std::vector<DrumHit>{{3, 45, 0.78}, {3.5, 45, 0.78}}));
  EXPECT_EQ(fill.harmony[0].dur, 1.5);
  EXPECT_TRUE(shuffle().sections.ending->harmony[0].tags.empty());
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
