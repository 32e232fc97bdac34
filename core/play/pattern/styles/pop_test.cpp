/*
 * Holds the pop groove to exact values, above all where the variation departs from the main set:
 * the uncertain kick moves from 2.5 to 1.5, the opening bass note and chord shrink from 1.5 beats
 * to 1, and the second chord rises from 0.45 to 0.48. The fill and the ending get a few checks of
 * their own.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& pop() { return popStyle().patterns[0]; }

TEST(PopGroove, EvenEighths) {
  const PartSet& main = pop().sections.main;
  const PartSet& v = pop().variations.at(0);
  const PartSet& fill = *pop().sections.fill;
  EXPECT_EQ(withChance(main.drums), (std::vector<DrumHit>{{2.5, 36, 0.5, 0.5}}));
  EXPECT_EQ(withChance(v.drums), (std::vector<DrumHit>{{1.5, 36, 0.5, 0.5}}));
  EXPECT_EQ(beatsOf(withKey(v.drums, 36)), (std::vector<double>{0, 1.5, 2}));
  EXPECT_EQ(velsOf(withKey(main.drums, 38)), (std::vector<double>{0.8, 0.82}));
  EXPECT_EQ(main.bass[0].dur, 1.5);
  EXPECT_EQ(main.harmony[0].dur, 1.5);
  EXPECT_EQ(v.bass[0].dur, 1.0);
  EXPECT_EQ(v.harmony[0].dur, 1.0);
  EXPECT_EQ(v.bass[1], (RoleNote{1.5, 0.5, 0.68, Role::FIFTH}));
  EXPECT_EQ(main.harmony[1].vel, 0.45);
  EXPECT_EQ(v.harmony[1].vel, 0.48);
  EXPECT_TRUE(main.harmony[2].tags.empty());
  EXPECT_EQ(main.harmony[3].tags, TagSet{Tag::PUSH});
  EXPECT_EQ(fill.harmony[0].dur, 2.0);
  EXPECT_EQ(fill.bass, (std::vector<RoleNote>{{0, 1.5, 0.8, Role::ROOT}}));
  // Shows that every(0, 2, 0.5) excludes its end: 1.5 is the last beat, not 2.
  EXPECT_EQ(beatsOf(withKey(fill.drums, 42)), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(pop().sections.ending->harmony, (std::vector<RoleNote>{{0, 4, 0.6, Role::CHORD_TONES}}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
