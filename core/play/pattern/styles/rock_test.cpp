/*
 * Pins the values of the 4/4 rock pattern by reading its part sets directly, without running the
 * arranger. It concentrates on the places where main, variation and fill differ, so an edit to one
 * that leaks into another shows up.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& rock() { return rockStyle().patterns[0]; }

TEST(RockGroove, StraightEighths) {
  const PartSet& main = rock().sections.main;
  const PartSet& v = rock().variations.at(0);
  const PartSet& fill = *rock().sections.fill;
  EXPECT_EQ(withKey(main.drums, 46), (std::vector<DrumHit>{{3.5, 46, 0.4}}));
  EXPECT_EQ(withKey(v.drums, 46), (std::vector<DrumHit>{{3.75, 46, 0.45}}));
  EXPECT_EQ(beatsOf(withKey(v.drums, 36)), (std::vector<double>{0, 1.5, 2.5, 3.5}));
  // The variation has one hit that may be left out, at beat 2.5, while the main groove has none.
  EXPECT_EQ(withChance(v.drums), (std::vector<DrumHit>{{2.5, 36, 0.55, 0.6}}));
  EXPECT_TRUE(withChance(main.drums).empty());
  EXPECT_EQ(withKey(fill.drums, 42)[0].vel, 0.3);
  for (const PartSet* set : {&main, &v}) {
    // Velocity identifies the short chords: those at 0.5 last a sixteenth, 0.25, and the others an
    // eighth, 0.5.
    for (const RoleNote& n : set->harmony) EXPECT_EQ(n.dur, n.vel == 0.5 ? 0.25 : 0.5);
  }
  EXPECT_EQ(main.bass[5].vel, 0.65);
  EXPECT_EQ(v.bass[5].vel, 0.7);
  EXPECT_EQ(main.bass[7].vel, 0.7);
  EXPECT_EQ(v.bass[7].vel, 0.75);
  EXPECT_EQ(fill.bass, (std::vector<RoleNote>{{0, 1, 0.85, Role::ROOT}, {3.5, 0.5, 0.75, Role::APPROACH}}));
  EXPECT_EQ(fill.harmony[0].dur, 1.5);
  EXPECT_EQ(rock().sections.ending->bass, (std::vector<RoleNote>{{0, 4, 0.9, Role::BASS_NOTE}}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
