/*
 * Pins the half-time ballad's data without running the arranger. The main concern is that the
 * backbeat occurs once a bar, at beat 2, in the main groove, the fill and the variation; the rest
 * guards the small velocity differences between sections.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& slowRock() { return slowRockStyle().patterns[0]; }

TEST(SlowRockGroove, BackbeatOnThreeOnly) {
  const PartSet& main = slowRock().sections.main;
  const PartSet& v = slowRock().variations.at(0);
  const PartSet& fill = *slowRock().sections.fill;
  EXPECT_EQ(withKey(main.drums, 37), (std::vector<DrumHit>{{2, 37, 0.72}}));
  EXPECT_EQ(withKey(fill.drums, 37), (std::vector<DrumHit>{{2, 37, 0.72}}));
  EXPECT_EQ(withKey(v.drums, 38), (std::vector<DrumHit>{{2, 38, 0.6}}));
  // Guards against both backbeat keys sounding together in the variation.
  EXPECT_TRUE(withKey(v.drums, 37).empty());
  EXPECT_EQ(withKey(main.drums, 46), (std::vector<DrumHit>{{3.5, 46, 0.35}}));
  EXPECT_EQ(withKey(v.drums, 46), (std::vector<DrumHit>{{3.5, 46, 0.38}}));
  EXPECT_EQ(withKey(fill.drums, 42)[0].vel, 0.2);
  EXPECT_EQ(beatsOf(withKey(fill.drums, 36)), (std::vector<double>{0}));
  EXPECT_EQ(slowRock().feel, (Feel{0, 8, 10, 0.06}));
  for (const PartSet* set : {&main, &v, &fill}) {
    for (const RoleNote& n : set->bass) EXPECT_TRUE(n.tags.empty());
  }
  // Collects the opening chord of each section into one list, so a failure shows the four
  // velocities side by side, in the order main, fill, variation, ending.
  EXPECT_EQ(velsOf(std::vector<RoleNote>{main.harmony[0], fill.harmony[0], v.harmony[0],
                                         slowRock().sections.ending->harmony[0]}),
            (std::vector<double>{0.5, 0.5, 0.52, 0.55}));
  EXPECT_TRUE(slowRock().sections.ending->harmony[0].tags.empty());
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
