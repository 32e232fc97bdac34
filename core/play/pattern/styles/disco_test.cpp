/*
 * Holds the first disco pattern to its exact note lists. One test takes the drums of the main set,
 * variation and fill; the other follows the bass and harmony and checks the whole ending. The
 * expected key and beat lists are parallel, entry by entry, and follow the order in which the
 * groove joins its groups, so reordering those groups breaks them.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& disco() { return discoStyle().patterns[0]; }

TEST(DiscoGroove, DrumLists) {
  const PartSet& main = disco().sections.main;
  EXPECT_EQ(keysOf(main.drums), (std::vector<int32_t>{36, 36, 36, 36, 42, 42, 42, 42, 46, 46, 46, 46,
                                                      38, 40, 38, 40}));
  EXPECT_EQ(beatsOf(main.drums), (std::vector<double>{0, 1, 2, 3, 0, 1, 2, 3, 0.5, 1.5, 2.5, 3.5, 1,
                                                      1, 3, 3}));
  // A copy, so that key 46 can be put back from 0.45 to 0.42 without touching the shared style.
  // The equality after the loop then shows that this velocity is the only drum difference.
  PartSet variation = disco().variations.at(0);
  for (DrumHit& h : variation.drums) {
    if (h.gm == 46) {
      EXPECT_EQ(h.vel, 0.45);
      h.vel = 0.42;
    }
  }
  EXPECT_EQ(variation.drums, main.drums);
  const PartSet& fill = *disco().sections.fill;
  EXPECT_EQ(keysOf(fill.drums), (std::vector<int32_t>{36, 36, 36, 42, 42, 38, 48, 48, 45, 45}));
  EXPECT_TRUE(withChance(main.drums).empty());
  EXPECT_TRUE(discoStyle().substitutions.empty());
}

TEST(DiscoGroove, OctaveBouncingBassAndStabs) {
  const PartSet& main = disco().sections.main;
  std::vector<int32_t> octaves;
  for (const RoleNote& n : main.bass) octaves.push_back(n.octave);
  // The final 0 is the approach note, which stays low where the pattern so far would have gone up.
  EXPECT_EQ(octaves, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(main.bass.back().role, Role::APPROACH);
  const PartSet& v = disco().variations.at(0);
  EXPECT_EQ(v.bass[3], (RoleNote{1.5, 0.5, 0.68, Role::SEVENTH}));
  EXPECT_EQ(v.bass.back().vel, 0.72);
  // The 0 and nullopt stand for no octave shift and no chance; they must be written out to reach
  // the tags by position.
  EXPECT_EQ(main.harmony[0], (RoleNote{0, 4, 0.4, Role::CHORD_TONES, 0, std::nullopt, {Tag::ANCHOR}}));
  EXPECT_EQ(main.harmony.back().tags, TagSet{Tag::PUSH});
  EXPECT_EQ(beatsOf(v.harmony), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}));
  // After the held chord at 0.4, the values alternate between 0.56 off the beat and 0.5 on it.
  EXPECT_EQ(velsOf(v.harmony), (std::vector<double>{0.4, 0.56, 0.5, 0.56, 0.5, 0.56, 0.5, 0.56}));
  const PartSet& fill = *disco().sections.fill;
  EXPECT_EQ(beatsOf(fill.bass), (std::vector<double>{0, 0.5, 3.5}));
  EXPECT_EQ(fill.harmony, (std::vector<RoleNote>{{0, 2, 0.42, Role::CHORD_TONES, 0, std::nullopt, {Tag::ANCHOR}}}));
  const PartSet& ending = *disco().sections.ending;
  EXPECT_EQ(ending.drums, (std::vector<DrumHit>{{0, 49, 0.9}, {0, 36, 0.85}}));
  EXPECT_EQ(ending.bass, (std::vector<RoleNote>{{0, 4, 0.9, Role::BASS_NOTE}}));
  EXPECT_EQ(ending.harmony, (std::vector<RoleNote>{{0, 4, 0.6, Role::CHORD_TONES}}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
