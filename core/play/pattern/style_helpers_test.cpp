/*
 * Pins the edge cases of the groove builders with small lists whose results can be worked out by
 * hand. Most comparisons are exact, which works because the beats used are mainly halves and whole
 * numbers that a double holds without rounding.
 */
#include "core/play/pattern/style_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern {
namespace {

using pattern::testing::beatsOf;
using pattern::testing::velsOf;

TEST(Every, EvenlySpacedBelowTheEnd) {
  EXPECT_EQ(every(0, 4, 1), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(every(0.5, 4, 1), (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
  EXPECT_TRUE(every(0, 0, 0.5).empty());
  const std::vector<double> eighths = every(0, 4, 0.5);
  EXPECT_EQ(eighths.size(), 8u);
  EXPECT_EQ(eighths.back(), 3.5);
  EXPECT_EQ(every(0, 12, 1).size(), 12u);
  // Values come from repeated addition; a value a hair below the end is left out.
  EXPECT_EQ(every(0, 1 + 1e-10, 0.5), (std::vector<double>{0, 0.5}));
}

TEST(Every, RefusesAStepThatNeverReachesTheEnd) {
  EXPECT_THROW(every(0, 4, 0), std::invalid_argument);
  EXPECT_THROW(every(0, 4, -0.5), std::invalid_argument);
  // The range is empty, yet the zero step still throws.
  EXPECT_THROW(every(0, 0, 0), std::invalid_argument);
  // Doubles near 1e20 lie thousands apart, so adding 1 leaves the value unchanged and the loop
  // would never end.
  EXPECT_THROW(every(1e20, 2e20, 1), std::invalid_argument);
}

TEST(Hits, OnePerBeatInOrder) {
  const std::vector<DrumHit> h = hits(42, {0, 0, 1}, 0.3);
  // The repeated beat 0 must give two separate hits.
  EXPECT_EQ(h, (std::vector<DrumHit>{{0, 42, 0.3}, {0, 42, 0.3}, {1, 42, 0.3}}));
  EXPECT_EQ(hits(36, {2}, 0.5, 0.6)[0].prob, 0.6);
  EXPECT_TRUE(hits(36, {}, 0.5).empty());
}

TEST(Accent, SetsTheVelocityOfHitsOnTheBeats) {
  const std::vector<DrumHit> base = hits(42, {0, 1, 2, 3}, 0.3, 0.9);
  EXPECT_EQ(velsOf(accent(base, {0, 2}, 0.7)), (std::vector<double>{0.7, 0.3, 0.7, 0.3}));
  EXPECT_EQ(accent(base, {}, 0.7), base);
  // The chance of 0.9 survives; only the velocity is replaced, and an accent may also lower it,
  // here from 0.3 to 0.1.
  EXPECT_EQ(accent(base, {0}, 0.1)[0], (DrumHit{0, 42, 0.1, 0.9}));
  // This hit is 5e-7 off the beat and is accented; the next is 2e-6 off, outside the limit of
  // 1e-6, and is not.
  EXPECT_EQ(accent(hits(42, {2.0000005}, 0.3), {2}, 0.7)[0].vel, 0.7);
  EXPECT_EQ(accent(hits(42, {2.000002}, 0.3), {2}, 0.7)[0].vel, 0.3);
}

TEST(ShiftPart, RotatesEveryListAndSortsIt) {
  const PartSet two{hits(66, {0, 5, 4}, 0.4),
                    {DrumHit{7, 75, 0.7}, DrumHit{3, 62, 0.3}, DrumHit{7, 63, 0.8}},
                    {note(1.5, 0.5, 0.78, Role::FIFTH), note(7, 1, 0.88, Role::ROOT, PUSH_TAGS)},
                    {RoleNote{6, 0.5, 0.5, Role::ROOT, 1, 0.4, ANCHOR_TAGS, 2}},
                    {}};
  // Half a turn of an eight-beat pattern: drum beats 0, 5 and 4 become 4, 1 and 0, and are then
  // sorted. In the bass, 1.5 moves to 5.5 and 7 wraps to 3, so the two notes swap places.
  const PartSet shifted = shiftPart(two, 4, 8);
  EXPECT_EQ(beatsOf(shifted.drums), (std::vector<double>{0, 1, 4}));
  EXPECT_EQ(velsOf(shifted.drums), (std::vector<double>{0.4, 0.4, 0.4}));
  // Two hits on one beat keep their order.
  EXPECT_EQ(shifted.perc, (std::vector<DrumHit>{{3, 75, 0.7}, {3, 63, 0.8}, {7, 62, 0.3}}));
  EXPECT_EQ(beatsOf(shifted.bass), (std::vector<double>{3, 5.5}));
  EXPECT_EQ(shifted.bass[0], note(3, 1, 0.88, Role::ROOT, PUSH_TAGS));
  // Just the beat moves, from 6 to 2; the octave, chance, tags and chord-tone limit travel with
  // the note.
  EXPECT_EQ(shifted.harmony[0], (RoleNote{2, 0.5, 0.5, Role::ROOT, 1, 0.4, ANCHOR_TAGS, 2}));
  EXPECT_EQ(shiftDrums(hits(1, {4}, 0.5), 4, 8)[0].beat, 0.0);  // lands on the length
  // The sum is -2, so the length is added once to bring it into range.
  EXPECT_EQ(shiftDrums(hits(1, {1}, 0.5), -3, 8)[0].beat, 6.0);
  EXPECT_THROW(shiftPart(two, 4, 0), std::invalid_argument);
  EXPECT_THROW(shiftRoles(two.bass, 4, -8), std::invalid_argument);
}

TEST(TagSets, Shared) {
  EXPECT_EQ(PUSH_TAGS, TagSet{Tag::PUSH});
  EXPECT_EQ(ANCHOR_TAGS, TagSet{Tag::ANCHOR});
  EXPECT_TRUE(ANCHOR_PUSH_TAGS.contains(Tag::ANCHOR) && ANCHOR_PUSH_TAGS.contains(Tag::PUSH));
  EXPECT_FALSE(ANCHOR_PUSH_TAGS.contains(Tag::PICKUP));
}

}  // namespace
}  // namespace pindrake::core::play::pattern
