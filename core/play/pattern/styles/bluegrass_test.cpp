/*
 * Pins the built bluegrass style to exact values, reading it through a helper that returns its
 * first pattern. Doubles are compared without tolerance, which works because both sides use the
 * same literals.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& bluegrass() { return bluegrassStyle().patterns[0]; }

TEST(BluegrassGroove, BoomChick) {
  const PartSet& main = bluegrass().sections.main;
  EXPECT_EQ(main.drums, (std::vector<DrumHit>{{1, 37, 0.3}, {3, 37, 0.3}}));
  EXPECT_EQ(main.bass.size(), 5u);
  EXPECT_EQ(main.harmony.size(), 4u);
  for (const RoleNote& n : main.harmony) EXPECT_EQ(n.dur, 0.5);
  const PartSet& v = bluegrass().variations.at(0);
  EXPECT_EQ(rolesOf(v.bass), (std::vector<Role>{Role::ROOT, Role::THIRD, Role::FIFTH, Role::SEVENTH,
                                                Role::APPROACH}));
  // Compares whole notes, so beat, length, velocity, role and tags must all match between
  // variation and main.
  EXPECT_EQ(v.bass.back(), main.bass.back());
  EXPECT_EQ(v.bass.back().tags, TagSet{Tag::PUSH});
  EXPECT_EQ(v.harmony, main.harmony);
  EXPECT_EQ(bluegrass().sections.ending->bass[0].vel, 0.88);
  EXPECT_EQ(bluegrass().sections.fill->drums, (std::vector<DrumHit>{{1, 37, 0.3}}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
