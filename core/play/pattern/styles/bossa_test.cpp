/*
 * Checks the two-bar bossa pattern: its layout, the kit and shaker parts, the bass velocities and
 * the comp's tags. Each test reads the same static style through one helper, so nothing is rebuilt
 * or changed between tests. Floating-point values are compared exactly, so the way an expected
 * number is computed matters as much as its size.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& bossa() { return bossaStyle().patterns[0]; }

TEST(BossaGroove, TwoBarsWithAOneBarFill) {
  EXPECT_EQ(bossa().barsPerPattern, 2);
  EXPECT_FALSE(bossa().sections.intro);
  // Main spans beats 0 to 8, but the fill must fit in one bar, so its hits stay below 4.0.
  for (const DrumHit& h : bossa().sections.fill->drums) EXPECT_LT(h.beat, 4.0);
  for (const DrumHit& h : bossa().sections.fill->perc) EXPECT_LT(h.beat, 4.0);
  EXPECT_EQ(bossa().variations.size(), 2u);
  EXPECT_EQ(bossaStyle().variationEvery, 3);
  EXPECT_FALSE(bossaStyle().ncDrums);
}

TEST(BossaGroove, KitAndGanza) {
  const PartSet& main = bossa().sections.main;
  // Eight kicks, five clave strokes and four pedal hats make 17.
  ASSERT_EQ(main.drums.size(), 17u);
  EXPECT_EQ(beatsOf(withKey(main.drums, 37)), (std::vector<double>{0.0, 1.5, 3.0, 5.0, 6.5}));
  EXPECT_EQ(beatsOf(withKey(main.drums, 44)), (std::vector<double>{1, 3, 5, 7}));
  ASSERT_EQ(main.perc.size(), 16u);
  // The cast drops the fraction. Beat 2.0 equals its truncated value and expects 0.46, while 2.5
  // becomes 2, differs and expects 0.64.
  for (const DrumHit& h : main.perc) EXPECT_EQ(h.vel, h.beat == static_cast<int>(h.beat) ? 0.46 : 0.64);
  EXPECT_EQ(main.drums, bossa().variations[0].drums);
  EXPECT_EQ(main.perc, bossa().variations[1].perc);
}

TEST(BossaGroove, BassVelocitiesInDoubleArithmetic) {
  const PartSet& main = bossa().sections.main;
  // The subtractions repeat those in bassBar. Writing 0.81 for 0.84 - 0.03 would fail, because the
  // double result is 0.8099999999999999.
  EXPECT_EQ(velsOf(main.bass), (std::vector<double>{0.84, 0.84 - 0.08, 0.84 - 0.03, 0.84 - 0.05, 0.86,
                                                    0.86 - 0.08, 0.86 - 0.03, 0.86 - 0.05}));
  EXPECT_EQ(main.bass[2].vel, 0.8099999999999999);
  EXPECT_EQ(main.bass[3].vel, 0.7899999999999999);
  // Each bar adds four notes, so the index modulo 4 gives the place in the bar: 2 is the fifth an
  // octave up, 3 the pushed root.
  for (std::size_t i = 0; i < main.bass.size(); ++i) {
    EXPECT_EQ(main.bass[i].octave, i % 4 == 2 ? 1 : 0);
    EXPECT_EQ(main.bass[i].role, i % 4 == 2 ? Role::FIFTH : Role::ROOT);
    EXPECT_EQ(main.bass[i].tags.contains(Tag::PUSH), i % 4 == 3);
  }
}

TEST(BossaGroove, CompTags) {
  for (const RoleNote& n : bossa().sections.main.harmony) EXPECT_EQ(n.tags, TagSet({Tag::ANCHOR}));
  for (const PartSet& v : bossa().variations) {
    for (const RoleNote& n : v.harmony) {
      // These are the last eighths of bar one and bar two, and both variations strike on them.
      const bool pushed = n.beat == 3.5 || n.beat == 7.5;
      EXPECT_EQ(n.tags, pushed ? TagSet({Tag::ANCHOR, Tag::PUSH}) : TagSet({Tag::ANCHOR}));
    }
  }
  const PartSet& ending = *bossa().sections.ending;
  EXPECT_EQ(ending.drums, (std::vector<DrumHit>{{0, 49, 0.7}, {0, 36, 0.6}}));
  EXPECT_TRUE(ending.perc.empty());
  EXPECT_EQ(ending.bass, (std::vector<RoleNote>{{0, 4, 0.86, Role::BASS_NOTE}}));
  EXPECT_EQ(ending.harmony, (std::vector<RoleNote>{{0, 4, 0.66, Role::CHORD_TONES}}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
