/*
 * Checks the cha-cha's cowbell order, percussion counts and harmony, and that a single hit in the
 * whole pattern depends on chance.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& chaCha() { return chaChaStyle().patterns[0]; }

TEST(ChaChaGroove, CowbellInListOrder) {
  const PartSet& main = chaCha().sections.main;
  // Beat 2 comes before beat 1 because hits stay in the order they were joined, grouped by
  // velocity.
  EXPECT_EQ(beatsOf(main.drums), (std::vector<double>{0.0, 2.0, 1.0, 3.0, 3.5}));
  EXPECT_EQ(velsOf(main.drums), (std::vector<double>{0.72, 0.72, 0.5, 0.66, 0.66}));
  EXPECT_EQ(main.perc.size(), 14u);
  EXPECT_EQ(keysOf(main.perc).front(), 74);
  EXPECT_TRUE(chaChaStyle().substitutions.empty());
}

TEST(ChaChaGroove, TheVariationsBongoIsTheOnlyChance) {
  const PartSet& v = chaCha().variations.at(0);
  ASSERT_EQ(v.perc.size(), 9u);
  // The joined bongo hit comes last, after eight conga strokes, hence index 8.
  EXPECT_EQ(v.perc[8], (DrumHit{2.5, 60, 0.4, 0.5}));
  EXPECT_TRUE(withKey(v.perc, 73).empty());
  EXPECT_TRUE(withKey(v.perc, 74).empty());
  EXPECT_EQ(v.harmony[1], (RoleNote{1.5, 0.5, 0.5, Role::COLOUR}));
  EXPECT_EQ(v.harmony.size(), 3u);
  const StylePattern& p = chaCha();
  // Fill and ending are dereferenced unchecked, so both must be present.
  for (const PartSet* set : {&p.sections.main, &*p.sections.fill, &*p.sections.ending}) {
    EXPECT_TRUE(withChance(set->drums).empty());
    EXPECT_TRUE(withChance(set->perc).empty());
  }
  EXPECT_EQ(withChance(v.perc).size(), 1u);
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
