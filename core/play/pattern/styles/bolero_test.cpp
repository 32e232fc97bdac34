/*
 * Checks the bolero's velocities, hit order, chances and tags against exact values. The first test
 * covers the maracas and the percussion order, the second which hits may be skipped and how the
 * bass leads out of the bar.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& bolero() { return boleroStyle().patterns[0]; }

TEST(BoleroGroove, MaracasStressTheBeats) {
  const std::vector<double> eighths = {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5};
  const PartSet& main = bolero().sections.main;
  EXPECT_EQ(beatsOf(main.drums), eighths);
  EXPECT_EQ(velsOf(main.drums), (std::vector<double>{0.42, 0.3, 0.42, 0.3, 0.42, 0.3, 0.42, 0.3}));
  EXPECT_EQ(main.drums, bolero().sections.fill->drums);
  EXPECT_EQ(velsOf(bolero().variations.at(0).drums),
            (std::vector<double>{0.45, 0.3, 0.3, 0.3, 0.45, 0.3, 0.3, 0.3}));
  // The beats run up to 3 and then restart at 0 because the claves are listed before the congas.
  // Sorting the hits by time would break this check.
  EXPECT_EQ(beatsOf(main.perc), (std::vector<double>{0, 1, 1.5, 2.5, 3, 0, 1.5, 2, 3.5}));
  EXPECT_EQ(keysOf(main.perc), (std::vector<int32_t>{75, 75, 75, 75, 75, 62, 63, 62, 63}));
}

TEST(BoleroGroove, OnlyTheVariationsBongosMayDropOut) {
  for (const PatternStyle* s : {&boleroStyle()}) {
    const StylePattern& p = s->patterns[0];
    // Taking the address of the dereferenced optional lets the three sets share one pointer type.
    // It requires fill and ending to be present.
    for (const PartSet* set : {&p.sections.main, &*p.sections.fill, &*p.sections.ending}) {
      EXPECT_TRUE(withChance(set->perc).empty());
      EXPECT_TRUE(withChance(set->drums).empty());
    }
  }
  const PartSet& v = bolero().variations.at(0);
  // The fourth value is the chance.
  EXPECT_EQ(withChance(v.perc), (std::vector<DrumHit>{{1, 61, 0.35, 0.6}, {3, 61, 0.35, 0.6}}));
  EXPECT_EQ(v.harmony[0], (RoleNote{0.5, 1.5, 0.45, Role::CHORD_TONES, 0, std::nullopt, {Tag::ANCHOR}}));
  for (const PartSet* set : {&bolero().sections.main, &*bolero().sections.fill, &v}) {
    EXPECT_EQ(set->bass.back().beat, 3.0);
    EXPECT_EQ(set->bass.back().tags, TagSet{Tag::PUSH});
  }
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
