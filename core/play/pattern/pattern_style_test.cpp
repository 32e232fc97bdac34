/*
 * Pins what a groove's data promises to its readers: which cycle lengths a StylePattern accepts,
 * what the optional fields hold when left out, that list order counts in equality, and the exact
 * text of the records. Each test builds its values directly, and no arrangement is run.
 */
#include "core/play/pattern/pattern_style.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace pindrake::core::play::pattern {
namespace {

StylePattern patternOf(int32_t barsPerPattern) {
  return StylePattern("p", {4, 4}, barsPerPattern, Feel{0, 8, 0, 0}, std::nullopt,
                      PatternSections{}, {});
}

TEST(StylePattern, TakesOneTwoOrFourBars) {
  for (const int32_t bars : {1, 2, 4}) EXPECT_EQ(patternOf(bars).barsPerPattern, bars);
  for (const int32_t bars : {3, 0, 8, -1}) {
    SCOPED_TRACE(bars);
    // The message is checked as well as the type, so a change to its wording fails here.
    try {
      patternOf(bars);
      // Reached only when the constructor accepts the length; it records a failure without
      // throwing, so the remaining lengths are still tried.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "barsPerPattern must be 1, 2 or 4, was " + std::to_string(bars));
    }
  }
}

TEST(PatternStyle, DefaultsOfTheOptionalFields) {
  // The initializer stops at countInGm, so every later field takes its default.
  const PatternStyle s{"id", "about", {patternOf(1)}, IntRange{60, 120}, 90, 37};
  EXPECT_FALSE(s.ncDrums);
  EXPECT_EQ(s.fillEvery, 8);
  EXPECT_EQ(s.variationEvery, 4);
  EXPECT_TRUE(s.substitutions.empty());
  const ChainOverrides chain = s.chain;
  EXPECT_EQ(chain, ChainOverrides{});
  EXPECT_FALSE(chain.bassWindow);
  EXPECT_TRUE(chain.stateEveryChangeParts.empty());
  EXPECT_TRUE(chain.roleOnChangeParts.empty());
  EXPECT_TRUE(chain.tieOverParts.empty());
  EXPECT_EQ(chain.roleOnChangeRole, Role::ROOT);
  EXPECT_EQ(chain.tieOverBeats, 0.5);
  EXPECT_FALSE(chain.buildVoicing);
  EXPECT_FALSE(chain.figures);
}

TEST(PartSet, ListOrderIsPartOfTheValue) {
  const DrumHit a{0.0, 36, 0.8};
  const DrumHit b{1.0, 38, 0.7};
  const PartSet ab{{a, b}};
  const PartSet ba{{b, a}};
  EXPECT_NE(ab, ba);
  EXPECT_EQ(ab, PartSet{ab});
  EXPECT_EQ(std::hash<PartSet>{}(ab), std::hash<PartSet>{}(PartSet{ab}));
}

TEST(RecordText, NamesAndFieldsInOrder) {
  // The tags are given as PUSH, ANCHOR but print as ANCHOR, PUSH, because the set keeps bits and
  // not the order of insertion.
  const RoleNote n{1.5, 0.5, 0.7, Role::FIFTH, 1, 0.6, {Tag::PUSH, Tag::ANCHOR}, 3};
  EXPECT_EQ(n.toString(),
            "RoleNote(beat=1.5, dur=0.5, vel=0.7, role=FIFTH, octave=1, prob=0.6, "
            "tags=[ANCHOR, PUSH], buildNotes=3)");
  EXPECT_EQ(DrumHit({2.0, 42, 0.3}).toString(), "DrumHit(beat=2.0, gm=42, vel=0.3, prob=null)");
  EXPECT_EQ(PitchedParts{}.toString(), "[]");
}

}  // namespace
}  // namespace pindrake::core::play::pattern
