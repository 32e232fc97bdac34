/*
 * Fixes the first gypsy-jazz pattern note by note: the size, order and velocities of its kit, the
 * chord and bass figures, and the ending. It also ties the sets together, requiring the variation
 * to share the main drums and the fill to equal the main set in full. A deliberate change to the
 * fill therefore has to change a test here too.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& gypsy() { return gypsyJazzStyle().patterns[0]; }

TEST(GypsyJazzGroove, TheKit) {
  const PartSet& main = gypsy().sections.main;
  // 4 + 4 + 2 + 4 + 7 hits for keys 36, 38, 44, 45 and 48; the key list below spells out the same
  // groups.
  ASSERT_EQ(main.drums.size(), 21u);
  EXPECT_EQ(keysOf(main.drums), (std::vector<int32_t>{36, 36, 36, 36, 38, 38, 38, 38, 44, 44, 45, 45,
                                                      45, 45, 48, 48, 48, 48, 48, 48, 48}));
  // Comparing the whole filtered list also proves that the other 18 hits carry no chance.
  EXPECT_EQ(withChance(main.drums), (std::vector<DrumHit>{{1.75, 48, 0.34, 0.25},
                                                          {2.75, 48, 0.34, 0.07},
                                                          {3.75, 48, 0.34, 0.25}}));
  EXPECT_EQ(withKey(main.drums, 38)[0].vel, 0.28);
  EXPECT_EQ(withKey(main.drums, 36)[0].vel, 0.39);
  EXPECT_EQ(withKey(main.drums, 44)[0].vel, 0.39);
  EXPECT_EQ(main.drums, gypsy().variations.at(0).drums);
}

TEST(GypsyJazzGroove, PompeAndBass) {
  const PartSet& main = gypsy().sections.main;
  EXPECT_EQ(main.harmony, (std::vector<RoleNote>{{0, 0.22, 0.62, Role::CHORD_TONES, 0, std::nullopt, {Tag::ANCHOR}},
                                                {1, 0.55, 0.77, Role::CHORD_TONES},
                                                {2, 0.22, 0.62, Role::CHORD_TONES},
                                                {3, 0.55, 0.77, Role::CHORD_TONES}}));
  EXPECT_EQ(rolesOf(main.bass), (std::vector<Role>{Role::ROOT, Role::ROOT, Role::FIFTH, Role::FIFTH}));
  // Compares every list of the two sets at once, not only the drums.
  EXPECT_EQ(*gypsy().sections.fill, main);
  const PartSet& v = gypsy().variations.at(0);
  EXPECT_EQ(withChance(v.harmony), (std::vector<RoleNote>{{0.75, 0.2, 0.57, Role::CHORD_TONES, 0, 0.6},
                                                          {2.75, 0.2, 0.57, Role::CHORD_TONES, 0, 0.6}}));
  // The 0 and nullopt hold the places of octave and chance, so that the PUSH tag lands in its own
  // field.
  EXPECT_EQ(v.bass.back(), (RoleNote{3, 1, 0.77, Role::APPROACH, 0, std::nullopt, {Tag::PUSH}}));
  const PartSet& ending = *gypsy().sections.ending;
  EXPECT_EQ(ending.drums, (std::vector<DrumHit>{{0, 36, 0.45}, {0, 38, 0.32}, {0, 45, 0.42}, {0, 48, 0.42}}));
  EXPECT_EQ(ending.bass, (std::vector<RoleNote>{{0, 4, 0.85, Role::BASS_NOTE}}));
  EXPECT_EQ(gypsyJazzStyle().chain.bassWindow, (IntRange{33, 52}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
