/*
 * Pins chosen details of the house groove: it reads the first pattern of houseStyle() and compares
 * beats, velocities, chances and tags of the main, fill and variation sets with literal values.
 * The comparisons are exact, so a retuned number in the groove has to be changed here too.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& house() { return houseStyle().patterns[0]; }

TEST(HouseGroove, FourOnTheFloor) {
  const PartSet& main = house().sections.main;
  const PartSet& v = house().variations.at(0);
  const PartSet& fill = *house().sections.fill;
  EXPECT_TRUE(withKey(main.drums, 42).empty());
  EXPECT_EQ(beatsOf(withKey(main.drums, 46)), (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
  // The fields run beat, key, velocity, chance, whereas hits() takes the key first. Key 42 at 3.75
  // is the variation's one hit left to chance.
  EXPECT_EQ(withChance(v.drums), (std::vector<DrumHit>{{3.75, 42, 0.3, 0.5}}));
  EXPECT_EQ(beatsOf(withKey(main.drums, 38)), (std::vector<double>{1, 3}));
  EXPECT_EQ(beatsOf(withKey(fill.drums, 38)), (std::vector<double>{1}));
  EXPECT_EQ(beatsOf(withKey(fill.drums, 36)), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(beatsOf(withKey(fill.drums, 46)), (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(main.harmony, (std::vector<RoleNote>{{0.5, 0.3, 0.5, Role::CHORD_TONES, 0, std::nullopt, {Tag::ANCHOR}}}));
  EXPECT_EQ(v.bass.back(), (RoleNote{3.75, 0.25, 0.65, Role::APPROACH, 0, std::nullopt, {Tag::PUSH}}));
  EXPECT_EQ(beatsOf(v.bass), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.75}));
  EXPECT_EQ(velsOf(main.bass), (std::vector<double>{0.8, 0.6, 0.72, 0.58, 0.78, 0.58, 0.72, 0.6}));
  EXPECT_EQ(withKey(v.drums, 46)[0].vel, 0.42);
  EXPECT_TRUE(v.harmony[1].tags.empty());
  EXPECT_EQ(v.harmony[1].vel, 0.46);
  EXPECT_EQ(beatsOf(fill.bass), (std::vector<double>{0, 0.5}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
