/*
 * Compares the finished groove with its written beats, velocities and keys, and checks that its
 * two meters stay in step. The expected lists follow the order of the rows in the groove, not the
 * order of the beats, so moving a row breaks a test even if the same hits remain.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

TEST(AfroGroove, TwelveEightAndSixEightShareTheirCells) {
  const PatternStyle& afro = afroStyle();
  const StylePattern& twelve = afro.patterns[0];
  const StylePattern& six = afro.patterns[1];
  // Both patterns must hold equal cells; an edit made for one meter alone would fail here.
  EXPECT_EQ(six.sections.main, twelve.sections.main);
  EXPECT_EQ(six.variations, twelve.variations);
  EXPECT_EQ(six.feel, twelve.feel);
  EXPECT_EQ(twelve.variations.at(0).bass, twelve.sections.main.bass);
  // In 6/8 the second bar of a pair plays beats 6 to 12.
  EXPECT_EQ(beatsOf(six.sections.main.bass), (std::vector<double>{0, 4, 6, 9}));
}

TEST(AfroGroove, BellAndPushes) {
  const PartSet& main = afroStyle().patterns[0].sections.main;
  EXPECT_EQ(beatsOf(main.drums), (std::vector<double>{0, 2, 3, 5, 6, 8, 10}));
  EXPECT_EQ(velsOf(main.drums), (std::vector<double>{0.7, 0.5, 0.5, 0.5, 0.7, 0.5, 0.5}));
  // Keys come in groups because the joined lists are not sorted by beat.
  EXPECT_EQ(keysOf(main.perc), (std::vector<int32_t>{64, 64, 62, 62, 62, 62, 63, 63, 70, 70, 70, 70}));
  EXPECT_EQ(main.bass.back(), (RoleNote{9, 3.0, 0.75, Role::ROOT, 0, std::nullopt, {Tag::PUSH}}));
  EXPECT_EQ(main.harmony.back(), (RoleNote{10, 2.0, 0.45, Role::CHORD_TONES, 0, std::nullopt, {Tag::PUSH}}));
  const PartSet& v = afroStyle().patterns[0].variations[0];
  EXPECT_EQ(beatsOf(withKey(v.drums, 68)), (std::vector<double>{0, 2, 3, 5, 6, 8, 10}));
  EXPECT_EQ(v.harmony[1], (RoleNote{5, 1.0, 0.45, Role::COLOUR}));
}

TEST(AfroGroove, EndingsHoldABar) {
  EXPECT_EQ(afroStyle().patterns[0].sections.ending->bass[0].dur, 12.0);
  EXPECT_EQ(afroStyle().patterns[0].sections.ending->harmony[0].dur, 12.0);
  EXPECT_EQ(afroStyle().patterns[1].sections.ending->bass[0].dur, 6.0);
  EXPECT_EQ(afroStyle().patterns[1].sections.ending->harmony[0].dur, 6.0);
  // Each beat lies below 6, so the fill fits one 6/8 bar.
  EXPECT_EQ(beatsOf(afroStyle().patterns[1].sections.fill->drums), (std::vector<double>{0, 2, 3, 4, 5}));
  EXPECT_EQ(afroStyle().substitutions.size(), 1u);
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
