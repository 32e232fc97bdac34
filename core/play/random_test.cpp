#include "core/play/random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace pindrake::core::play {
namespace {

using ::testing::ElementsAre;

// The expected draws below were worked out from the algorithm alone (seeding, 64
// discarded steps, then the step and the draw rules), independently of this code.

TEST(Random, SeedZeroGivesAFixedStream) {
  // x = y = z = w = 0, v = 0xFFFFFFFF, addend = 0 before the warm-up.
  Random r(0);
  std::vector<int32_t> draws;
  for (int i = 0; i < 4; ++i) draws.push_back(r.nextInt());
  EXPECT_THAT(draws, ElementsAre(-1934310868, 1409199696, -649160781, -1454478562));
}

TEST(Random, SeedsUseBothHalvesOfTheSeed) {
  struct Case {
    int64_t seed;
    std::vector<int32_t> draws;
  };
  const Case cases[] = {
      {42, {972016666, 1740578880, -408207414, -112774692, 1162768683, 649964064}},
      {-1, {-280203964, -1115932487, -2122700674}},
      {0x123456789ABCDEF0, {880029744, -719223915, -1534228982}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Random r(c.seed);
    for (int32_t expected : c.draws) EXPECT_EQ(r.nextInt(), expected);
  }
}

TEST(Random, TwoGeneratorsOfOneSeedAgreeDrawForDraw) {
  Random a(987654321), b(987654321);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a.nextInt(), b.nextInt());
    ASSERT_EQ(a.nextDouble(), b.nextDouble());
  }
}

TEST(Random, NextBitsTakesTheTopBitsOfOneStep) {
  // Seed 42 steps: 972016666, 1740578880, -408207414, -112774692, 1162768683.
  Random r(42);
  EXPECT_EQ(r.nextBits(0), 0);   // the step is still taken
  EXPECT_EQ(r.nextBits(1), 0);   // 1740578880 >>> 31
  EXPECT_EQ(r.nextBits(5), 28);  // the third step >>> 27
  EXPECT_EQ(r.nextBits(31), 2091096302);
  EXPECT_EQ(r.nextBits(32), 1162768683);
  EXPECT_THROW(r.nextBits(33), std::invalid_argument);
  EXPECT_THROW(r.nextBits(-1), std::invalid_argument);
}

TEST(Random, BoundedDraws) {
  struct Case {
    const char* name;
    int32_t from;
    int32_t until;
    std::vector<int32_t> draws;
  };
  const Case cases[] = {
      // A power of two: the top two bits of each step.
      {"nextInt(4)", 0, 4, {0, 1, 3, 3}},
      // Not a power of two: (step >>> 1) mod n.
      {"nextInt(3)", 0, 3, {2, 0, 2, 2}},
      {"nextInt(-2, 3)", -2, 3, {1, -2, -1, 0}},
      // Wider than 2^31: whole steps that fall inside.
      {"nextInt(MIN, MAX)", INT32_MIN, INT32_MAX, {972016666, 1740578880, -408207414}},
      // Exactly 2^31 wide: from + the top 31 bits.
      {"nextInt(MIN, 0)", INT32_MIN, 0, {-1661475315, -1277194208, -204103707}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Random r(42);
    for (int32_t expected : c.draws) EXPECT_EQ(r.nextInt(c.from, c.until), expected);
  }
}

TEST(Random, NextIntOfOneReturnsZeroAndStillTakesAStep) {
  Random r(42);
  EXPECT_EQ(r.nextInt(1), 0);
  EXPECT_EQ(r.nextInt(), 1740578880);  // the second step of seed 42
}

TEST(Random, RejectedAttemptsEachCostOneStep) {
  // For n = 2^30 + 1 about half of all steps are rejected. Seed 42's third and fourth
  // steps (bits 1943379941 and 2091096302) both are, so the third draw is the fifth
  // step's 581384341 and the next plain step is the sixth.
  const int32_t n = (1 << 30) + 1;
  Random r(42);
  EXPECT_EQ(r.nextInt(0, n), 486008333);
  EXPECT_EQ(r.nextInt(0, n), 870289440);
  EXPECT_EQ(r.nextInt(0, n), 581384341);
  EXPECT_EQ(r.nextInt(), 649964064);
}

TEST(Random, EmptyRangesFailWithTheirBounds) {
  Random r(1);
  struct Case {
    int32_t from;
    int32_t until;
    const char* message;
  };
  const Case cases[] = {
      {0, 0, "Random range is empty: [0, 0)."},
      {5, -3, "Random range is empty: [5, -3)."},
      {INT32_MAX, INT32_MIN, "Random range is empty: [2147483647, -2147483648)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      r.nextInt(c.from, c.until);
      FAIL() << "no failure";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(r.nextInt(0), std::invalid_argument);
  EXPECT_THROW(r.nextInt(-4), std::invalid_argument);
}

TEST(Random, NextLongSignExtendsTheSecondStep) {
  Random r(42);
  // 972016666 * 2^32 + 1740578880.
  EXPECT_EQ(r.nextLong(), 4174779793377534016);
  // Steps -408207414 and -112774692: the negative low word lowers the high word by one.
  const int64_t second = r.nextLong();
  EXPECT_EQ(second, -1753237493227507236);
  EXPECT_EQ(second >> 32, -408207414 - 1);
  EXPECT_EQ(static_cast<uint32_t>(second), static_cast<uint32_t>(-112774692));
}

TEST(Random, NextDoubleJoins26And27Bits) {
  Random r(42);
  EXPECT_EQ(r.nextDouble(), 0.22631526597231777);
  EXPECT_EQ(r.nextDouble(), 0.9049568172356872);
  EXPECT_EQ(r.nextDouble(), 0.27072817312675046);
}

TEST(Random, NextDoubleStaysBelowOne) {
  Random r(-7);
  for (int i = 0; i < 100000; ++i) {
    const double d = r.nextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
}

TEST(Random, NextBooleanReadsTheTopBit) {
  Random r(42);
  std::vector<bool> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(r.nextBoolean());
  EXPECT_THAT(draws, ElementsAre(false, false, true, true, false, false, true, true));
}

}  // namespace
}  // namespace pindrake::core::play
