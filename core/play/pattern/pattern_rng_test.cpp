/*
 * Pins the key texts, hashes and draws of the pattern engine's random streams to fixed numbers.
 * Takes are built from these streams, so a change in any of the numbers means that the same seed
 * would play differently. The tests go from key text to hash to generator state to draw, then
 * check that extending a key step by step agrees with hashing its full text.
 */
#include "core/play/pattern/pattern_rng.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pindrake::core::play::pattern {
namespace {

// The 32-bit output behind a draw: draws are exactly r / 2^32.
uint32_t outputOf(double draw) { return static_cast<uint32_t>(draw * 4294967296.0); }

TEST(PatternRng, WorkedExampleToTheLastBit) {
  EXPECT_EQ(patternKeyText(0, {0, "drums", 0}), "0|0|drums|0");
  EXPECT_EQ(fnv1aUtf16("0|0|drums|0"), 0x2E639646u);
  PatternRng rng = createPatternRng(0, {0, "drums", 0});
  // The hash 0x2E639646 plus the step 0x6D2B79F5. The first draw adds the step once more and wraps
  // past 32 bits, which gives the 0x08BA8A30 of the table.
  EXPECT_EQ(rng.state(), 0x9B8F103Bu);
  struct Draw {
    uint32_t state;
    uint32_t r;
    double result;
  };
  const Draw draws[] = {{0x08BA8A30u, 906068706u, 0.21096056001260877},
                        {0x75E60425u, 2671430086u, 0.6219907863996923},
                        {0xE3117E1Au, 4223194283u, 0.98328904318623245}};
  for (const Draw& d : draws) {
    const double x = rng.next();
    EXPECT_EQ(rng.state(), d.state);
    EXPECT_EQ(outputOf(x), d.r);
    // Exact comparison is right here: a 32-bit integer divided by 2^32 fits a double without
    // rounding.
    EXPECT_EQ(x, d.result);
  }
  EXPECT_EQ(fnv1aUtf16("0|0|bass|0"), 0x2CF93606u);
  const double bass = createPatternRng(0, {0, "bass", 0}).next();
  EXPECT_EQ(outputOf(bass), 631159900u);
  EXPECT_EQ(bass, 0.14695336576551199);
}

TEST(PatternRng, KeyTexts) {
  EXPECT_EQ(patternKeyText(0, {3, "drums", 5}), "0|3|drums|5");
  EXPECT_EQ(patternKeyText(7), "7");
  EXPECT_EQ(patternKeyText(-1, {-3}), "4294967295|-3");
  EXPECT_EQ(patternKeyText(4294967296, {12, "figures:HARMONY", 0}), "0|12|figures:HARMONY|0");
  // The empty text leaves the offset basis; a stream of it would start at 0xEE4817BA.
  EXPECT_EQ(fnv1aUtf16(""), 0x811C9DC5u);
  EXPECT_EQ(fnv1aUtf16("") + 0x6D2B79F5u, 0xEE4817BAu);
}

TEST(PatternRng, OnlyTheSeedsLow32BitsCount) {
  const std::pair<int64_t, int64_t> twins[] = {{0, 4294967296}, {-1, 4294967295}};
  for (const auto& [a, b] : twins) {
    SCOPED_TRACE(a);
    PatternRng x = createPatternRng(a, {2, "bass", 1});
    PatternRng y = createPatternRng(b, {2, "bass", 1});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(x.next(), y.next());
  }
}

TEST(PatternRng, SameKeySameStreamAnyChangeAnother) {
  PatternRng a = createPatternRng(9, {4, "harmony", 0});
  PatternRng b = createPatternRng(9, {4, "harmony", 0});
  // Differs from the other two keys in the last part alone.
  PatternRng c = createPatternRng(9, {4, "harmony", 1});
  for (int i = 0; i < 8; ++i) {
    const double x = a.next();
    EXPECT_EQ(x, b.next());
    EXPECT_NE(x, c.next());
  }
}

TEST(PatternRng, StreamKeyExtendsTheHashPartByPart) {
  // The shared prefix is hashed once and then extended; since `then` answers a copy, `bar` can be
  // used again for the line below.
  const StreamKey bar = StreamKey(11).then(6).then("drums");
  EXPECT_EQ(bar.then(3).hash(), fnv1aUtf16("11|6|drums|3"));
  EXPECT_EQ(bar.then(3).rng().state(), createPatternRng(11, {6, "drums", 3}).state());
}

TEST(PatternRng, TextIsHashedOverUtf16Units) {
  // "é" is one unit (0xE9), not its two UTF-8 bytes; a character beyond U+FFFF is two.
  const uint32_t basis = 2166136261u;
  const auto step = [](uint32_t h, uint32_t unit) { return (h ^ unit) * 16777619u; };
  EXPECT_EQ(fnv1aUtf16("\xC3\xA9"), step(basis, 0xE9));
  EXPECT_EQ(fnv1aUtf16("\xF0\x9D\x84\x9E"), step(step(basis, 0xD834), 0xDD1E));
  EXPECT_EQ(StreamKey(1).then("\xC3\xA9").hash(), fnv1aUtf16("1|\xC3\xA9"));
}

TEST(PatternRng, DrawsLieInTheUnitInterval) {
  // Seeded with a raw state instead of a key, so the range is checked for the generator by itself.
  PatternRng rng(0);
  for (int i = 0; i < 10000; ++i) {
    const double x = rng.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
}

}  // namespace
}  // namespace pindrake::core::play::pattern
