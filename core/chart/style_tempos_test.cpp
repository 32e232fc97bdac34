/*
 * Checks the style table, its lower-cased map and the tempo chosen from them. The table test pins
 * the size and both ends, the lookup test pins which spellings count as keys, and the last two run
 * lists of inputs through playbackTempo and boundedTempo. The playback cases cover the stages of
 * the choice: own tempo, exact style, keyword and default.
 */
#include "core/chart/style_tempos.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/chart/model.h"

namespace pindrake::core {
namespace {

TEST(StyleTempos, TableInOrder) {
  const auto& table = STYLE_TEMPOS();
  // Fatal on a mismatch, so front and back are not called on an empty table.
  ASSERT_EQ(table.size(), 37u);
  EXPECT_EQ(table.front().first, "Afro 12/8");
  EXPECT_EQ(table.back().first, "Cuba: Son montuno 3-2");
  // The same size as the table shows that no two names became equal when lower-cased.
  EXPECT_EQ(STYLE_TEMPOS_BY_KEY().size(), 37u);
}

TEST(StyleTempos, LookupByLowerCasedName) {
  const auto& byKey = STYLE_TEMPOS_BY_KEY();
  EXPECT_EQ(byKey.at("medium swing"), 120);
  EXPECT_EQ(byKey.at("up tempo swing 2"), 240);
  EXPECT_EQ(byKey.at("cuba: son montuno 3-2"), 180);
  EXPECT_EQ(byKey.at("cuba: son montuno 2-3"), 180);
  EXPECT_EQ(byKey.at("ballad"), 60);
  EXPECT_EQ(byKey.at("slow bossa"), 140);
  // The map does no folding, trimming or partial matching itself; a key must be the whole
  // lower-cased name.
  EXPECT_FALSE(byKey.contains("Medium Swing"));
  EXPECT_FALSE(byKey.contains(" medium swing"));
  EXPECT_FALSE(byKey.contains("bossa"));
}

TEST(StyleTempos, PlaybackTempo) {
  // "Latin Bossa" gives 140 because "bossa" is tried before "latin". A tempo of -5 counts as none
  // and ends at the default 120, while a tempo of 1 is accepted and raised to 30.
  const struct {
    std::optional<std::string> style;
    std::optional<int32_t> tempo;
    int32_t expected;
  } cases[] = {
      {"Bossa Nova", 0, STYLE_TEMPOS_BY_KEY().at("bossa nova")},
      {"Anything", 99, 99},
      {std::nullopt, std::nullopt, 120},
      {"   ", std::nullopt, 120},
      {"Slow Ballad", std::nullopt, 60},
      {"Medium Up Funk", std::nullopt, 160},
      {"Latin Bossa", std::nullopt, 140},
      {"Something Gypsy", std::nullopt, 180},
      {"Odd Groove", -5, 120},
      // A chart's own tempo is kept within the player's 30..400.
      {"Anything", 99999, 400},
      {"Anything", 401, 400},
      {"Anything", 400, 400},
      {"Anything", 30, 30},
      {"Anything", 29, 30},
      {"Anything", 1, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style.value_or("(no style)") + " " +
                 (c.tempo ? std::to_string(*c.tempo) : std::string("(no tempo)")));
    ChartMeta meta;
    meta.style = c.style;
    meta.tempo = c.tempo;
    EXPECT_EQ(playbackTempo(meta), c.expected);
  }
}

TEST(StyleTempos, BoundedTempo) {
  // Here -5 is clamped to 30, as boundedTempo does not treat negatives as absent. The last input
  // needs more than 32 bits.
  const std::pair<int64_t, int32_t> cases[] = {
      {132, 132}, {30, 30}, {400, 400}, {29, 30}, {401, 400}, {-5, 30}, {int64_t{1} << 40, 400}};
  for (const auto& [bpm, expected] : cases) {
    SCOPED_TRACE(bpm);
    EXPECT_EQ(boundedTempo(bpm), expected);
  }
}

}  // namespace
}  // namespace pindrake::core
