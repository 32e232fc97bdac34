/*
 * Checks the trad jazz bars against each other: where the hi-hat and key 37 fall, which notes
 * carry tags, and how the variation's bass and accents differ from the main bar.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& trad() { return tradJazzStyle().patterns[0]; }

TEST(TradJazzGroove, TwoBeat) {
  const PartSet& main = trad().sections.main;
  const PartSet& v = trad().variations.at(0);
  const PartSet& fill = *trad().sections.fill;
  EXPECT_EQ(beatsOf(withKey(main.drums, 42)).size(), 8u);
  EXPECT_EQ(beatsOf(withKey(fill.drums, 42)), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(withKey(main.drums, 37), (std::vector<DrumHit>{{1, 37, 0.62}, {3, 37, 0.65}}));
  EXPECT_EQ(withKey(v.drums, 37), (std::vector<DrumHit>{{1, 37, 0.64}, {3, 37, 0.66}}));
  // The fill's approach note is deliberately compared with the next two: the same role ends all
  // three bass lines, but only the main bar and the variation tag it as a push.
  EXPECT_TRUE(fill.bass.back().tags.empty());
  EXPECT_EQ(main.bass.back().tags, TagSet{Tag::PUSH});
  EXPECT_EQ(v.bass.back().tags, TagSet{Tag::PUSH});
  EXPECT_EQ(fill.harmony[0].dur, 2.0);
  EXPECT_TRUE(trad().sections.ending->harmony[0].tags.empty());
  EXPECT_EQ(rolesOf(v.bass), (std::vector<Role>{Role::ROOT, Role::THIRD, Role::FIFTH, Role::APPROACH}));
  EXPECT_EQ(v.bass[1].dur, 1.0);
  EXPECT_EQ(v.bass[2].dur, 0.5);
  EXPECT_EQ(velsOf(main.harmony), (std::vector<double>{0.6, 0.55, 0.58, 0.55}));
  // Only the chords on 1 and 3 differ from the main bar, 0.56 against 0.55.
  EXPECT_EQ(velsOf(v.harmony), (std::vector<double>{0.6, 0.56, 0.58, 0.56}));
  for (const PartSet* set : {&main, &v, &fill}) EXPECT_TRUE(withChance(set->drums).empty());
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
