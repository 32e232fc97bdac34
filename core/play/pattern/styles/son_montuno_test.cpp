/*
 * Checks the two son montuno grooves, 3-2 and 2-3, mostly against each other. The 2-3 main section
 * is spelled out in full, while the 3-2 test pins a few landmarks. The fill, the ending, the feel
 * and the substitutions must be equal in both styles, so a change to one of them has to reach
 * both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& threeTwo() { return sonMontuno32Style().patterns[0]; }
const StylePattern& twoThree() { return sonMontuno23Style().patterns[0]; }

struct Hit {
  double beat;
  int32_t gm;
  double vel;
};

// Sets only beat, key and velocity, so the last field of each DrumHit, the chance given to some
// hits elsewhere, keeps its default.
std::vector<DrumHit> hitsOf(std::vector<Hit> list) {
  std::vector<DrumHit> out;
  for (const Hit& h : list) out.push_back(DrumHit{h.beat, h.gm, h.vel});
  return out;
}

TEST(SonMontunoGroove, TwoThreeIsTheThreeTwoWithItsBarsSwapped) {
  const PartSet& main = twoThree().sections.main;
  EXPECT_EQ(main.drums, hitsOf({{0, 66, 0.4}, {1, 66, 0.55}, {1.5, 66, 0.4}, {2.5, 66, 0.55}, {3, 66, 0.4},
                                {4, 66, 0.4}, {4.5, 66, 0.4}, {5.5, 66, 0.6}, {6, 66, 0.4}, {7, 66, 0.4}}));
  // The comparison depends on order: where two strokes share a beat, key 75 comes first. Key 75
  // sounds on 1 and 2, then on 4, 5.5 and 7, which gives two strokes in the first bar and three in
  // the second.
  EXPECT_EQ(main.perc,
            hitsOf({{0, 62, 0.3},   {0.5, 62, 0.3},  {1, 75, 0.7},   {1, 62, 0.62},  {1.5, 62, 0.28},
                    {2, 75, 0.7},   {2, 62, 0.28},   {2.5, 62, 0.28}, {3, 63, 0.78},  {3.5, 63, 0.85},
                    {4, 75, 0.7},   {4, 62, 0.3},    {4.5, 62, 0.3},  {5, 62, 0.62},  {5.5, 75, 0.7},
                    {5.5, 62, 0.28}, {6, 62, 0.28},  {6.5, 62, 0.28}, {7, 75, 0.7},   {7, 63, 0.78},
                    {7.5, 63, 0.85}}));
  // Both bars have the same bass rhythm (1.5 + 4 = 5.5 and 3 + 4 = 7), so these beats alone can't
  // show that the bars were swapped.
  EXPECT_EQ(beatsOf(main.bass), (std::vector<double>{1.5, 3, 5.5, 7}));
  EXPECT_EQ(rolesOf(main.bass), (std::vector<Role>{Role::FIFTH, Role::ROOT, Role::FIFTH, Role::ROOT}));
  EXPECT_EQ(beatsOf(main.harmony), (std::vector<double>{0.5, 1, 2, 3.5, 4, 5.5, 6.5, 7}));
  EXPECT_EQ(velsOf(main.harmony), (std::vector<double>{0.5, 0.62, 0.58, 0.5, 0.62, 0.58, 0.45, 0.6}));
  // The 3-2 main section ends with this same note on 7.5; swapping the bars moves it to 7.5 - 4 =
  // 3.5.
  EXPECT_EQ(main.harmony[3], (RoleNote{3.5, 0.5, 0.5, Role::ROOT, 1, std::nullopt, {Tag::PUSH}}));
  EXPECT_EQ(main.harmony[1].tags, TagSet{Tag::ANCHOR});
  EXPECT_EQ(main.harmony[7].tags, TagSet{Tag::PUSH});
  for (const RoleNote& n : main.harmony) EXPECT_EQ(n.dur, 0.5);
  // These are the first four beats of the key 75 strokes above; the fifth, on 7, is left to the
  // first harmony part.
  EXPECT_EQ(beatsOf(main.harmony2), (std::vector<double>{1, 2, 4, 5.5}));
  EXPECT_EQ(velsOf(main.harmony2), (std::vector<double>{0.5, 0.45, 0.5, 0.45}));
}

TEST(SonMontunoGroove, SharedFillEndingAndHeader) {
  EXPECT_EQ(twoThree().sections.fill, threeTwo().sections.fill);
  EXPECT_EQ(twoThree().sections.ending, threeTwo().sections.ending);
  EXPECT_EQ(twoThree().feel, threeTwo().feel);
  EXPECT_EQ(twoThree().clave, "2-3");
  EXPECT_EQ(sonMontuno23Style().substitutions, sonMontuno32Style().substitutions);
  const PartSet& v = twoThree().variations.at(0);
  const std::vector<DrumHit> bell = withKey(v.drums, 56);
  EXPECT_EQ(bell.size(), 8u);
  EXPECT_EQ(bell[0].vel, 0.7);
  EXPECT_EQ(bell[4].vel, 0.7);
  // Each bongo right after the conga stroke of its beat.
  for (std::size_t i = 1; i < v.perc.size(); ++i) {
    if (v.perc[i].gm == 60) {
      EXPECT_EQ(v.perc[i - 1].beat, v.perc[i].beat);
      EXPECT_EQ(v.perc[i - 1].gm, 62);
    }
  }
  // Keeps the loop above from passing on nothing: it checks a beat only where key 60 is present.
  EXPECT_EQ(beatsOf(withKey(v.perc, 60)), (std::vector<double>{2.5, 6.5}));
}

TEST(SonMontunoGroove, ThreeTwo) {
  const PartSet& main = threeTwo().sections.main;
  EXPECT_EQ(main.harmony.back(), (RoleNote{7.5, 0.5, 0.5, Role::ROOT, 1, std::nullopt, {Tag::PUSH}}));
  EXPECT_EQ(threeTwo().variations[0].harmony.back().role, Role::COLOUR);
  EXPECT_EQ(withChance(threeTwo().variations[0].perc).size(), 2u);
  EXPECT_TRUE(withChance(main.perc).empty());
  for (const DrumHit& h : withKey(main.perc, 63)) {
    // Folds both bars onto one, so 7.5 becomes 3.5. Exact comparison works because halves have
    // exact binary values.
    const double offset = std::fmod(h.beat, 4.0);
    EXPECT_TRUE(offset == 3 || offset == 3.5);
  }
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
