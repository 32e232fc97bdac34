/*
 * Checks the calypso pattern's accents, conga order, bass and fill, and that the style can be
 * found by name.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& calypso() { return calypsoStyle().patterns[0]; }

TEST(CalypsoGroove, IronCongasAndBass) {
  // Compares addresses, so the lookup must return the shared static object and not an equal copy.
  EXPECT_EQ(patternStyle("calypso"), &calypsoStyle());
  const PartSet& main = calypso().sections.main;
  EXPECT_EQ(velsOf(main.drums), (std::vector<double>{0.35, 0.35, 0.35, 0.55, 0.35, 0.35, 0.35, 0.55}));
  EXPECT_EQ(keysOf(main.perc), (std::vector<int32_t>{62, 63, 62, 63, 62, 63}));
  EXPECT_EQ(calypso().variations.at(0).bass.size(), 5u);
  EXPECT_EQ(calypso().variations.at(0).bass[3], (RoleNote{3.0, 0.5, 0.7, Role::COLOUR}));
  const PartSet& fill = *calypso().sections.fill;
  // The expected note leaves out its tags, so a push tag on the fill's approach would fail here.
  EXPECT_EQ(fill.bass[1], (RoleNote{3.5, 0.5, 0.72, Role::APPROACH}));
  // Wood block and congas must not overlap: one ends before beat 2, the other starts there.
  for (const DrumHit& h : fill.drums) EXPECT_LT(h.beat, 2.0);
  for (const DrumHit& h : fill.perc) EXPECT_GE(h.beat, 2.0);
  EXPECT_EQ(main.bass.back().tags, TagSet{Tag::PUSH});
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
