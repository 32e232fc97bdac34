/*
 * Checks the 12/8 ballad at two levels. The first test reads the pattern data directly, where
 * beats are eighths. The second sends a short timeline through PatternArranger and reads the
 * finished notes, where one beat is a dotted-quarter pulse, so positions there are a third of
 * those in the data.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& rock128() { return rock128Style().patterns[0]; }

TEST(Rock128Groove, EighthBeats) {
  const PartSet& main = rock128().sections.main;
  const PartSet& v = rock128().variations.at(0);
  const PartSet& fill = *rock128().sections.fill;
  EXPECT_EQ(beatsOf(withKey(main.drums, 51)), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(beatsOf(withKey(main.drums, 38)), (std::vector<double>{3, 9}));
  EXPECT_EQ(withChance(main.drums), (std::vector<DrumHit>{{2, 36, 0.55, 0.6}}));
  EXPECT_EQ(withChance(v.drums), (std::vector<DrumHit>{{7, 36, 0.5, 0.5}}));
  // Exact comparison of doubles works because the velocities are literals that reach the pattern
  // without arithmetic.
  EXPECT_EQ(withKey(v.drums, 42)[0].vel, 0.3);
  EXPECT_EQ(withKey(v.drums, 46)[0].vel, 0.42);
  EXPECT_EQ(keysOf(fill.drums), (std::vector<int32_t>{48, 48, 48, 48, 48, 48, 45, 45, 45, 45, 45, 45}));
  EXPECT_EQ(velsOf(fill.drums), (std::vector<double>{0.55, 0.55, 0.55, 0.55, 0.62, 0.62, 0.68, 0.68,
                                                     0.75, 0.75, 0.85, 0.85}));
  EXPECT_EQ(fill.bass[1], (RoleNote{9, 3, 0.75, Role::ROOT, 0, std::nullopt, {Tag::PUSH}}));
  EXPECT_EQ(v.harmony, main.harmony);
  EXPECT_EQ(main.bass[4].vel, 0.68);
  EXPECT_EQ(v.bass[4].vel, 0.7);
  EXPECT_EQ(rock128().sections.ending->bass[0].dur, 12.0);
}

TEST(Rock128Groove, ABeatIsAThirdOfAPulse) {
  // Bar and chord lengths are given in the meter's eighths, 12 and then 6.
  const PlaybackTimeline t = timelineOfBars({barOf({12, 8}, 12, {chordEvent(0, 12, "E")}),
                                             barOf({6, 8}, 6, {chordEvent(0, 6, "A")})});
  const Take take = PatternArranger(rock128Style(), VoicingProfile::KEYS(), false).arrange(t, setupWith(9, 76));
  // 12 / 3 + 6 / 3 = 6: the second bar still takes up its time although it yields no notes.
  EXPECT_EQ(take.totalBeats, 6.0);
  std::vector<double> snares;
  for (const Note& n : take.notes) {
    if (n.pitch == 38) snares.push_back(n.startBeat);
    EXPECT_LT(n.startBeat, 4.0);  // the 6/8 bar finds no pattern
  }
  // Stops the test before the indexing below if a backbeat is missing or doubled.
  ASSERT_EQ(snares.size(), 2u);
  // Data beats 3 and 9 become 3 / 3 = 1 and 9 / 3 = 3, with a small tolerance for timing
  // variation.
  EXPECT_NEAR(snares[0], 1.0, 0.04);
  EXPECT_NEAR(snares[1], 3.0, 0.04);
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
