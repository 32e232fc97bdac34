/*
 * Checks the first funk pattern with most weight on the entries that carry a chance, since those
 * are easy to lose or misplace in long positional lists. The tests go from the order of the main
 * drums, through the chances in main, fill and ending, to the variation and fill in detail.
 * Lookups by index rely on the helpers keeping the order of the list they filter.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& funk() { return funkStyle().patterns[0]; }

TEST(FunkGroove, MainDrumsInListOrder) {
  const PartSet& main = funk().sections.main;
  ASSERT_EQ(main.drums.size(), 24u);
  // The sixteen key 42 hits come first, leaving 24 - 16 = 8. Key 46 at 3.5 stands after the snare
  // at 3.75 because the list follows the joined groups, not time.
  const std::vector<DrumHit> tail(main.drums.begin() + 16, main.drums.end());
  EXPECT_EQ(tail, (std::vector<DrumHit>{{0, 36, 0.88},
                                        {0.75, 36, 0.5, 0.5},
                                        {1, 38, 0.8},
                                        {1.75, 36, 0.68},
                                        {2.5, 36, 0.6},
                                        {3, 38, 0.82},
                                        {3.75, 38, 0.4, 0.55},
                                        {3.5, 46, 0.35}}));
  EXPECT_EQ(beatsOf(withKey(main.drums, 42)).size(), 16u);
  EXPECT_TRUE(main.perc.empty());
  EXPECT_TRUE(main.harmony2.empty());
}

TEST(FunkGroove, ChancesBelowOne) {
  const PartSet& main = funk().sections.main;
  EXPECT_EQ(beatsOf(withChance(main.drums)), (std::vector<double>{0.75, 3.75}));
  EXPECT_EQ(beatsOf(withChance(main.bass)), (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(beatsOf(withChance(main.harmony)), (std::vector<double>{0.75, 2.75}));
  // Only the main set and the variation leave notes to chance; these two sets must come out the
  // same on each pass.
  for (const PartSet* set : {&*funk().sections.fill, &*funk().sections.ending}) {
    EXPECT_TRUE(withChance(set->drums).empty());
    EXPECT_TRUE(withChance(set->bass).empty());
    EXPECT_TRUE(withChance(set->harmony).empty());
  }
}

TEST(FunkGroove, VariationAndFill) {
  const PartSet& v = funk().variations.at(0);
  EXPECT_EQ(withKey(v.drums, 36)[1], (DrumHit{0.75, 36, 0.55}));
  // The variation's kicks are listed at 0, 0.75, 1.75, 2.25 and 2.5, so index 3 is the added one.
  EXPECT_EQ(withKey(v.drums, 36)[3], (DrumHit{2.25, 36, 0.5, 0.6}));
  EXPECT_EQ(withKey(v.drums, 38).back(), (DrumHit{3.75, 38, 0.45, 0.6}));
  EXPECT_TRUE(withKey(v.drums, 46).empty());
  EXPECT_EQ(v.bass[1], (RoleNote{0.5, 0.25, 0.6, Role::ROOT, 1, 0.8}));
  EXPECT_EQ(v.bass[5], (RoleNote{2.5, 0.25, 0.58, Role::FIFTH, 1, 0.7}));
  // An unset chance is what tells this note from its main counterpart, which has 0.6.
  EXPECT_FALSE(v.bass[3].prob);
  EXPECT_EQ(beatsOf(withChance(v.harmony)), (std::vector<double>{0.5, 2.75}));
  const PartSet& fill = *funk().sections.fill;
  EXPECT_EQ(fill.drums.size(), 18u);
  EXPECT_EQ(beatsOf(withKey(fill.drums, 42)).back(), 1.75);
  EXPECT_EQ(beatsOf(withKey(fill.drums, 48)), (std::vector<double>{2, 2.25, 2.5, 2.75}));
  EXPECT_EQ(fill.harmony, (std::vector<RoleNote>{{0, 1, 0.65, Role::CHORD_TONES, 0, std::nullopt, {Tag::ANCHOR}}}));
  // The ending is left out because its bass is a single four-beat note with no push at 3.75.
  for (const PartSet* set : {&funk().sections.main, &fill, &v}) {
    EXPECT_TRUE(set->bass.back().tags.contains(Tag::PUSH));
    EXPECT_EQ(set->bass.back().beat, 3.75);
    EXPECT_TRUE(set->harmony.front().tags.contains(Tag::ANCHOR));
  }
  EXPECT_EQ(funk().feel, (Feel{0.12, 16, 6.0, 0.08}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
