/*
 * Pins the details that give the soul groove its character: the main section's hi-hat and chance
 * hit, the variation's sparser backbeat, and the roles and lengths of the held notes.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& soul() { return soulRnbStyle().patterns[0]; }

TEST(SoulRnbGroove, Pocket) {
  const PartSet& main = soul().sections.main;
  const PartSet& v = soul().variations.at(0);
  const PartSet& fill = *soul().sections.fill;
  EXPECT_EQ(soul().feel, (Feel{0.08, 16, 9.0, 0.06}));
  EXPECT_EQ(withKey(main.drums, 42).size(), 16u);
  // The last hi-hat is at 1.75, not 2, because the fill's drums change there.
  EXPECT_EQ(beatsOf(withKey(fill.drums, 42)).back(), 1.75);
  // Comparing the whole list also proves that no other main drum hit depends on chance.
  EXPECT_EQ(withChance(main.drums), (std::vector<DrumHit>{{2.75, 38, 0.35, 0.5}}));
  EXPECT_EQ(main.bass[2], (RoleNote{2, 1, 0.72, Role::ROOT, 1}));
  // The fill is left out because its harmony2 is empty.
  for (const PartSet* set : {&main, &v}) {
    for (const RoleNote& n : set->harmony2) EXPECT_EQ(n.octave, -1);
    for (const RoleNote& n : set->harmony) EXPECT_EQ(n.role, Role::GUIDE_TONES);
  }
  EXPECT_EQ(withKey(v.drums, 37), (std::vector<DrumHit>{{2, 37, 0.6}}));
  EXPECT_TRUE(withKey(v.drums, 38).empty());
  EXPECT_EQ(v.harmony[0].dur, 4.0);
  EXPECT_EQ(v.harmony2[0].dur, 4.0);
  EXPECT_EQ(fill.harmony[0].dur, 2.0);
  EXPECT_EQ(soul().sections.ending->bass[0].role, Role::BASS_NOTE);
  EXPECT_EQ(soul().sections.ending->harmony[0].role, Role::GUIDE_TONES);
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
