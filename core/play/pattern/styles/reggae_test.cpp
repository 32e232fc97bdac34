/*
 * Guards the gap at the start of the reggae bar, then pins assorted velocities, chances and tags.
 * The main and fill sets share one loop because both leave the downbeat to key 42, with bass and
 * chords entering at 0.5.
 */
#include <gtest/gtest.h>

#include "core/play/pattern/styles/grooves.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& reggae() { return reggaeStyle().patterns[0]; }

TEST(ReggaeGroove, OneDrop) {
  const PartSet& main = reggae().sections.main;
  const PartSet& v = reggae().variations.at(0);
  const PartSet& fill = *reggae().sections.fill;
  for (const PartSet* set : {&main, &fill}) {
    for (const DrumHit& h : set->drums) {
      if (h.beat == 0) {
        EXPECT_EQ(h.gm, 42);
      }
    }
    EXPECT_EQ(set->bass[0].beat, 0.5);
    EXPECT_EQ(set->harmony[0].beat, 0.5);
  }
  // The variation is kept out of the loop above since its bass and kick do play at 0.
  EXPECT_EQ(v.bass[0].beat, 0.0);
  EXPECT_EQ(beatsOf(withKey(fill.drums, 42)), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(withChance(main.drums), (std::vector<DrumHit>{{1.5, 46, 0.4, 0.5}, {3.5, 44, 0.3, 0.4}}));
  EXPECT_EQ(velsOf(v.harmony), (std::vector<double>{0.52, 0.52, 0.52, 0.52}));
  EXPECT_EQ(reggae().sections.ending->bass, (std::vector<RoleNote>{{0, 4, 0.9, Role::BASS_NOTE}}));
  EXPECT_EQ(main.harmony.back().tags, TagSet{Tag::PUSH});
  EXPECT_TRUE(main.bass.back().tags.empty());
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
