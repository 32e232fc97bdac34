/*
 * Pins the first country pattern by exact values: which drum keys fall on which beats, at what
 * velocity, and how the variation departs from the main set. Comparisons of whole lists depend on
 * order as well as content, so regrouping the main hits fails a test even where the same notes
 * sound.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& country() { return countryStyle().patterns[0]; }

TEST(CountryGroove, TrainBeat) {
  const PartSet& main = country().sections.main;
  ASSERT_EQ(main.drums.size(), 12u);
  EXPECT_EQ(beatsOf(withKey(main.drums, 37)), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}));
  // The eight key 37 hits come first, so the tail from index 8 holds 12 - 8 = 4 hits. The size
  // assertion above keeps that iterator inside the list.
  const std::vector<DrumHit> rest(main.drums.begin() + 8, main.drums.end());
  EXPECT_EQ(rest, (std::vector<DrumHit>{{0, 36, 0.82}, {2, 36, 0.78}, {1, 38, 0.55}, {3, 38, 0.55}}));
  const PartSet& fill = *country().sections.fill;
  EXPECT_EQ(fill.drums.size(), 10u);
  EXPECT_EQ(beatsOf(withKey(fill.drums, 37)), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(beatsOf(withKey(fill.drums, 48)), (std::vector<double>{2, 2.5}));
  EXPECT_EQ(beatsOf(withKey(fill.drums, 45)), (std::vector<double>{3, 3.5}));
  const PartSet& ending = *country().sections.ending;
  EXPECT_EQ(keysOf(ending.drums), (std::vector<int32_t>{49, 36}));
  EXPECT_EQ(ending.bass, (std::vector<RoleNote>{{0, 4, 0.88, Role::BASS_NOTE}}));
}

TEST(CountryGroove, TheVariationDiffersOnlyWhereItSays) {
  // A copy, because the loop sets the raised velocities back to the main ones; equal lists
  // afterwards show that no other drum value differs.
  PartSet v = country().variations.at(0);
  const PartSet& main = country().sections.main;
  for (DrumHit& h : v.drums) {
    if (h.gm == 37) {
      EXPECT_EQ(h.vel, 0.42);
      h.vel = 0.4;
    }
    if (h.gm == 38) {
      EXPECT_EQ(h.vel, 0.58);
      h.vel = 0.55;
    }
  }
  EXPECT_EQ(v.drums, main.drums);
  EXPECT_EQ(v.harmony, main.harmony);
  EXPECT_EQ(v.bass[2], (RoleNote{2, 0.5, 0.8, Role::ROOT}));
  EXPECT_EQ(v.bass[3], (RoleNote{2.5, 0.5, 0.65, Role::THIRD}));
  // The list type is spelled out because &v points to a non-const set and the others to const
  // ones, so bare braces would not deduce a single type.
  for (const PartSet* set : std::initializer_list<const PartSet*>{&main, &*country().sections.fill, &v}) {
    EXPECT_TRUE(withChance(set->drums).empty());
    EXPECT_EQ(set->harmony[0].tags, TagSet{Tag::ANCHOR});
    for (std::size_t i = 1; i < set->harmony.size(); ++i) EXPECT_TRUE(set->harmony[i].tags.empty());
    for (const RoleNote& n : set->bass) EXPECT_FALSE(n.tags.contains(Tag::PUSH));
  }
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
