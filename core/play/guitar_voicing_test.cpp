#include "core/play/guitar_voicing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/play/random.h"

namespace pindrake::core::play {
namespace {

using ::testing::ElementsAreArray;
using Notes = std::vector<int32_t>;

const VoicingProfile& guitar() { return VoicingProfile::GUITAR(); }

VoicingProfile withRange(int32_t low, int32_t high) {
  VoicingProfile p = guitar();
  p.low = low;
  p.high = high;
  return p;
}

TEST(GuitarVoicing, ExamplesWithTheGuitarPreset) {
  struct Case {
    const char* name;
    Notes notes;
    Notes previous;
    Notes grip;
  };
  const Case cases[] = {
      // Alone at cost 2; the doubled 48, 60 costs 2.8.
      {"single note", {60}, {}, {60}},
      {"fifth", {60, 67}, {}, {55, 60, 67}},
      // The first rotation's drop-2 shape (0, -8, 7) with its lowest note doubled,
      // five octaves up: cost -0.775.
      {"C major", {60, 64, 67}, {}, {52, 60, 64, 67}},
      // The drop-3 shape with its lowest note doubled, cost -1.22.
      {"C7", {60, 64, 67, 70}, {}, {52, 60, 64, 67, 70}},
      // Sizes differ from the previous grip: nearest-note motion.
      {"C7 after C6/9 grip", {60, 64, 67, 70}, {55, 60, 64, 67}, {55, 60, 64, 67, 70}},
      {"F7 after a C grip", {65, 69, 72, 75}, {58, 64, 67, 72}, {57, 65, 69, 72, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(guitarVoicing(c.notes, c.previous, guitar()), ElementsAreArray(c.grip));
  }
}

TEST(GuitarVoicing, OnlyTheFirstMaxNotesNotesCount) {
  EXPECT_EQ(guitarVoicing(Notes{60, 64, 67, 70, 74, 77}, Notes{}, guitar()),
            guitarVoicing(Notes{60, 64, 67, 70, 74}, Notes{}, guitar()));
  EXPECT_EQ(guitarVoicing(Notes{60, 64, 67, 70, 74, 61}, Notes{58, 62}, guitar()),
            guitarVoicing(Notes{60, 64, 67, 70, 74}, Notes{58, 62}, guitar()));
}

TEST(GuitarVoicing, PreviousGripOrderDoesNotMatter) {
  EXPECT_EQ(guitarVoicing(Notes{65, 69, 72, 75}, Notes{72, 58, 67, 64}, guitar()),
            (Notes{57, 65, 69, 72, 75}));
}

TEST(GuitarVoicing, EmptyNotesGiveAnEmptyGrip) {
  EXPECT_TRUE(guitarVoicing(Notes{}, Notes{60, 64}, guitar()).empty());
}

TEST(GuitarVoicing, TooNarrowARangeGivesTheStackedFallback) {
  // 67 is stacked down to 55, sorted first and clamped up to 60.
  EXPECT_EQ(guitarVoicing(Notes{60, 64, 67}, Notes{}, withRange(60, 64)), (Notes{60, 60, 64}));
}

TEST(GuitarVoicing, FallbackSpreadsLowClustersAndMovesTowardThePreviousGrip) {
  // Below middle C every grip of C, Db, D holds a narrow pair. Stacked from 36:
  // 36, 37, 38; the pair 36, 37 is spread to 36, 49, giving 36, 38, 49.
  const VoicingProfile low = withRange(36, 50);
  EXPECT_EQ(guitarVoicing(Notes{60, 61, 62}, Notes{}, low), (Notes{36, 38, 49}));
  // No octave move fits that range, whatever the previous grip.
  EXPECT_EQ(guitarVoicing(Notes{60, 61, 62}, Notes{70, 72}, low), (Notes{36, 38, 49}));
  // C, Db, D, Eb stacked from 12: 12, 13, 14, 15, spread pair by pair to 12, 14, 25, 39;
  // an octave up lies nearer a previous grip around 51.
  const VoicingProfile wide = withRange(12, 59);
  EXPECT_EQ(guitarVoicing(Notes{60, 61, 62, 63}, Notes{}, wide), (Notes{12, 14, 25, 39}));
  EXPECT_EQ(guitarVoicing(Notes{60, 61, 62, 63}, Notes{52, 50}, wide), (Notes{24, 26, 37, 51}));
}

TEST(GuitarVoicing, GripsStayInRange) {
  Random r(5);
  for (int i = 0; i < 2000; ++i) {
    Notes notes;
    const int32_t size = r.nextInt(1, 7);
    int32_t n = 60 + r.nextInt(12);
    for (int32_t j = 0; j < size; ++j) {
      notes.push_back(n);
      n += r.nextInt(1, 6);
    }
    Notes previous;
    for (int32_t j = r.nextInt(5); j > 0; --j) previous.push_back(48 + r.nextInt(29));
    const Notes grip = guitarVoicing(notes, previous, guitar());
    ASSERT_FALSE(grip.empty());
    ASSERT_TRUE(std::is_sorted(grip.begin(), grip.end()));
    ASSERT_GE(grip.front(), 48);
    ASSERT_LE(grip.back(), 76);
    ASSERT_LE(grip.size(), 5u);
  }
}

// The pairing search as a plain recursion over every one-to-one pairing.
double pairedByRecursion(const Notes& a, const Notes& b, std::size_t i, uint32_t used) {
  if (i == a.size()) return 0.0;
  if (b.empty()) return std::numeric_limits<double>::infinity();
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (used & (1u << j)) continue;
    best = std::min(best, std::abs(a[i] - b[j]) + pairedByRecursion(a, b, i + 1, used | (1u << j)));
  }
  return best;
}

TEST(GuitarVoicing, PairedMotionIsTheCheapestPairing) {
  EXPECT_EQ(pairedMotion(Notes{}, Notes{}), 0.0);
  EXPECT_EQ(pairedMotion(Notes{60}, Notes{}), std::numeric_limits<double>::infinity());
  EXPECT_EQ(pairedMotion(Notes{60, 64}, Notes{62}), std::numeric_limits<double>::infinity());
  EXPECT_EQ(pairedMotion(Notes{52, 60, 64, 67}, Notes{67, 55, 60, 64}), 3.0);
  Random r(11);
  for (int i = 0; i < 3000; ++i) {
    Notes a, b;
    for (int32_t j = r.nextInt(0, 6); j > 0; --j) a.push_back(40 + r.nextInt(40));
    for (int32_t j = r.nextInt(0, 7); j > 0; --j) b.push_back(40 + r.nextInt(40));
    SCOPED_TRACE(::testing::PrintToString(a) + " " + ::testing::PrintToString(b));
    ASSERT_EQ(pairedMotion(a, b), pairedByRecursion(a, b, 0, 0));
  }
}

}  // namespace
}  // namespace pindrake::core::play
