/*
 * Checks the finished registry against a hand-written table, then its lookup and its use from
 * several threads. The first test walks PATTERN_STYLES() and table() side by side by index, so a
 * groove added, dropped or moved in the registry needs the same change in the table. The chain
 * overrides are not in the table but have a test of their own, which picks the expected value by
 * groove id.
 */
#include "core/play/pattern/styles/pattern_styles.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace pindrake::core::play::pattern::styles {
namespace {

struct PatternRow {
  const char* id;
  TimeSignature meter;
  int32_t bars;
  // Empty when the pattern has no clave; in the table only bossa and the two son montunos set it.
  std::optional<std::string> clave;
};

// The fields follow the order of the table's braces. House, for example, reads as tempo 118 to
// 128, default 124, count-in key 38, ncDrums true and variationEvery 4.
struct Row {
  const char* id;
  std::vector<PatternRow> patterns;
  IntRange tempo;
  int32_t defaultTempo;
  int32_t countIn;
  bool ncDrums;
  int32_t variationEvery;
};

// The registry's table, in its order.
const std::vector<Row>& table() {
  // Pattern order matters as well as row order: samba lists 4/4 before 2/4 and afro-12-8 lists
  // 12/8 before 6/8, and the test compares them by index.
  static const std::vector<Row> rows = {
      {"bossa-pattern", {{"bossa-44", {4, 4}, 2, "3-2"}}, {110, 170}, 140, 37, false, 3},
      {"gypsy-jazz", {{"gypsy-jazz-44", {4, 4}, 1, {}}}, {140, 220}, 180, 37, true, 4},
      {"ballad-swing-pattern", {{"ballad-swing-44", {4, 4}, 1, {}}}, {40, 90}, 60, 37, true, 4},
      {"trad-jazz", {{"trad-jazz-44", {4, 4}, 1, {}}}, {140, 200}, 170, 37, true, 8},
      {"funk", {{"funk-44", {4, 4}, 1, {}}}, {85, 115}, 100, 38, true, 4},
      {"rock", {{"rock-44", {4, 4}, 1, {}}}, {90, 150}, 120, 38, true, 8},
      {"pop", {{"pop-44", {4, 4}, 1, {}}}, {95, 130}, 112, 38, true, 8},
      {"slow-rock", {{"slow-rock-44", {4, 4}, 1, {}}}, {55, 85}, 68, 37, true, 8},
      {"shuffle", {{"shuffle-44", {4, 4}, 1, {}}}, {80, 140}, 100, 38, true, 4},
      {"disco", {{"disco-44", {4, 4}, 1, {}}}, {110, 130}, 118, 38, true, 4},
      {"house", {{"house-44", {4, 4}, 1, {}}}, {118, 128}, 124, 38, true, 4},
      {"soul-rnb", {{"soul-rnb-44", {4, 4}, 1, {}}}, {65, 100}, 80, 37, true, 4},
      {"smooth", {{"smooth-44", {4, 4}, 1, {}}}, {70, 110}, 88, 37, true, 8},
      {"reggae", {{"reggae-44", {4, 4}, 1, {}}}, {60, 110}, 80, 37, true, 8},
      {"bluegrass", {{"bluegrass-44", {4, 4}, 1, {}}}, {110, 160}, 130, 37, true, 8},
      {"country", {{"country-44", {4, 4}, 1, {}}}, {100, 140}, 120, 37, true, 8},
      {"samba", {{"samba-44", {4, 4}, 1, {}}, {"samba-24", {2, 4}, 2, {}}}, {160, 240}, 200, 76, true, 4},
      {"son-montuno-3-2", {{"son-montuno-3-2-44", {4, 4}, 2, "3-2"}}, {140, 220}, 180, 75, true, 4},
      {"son-montuno-2-3", {{"son-montuno-2-3-44", {4, 4}, 2, "2-3"}}, {140, 220}, 180, 75, true, 4},
      {"cha-cha", {{"cha-cha-44", {4, 4}, 1, {}}}, {110, 140}, 126, 75, true, 4},
      {"bolero", {{"bolero-44", {4, 4}, 1, {}}}, {60, 100}, 78, 75, true, 4},
      {"calypso", {{"calypso-44", {4, 4}, 1, {}}}, {110, 140}, 122, 76, true, 4},
      {"afro-12-8", {{"afro-12-8-128", {12, 8}, 1, {}}, {"afro-6-8", {6, 8}, 2, {}}}, {80, 200}, 120, 56, true, 4},
      {"rock-12-8", {{"rock-12-8-128", {12, 8}, 1, {}}}, {60, 100}, 76, 38, true, 8},
  };
  return rows;
}

TEST(PatternStyles, TheTwentyFourGroovesInRegistryOrder) {
  const std::vector<const PatternStyle*>& styles = PATTERN_STYLES();
  // Fatal on a mismatch, because the loop below indexes table() with positions from the registry.
  ASSERT_EQ(styles.size(), table().size());
  // Together with the list's size, these two counts show that no id is repeated, since a repeat
  // would shrink the map and the set.
  ASSERT_EQ(PATTERN_STYLE_IDS().size(), 24u);
  ASSERT_EQ(PATTERN_STYLES_BY_ID().size(), 24u);
  for (std::size_t i = 0; i < styles.size(); ++i) {
    const Row& row = table()[i];
    const PatternStyle& s = *styles[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(s.id, row.id);
    EXPECT_TRUE(PATTERN_STYLE_IDS().contains(row.id));
    // Compares addresses: the map must point at the very object in the list, not at an equal copy.
    EXPECT_EQ(PATTERN_STYLES_BY_ID().at(row.id), &s);
    EXPECT_EQ(s.tempoRange, row.tempo);
    EXPECT_EQ(s.defaultTempo, row.defaultTempo);
    EXPECT_EQ(s.countInGm, row.countIn);
    EXPECT_EQ(s.ncDrums, row.ncDrums);
    EXPECT_EQ(s.variationEvery, row.variationEvery);
    EXPECT_EQ(s.fillEvery, 8);
    EXPECT_FALSE(s.description.empty());
    ASSERT_EQ(s.patterns.size(), row.patterns.size());
    for (std::size_t k = 0; k < row.patterns.size(); ++k) {
      const StylePattern& p = s.patterns[k];
      EXPECT_EQ(p.id, row.patterns[k].id);
      EXPECT_EQ(p.meter, row.patterns[k].meter);
      EXPECT_EQ(p.barsPerPattern, row.patterns[k].bars);
      EXPECT_EQ(p.clave, row.patterns[k].clave);
      EXPECT_FALSE(p.sections.intro);
      EXPECT_TRUE(p.sections.fill);
      EXPECT_TRUE(p.sections.ending);
    }
  }
}

TEST(PatternStyles, OnlyThreeGroovesHaveAChainOfTheirOwn) {
  for (const PatternStyle* s : PATTERN_STYLES()) {
    SCOPED_TRACE(s->id);
    if (s->id == "bossa-pattern") {
      // Comparing the whole struct also catches an override that should not be there, which
      // checking the two set fields alone would miss.
      ChainOverrides chain;
      chain.bassWindow = IntRange{28, 46};
      chain.tieOverParts = {PitchedPart::HARMONY};
      EXPECT_EQ(s->chain, chain);
    } else if (s->id == "gypsy-jazz") {
      ChainOverrides chain;
      chain.bassWindow = IntRange{33, 52};
      EXPECT_EQ(s->chain, chain);
    } else if (s->id == "ballad-swing-pattern") {
      EXPECT_EQ(s->chain.bassWindow, (IntRange{29, 46}));
      EXPECT_EQ(s->chain.stateEveryChangeParts, PitchedParts{PitchedPart::BASS});
      EXPECT_EQ(s->chain.roleOnChangeParts, PitchedParts{PitchedPart::BASS});
      EXPECT_TRUE(s->chain.buildVoicing);
      EXPECT_TRUE(s->chain.figures);
    } else {
      EXPECT_EQ(s->chain, ChainOverrides{});
    }
  }
}

TEST(PatternStyles, LookupIsByTheExactId) {
  const PatternStyle* funk = patternStyle("funk");
  ASSERT_NE(funk, nullptr);
  EXPECT_EQ(funk->id, "funk");
  // The misses differ in kind: letter case here, then a bare prefix of bossa-pattern, and further
  // down a trailing space.
  EXPECT_EQ(patternStyle("Funk"), nullptr);
  EXPECT_EQ(patternStyle("bossa"), nullptr);
  EXPECT_EQ(patternStyle(""), nullptr);
  EXPECT_EQ(patternStyle("funk "), nullptr);
  // Registered although no style row names them.
  EXPECT_NE(patternStyle("ballad-swing-pattern"), nullptr);
  EXPECT_NE(patternStyle("calypso"), nullptr);
  // The two montunos share tempo range, default tempo and count-in, so the checks rest on what
  // sets them apart: the object, the pattern id and the clave.
  const PatternStyle* threeTwo = patternStyle("son-montuno-3-2");
  const PatternStyle* twoThree = patternStyle("son-montuno-2-3");
  ASSERT_NE(twoThree, nullptr);
  EXPECT_NE(twoThree, threeTwo);
  EXPECT_NE(twoThree->patterns[0].id, threeTwo->patterns[0].id);
  EXPECT_NE(twoThree->patterns[0].clave, threeTwo->patterns[0].clave);
}

TEST(PatternStyles, ThreadsSeeOneRegistry) {
  std::vector<std::future<const PatternStyle*>> lookups;
  for (int i = 0; i < 8; ++i) {
    // std::launch::async puts each lookup on a thread of its own; a deferred one would run inside
    // get() on this thread, one after another.
    lookups.push_back(std::async(std::launch::async, [] { return patternStyle("rock-12-8"); }));
  }
  const PatternStyle* first = lookups[0].get();
  ASSERT_NE(first, nullptr);
  // Starts at 1 because get() may be called only once on a future and the first was already used
  // above.
  for (std::size_t i = 1; i < lookups.size(); ++i) EXPECT_EQ(lookups[i].get(), first);
  EXPECT_EQ(PATTERN_STYLES().back(), first);
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
