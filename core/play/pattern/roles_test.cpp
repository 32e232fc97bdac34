/*
 * Checks the placing of pitch classes, the choice of an interval and the range of each part
 * against results worked out by hand. The default bass window is written as 28..55 here, so a
 * change to the engine's constant shows up as a failure.
 */
#include "core/play/pattern/roles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pindrake::core::play::pattern {
namespace {

TEST(PlaceSingle, InTheRegisterOfThePart) {
  struct Case {
    int32_t pc;
    int32_t octave;
    Register reg;
    int32_t lo;
    int32_t hi;
    int32_t expected;
  };
  // Besides plain placing, the rows cover the corrections. Octave -1 of pc 0 gives 24, which is
  // raised to 36; octave 5 from 60 gives 120, which is lowered by three octaves to 84. Pitch class
  // 1 has no pitch in 33..36, so lo is returned, and the huge octave would overflow 32-bit
  // arithmetic if it were scaled further.
  const Case cases[] = {
      {7, 0, Register::BASS, 28, 55, 31},     {7, 1, Register::BASS, 28, 55, 43},
      {7, 0, Register::HARMONY, 48, 84, 67},  {7, -1, Register::HARMONY, 48, 84, 55},
      {0, 0, Register::BASS, 28, 55, 36},     {0, -1, Register::BASS, 28, 55, 36},
      {11, 0, Register::BASS, 33, 36, 35},    {1, 0, Register::BASS, 33, 36, 33},
      {0, 5, Register::HARMONY, 48, 84, 84},  {4, 0, Register::BASS, 28, 55, 28},
      {0, 1000000, Register::BASS, 28, 55, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pc) + " octave " + std::to_string(c.octave) + " in " +
                 std::to_string(c.lo) + ".." + std::to_string(c.hi));
    EXPECT_EQ(placeSingle(c.pc, c.octave, c.reg, c.lo, c.hi), c.expected);
  }
  EXPECT_THROW(placeSingle(0, 0, Register::BASS, 40, 39), std::invalid_argument);
}

TEST(Pick, FirstCandidateTheChordHolds) {
  const std::vector<int32_t> minor7 = {0, 3, 7, 10};
  EXPECT_EQ(pick(minor7, {4, 3, 5, 2}), 3);
  EXPECT_EQ(pick(minor7, {11, 9}), std::nullopt);
}

TEST(PartRange, BassWindowOrTheDefaults) {
  // The parentheses keep the macro from splitting the braced value at its commas.
  EXPECT_EQ(partRange(PitchedPart::BASS, std::nullopt), (PartRange{Register::BASS, 28, 55}));
  EXPECT_EQ(partRange(PitchedPart::BASS, IntRange{33, 52}), (PartRange{Register::BASS, 33, 52}));
  EXPECT_EQ(partRange(PitchedPart::HARMONY2, IntRange{33, 52}),
            (PartRange{Register::HARMONY, 48, 84}));
  EXPECT_EQ(partRange(PitchedPart::HARMONY, std::nullopt).toString(),
            "PartRange(register=HARMONY, lo=48, hi=84)");
}

}  // namespace
}  // namespace pindrake::core::play::pattern
