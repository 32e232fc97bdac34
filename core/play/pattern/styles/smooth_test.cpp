/*
 * Compares the smooth groove's part sets with literal values, without arranging them. It guards
 * the sparseness of the parts and the slight velocity steps between main, variation and ending.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& smooth() { return smoothStyle().patterns[0]; }

TEST(SmoothGroove, Sparse) {
  const PartSet& main = smooth().sections.main;
  const PartSet& v = smooth().variations.at(0);
  const PartSet& fill = *smooth().sections.fill;
  EXPECT_EQ(withChance(v.drums), (std::vector<DrumHit>{{2.5, 36, 0.45, 0.4}}));
  EXPECT_TRUE(withChance(main.drums).empty());
  EXPECT_EQ(v.bass[2], (RoleNote{3, 0.5, 0.6, Role::ROOT, 1}));
  EXPECT_EQ(v.bass[0].dur, 1.5);
  // Matching the whole list also proves that the fill has no approach note after the root.
  EXPECT_EQ(fill.bass, (std::vector<RoleNote>{{0, 3, 0.7, Role::ROOT}}));
  EXPECT_EQ(beatsOf(withKey(fill.drums, 42)), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(smooth().sections.ending->bass, (std::vector<RoleNote>{{0, 4, 0.8, Role::BASS_NOTE}}));
  EXPECT_TRUE(smooth().sections.ending->harmony[0].tags.empty());
  // The variation is louder by just 0.01 or 0.02 in places, so exact values are compared; a
  // tolerance could hide a mix-up between the sets.
  EXPECT_EQ(withKey(main.drums, 42)[0].vel, 0.16);
  EXPECT_EQ(withKey(v.drums, 42)[0].vel, 0.18);
  EXPECT_EQ(main.harmony[0].vel, 0.45);
  EXPECT_EQ(v.harmony[0].vel, 0.46);
  EXPECT_EQ(smooth().sections.ending->harmony[0].vel, 0.5);
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
