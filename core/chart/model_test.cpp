/*
 * Checks chart metadata, cells and whole charts by their defaults, derived playback values, text
 * forms, equality and hashes. Several tests start from one builder that leaves just the two style
 * texts open, so a failure points at what the test varies. They share no state and can run in any
 * order.
 */
#include "core/chart/model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <sstream>
#include <unordered_set>

namespace pindrake::core {
namespace {

ChartMeta withCompStyle(std::optional<std::string> comp, std::optional<std::string> style) {
  return ChartMeta{"T", std::nullopt, std::move(style), "C", false, TimeSignature::DEFAULT,
                   std::nullopt, std::nullopt, std::move(comp), std::nullopt};
}

// A chart made in code that names no mode or metre is major and in 4/4, whatever the
// memory it is made in held before (the player reads the mode for the key it plays in).
TEST(ChartMeta, UnnamedModeAndMetreAreMajorAndFourFour) {
  alignas(ChartMeta) unsigned char memory[sizeof(ChartMeta)];
  // Nonzero bytes expose a member without an initialiser, which would keep this pattern instead of
  // a lucky zero.
  std::memset(memory, 0x20, sizeof memory);
  // No parentheses after the type: empty ones could zero the object first and hide a missing
  // default.
  auto* meta = new (memory) ChartMeta;
  EXPECT_FALSE(meta->minor);
  EXPECT_EQ(meta->timeSignature, TimeSignature::DEFAULT);
  meta->~ChartMeta();
}

TEST(ChartMeta, PlaybackStyleAndBarLengthFromTheCompStyle) {
  struct Case {
    std::optional<std::string> comp;
    std::optional<std::string> expectedStyle;
    BarLength expectedLength;
  };
  // The prefix ends at the first dash, so "A-B-C" gives "B-C". A length suffix needs its leading
  // space and must end the text: "2x" alone stays a name. When no name remains, as with "Jazz-" or
  // " .5x", the chart's own style steps in, yet the latter still halves the bar.
  const Case cases[] = {
      {"Latin-Bossa Nova 2x", "Bossa Nova", BarLength::DOUBLE},
      {"Waltz .5x", "Waltz", BarLength::HALF},
      {"Funk", "Funk", BarLength::NORMAL},
      {"A-B-C", "B-C", BarLength::NORMAL},
      {"Jazz-", "Own", BarLength::NORMAL},
      {" .5x", "Own", BarLength::HALF},
      {"2x", "2x", BarLength::NORMAL},
      {"Swing 2x ", "Swing 2x", BarLength::NORMAL},
      {std::nullopt, "Own", BarLength::NORMAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comp.value_or("(none)"));
    const ChartMeta m = withCompStyle(c.comp, "Own");
    EXPECT_EQ(m.playbackStyle(), c.expectedStyle);
    EXPECT_EQ(m.barLength(), c.expectedLength);
  }
  EXPECT_EQ(withCompStyle("Jazz-", std::nullopt).playbackStyle(), std::nullopt);
}

TEST(Records, TextForms) {
  EXPECT_EQ((Chord{"F", "F^7", std::nullopt}).toString(), "F^7");
  EXPECT_EQ((Chord{"F", "F^7", "A"}).toString(), "F^7/A");
  EXPECT_EQ((TimeSignature{12, 8}).toString(), "12/8");
  std::ostringstream os;
  os << IRealChart{withCompStyle(std::nullopt, std::nullopt), {}, "u"};
  EXPECT_EQ(os.str(),
            "IRealChart(meta=ChartMeta(title=T, composer=null, style=null, key=C, minor=false, "
            "timeSignature=4/4, tempo=null, transpose=null, compStyle=null, repeats=null), "
            "cells=[], url=u)");
}

TEST(Records, EqualityAndHashCoverEveryField) {
  IRealCell a;
  IRealCell b;
  b.setSmall(true);
  EXPECT_NE(a, b);
  // Unequal values may share a hash in general; this shows that the small flag enters it at all.
  EXPECT_NE(std::hash<IRealCell>{}(a), std::hash<IRealCell>{}(b));
  const IRealChart x{withCompStyle(std::nullopt, std::nullopt), {a}, "irealb://1"};
  IRealChart y = x;
  EXPECT_EQ(x, y);
  EXPECT_EQ(std::hash<IRealChart>{}(x), std::hash<IRealChart>{}(y));
  y.url = "irealb://2";
  EXPECT_NE(x, y);
  std::unordered_set<IRealChart> set{x, y};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Records, SharedValues) {
  EXPECT_EQ(TimeSignature::DEFAULT, (TimeSignature{4, 4}));
  EXPECT_EQ(Transposition::IDENTITY, (Transposition{0, true}));
  EXPECT_TRUE(IRealCell{}.isEmpty());
}

}  // namespace
}  // namespace pindrake::core
