#include "core/chart/bar_grouping.h"

#include <gtest/gtest.h>

#include "core/chart/ireal.h"

namespace pindrake::core {
namespace {

std::vector<SourceBar> bars(std::string_view music) {
  return groupBars(IReal::parseCells(music));
}

TEST(Barlines, OpeningAndClosingKinds) {
  EXPECT_EQ(openBarline("{"), Barline::RepeatLeft);
  EXPECT_EQ(openBarline("[)"), Barline::Double);
  EXPECT_EQ(openBarline("("), Barline::Single);
  EXPECT_EQ(openBarline("]"), std::nullopt);
  EXPECT_EQ(closeBarline("}Z"), Barline::RepeatRight);
  EXPECT_EQ(closeBarline("Z"), Barline::Final);
  EXPECT_EQ(closeBarline("[]"), Barline::Double);
  EXPECT_EQ(closeBarline("()"), Barline::Single);
  EXPECT_EQ(closeBarline("("), std::nullopt);
  EXPECT_TRUE(isClosing(Barline::Final));
  EXPECT_FALSE(isClosing(Barline::Single));
  EXPECT_FALSE(isClosing(std::nullopt));
}

TEST(GroupBars, EmptyChartsHaveNoBars) {
  EXPECT_TRUE(groupBars({}).empty());
  EXPECT_TRUE(bars("   ").empty());
  EXPECT_TRUE(groupBars({IRealCell{}, IRealCell{}}).empty());
}

TEST(GroupBars, TrailingCellsWithOnlyAnAlternateOrOpeningBelongToNoBar) {
  std::vector<IRealCell> cells = IReal::parseCells("C7 D7");
  IRealCell alt;
  alt.setAlternate(Chord{"F", "F", std::nullopt});
  IRealCell open;
  open.setBars("[");
  cells.push_back(alt);
  cells.push_back(open);
  const auto b = groupBars(cells);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].cellIndices, (std::vector<int32_t>{0, 1, 2}));
  // A trailing empty cell that closes a barline stays in the last bar.
  IRealCell close;
  close.setBars("]");
  cells.push_back(close);
  EXPECT_EQ(groupBars(cells).back().cellIndices.back(), 5);
}

TEST(GroupBars, NewBarsAtOpeningsAndAfterClosings) {
  std::vector<IRealCell> cells(4);
  cells[0].setChord("C");
  cells[1].setChord("D");
  cells[1].setBars("[");  // opens without the previous cell closing
  cells[2].setChord("E");
  cells[2].setBars("]");
  cells[3].setChord("F");  // opens nothing, but follows a closing
  const auto b = groupBars(cells);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].cellIndices, (std::vector<int32_t>{0}));
  EXPECT_EQ(b[1].cellIndices, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(b[2].cellIndices, (std::vector<int32_t>{3}));
  EXPECT_EQ(b[2].index, 2);
}

TEST(GroupBars, Padding) {
  // A first bar with nothing in it is padding; so is an empty bar after a section
  // close, unless it has its own opening barline; not after a single barline.
  auto b = bars(", ,|C");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_TRUE(b[0].padding);
  EXPECT_FALSE(b[1].padding);
  std::vector<IRealCell> cells(3);
  cells[0].setChord("C");
  cells[0].setBars("]");
  cells[1].setBars("[)");  // an empty bar with its own opening
  cells[2].setChord("D");
  cells[2].setBars("(");
  b = groupBars(cells);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_FALSE(b[1].padding);
  cells[1].setBars(")");  // no opening, after a section close
  b = groupBars(cells);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_TRUE(b[1].padding);
  cells[0].setBars(")");  // after a single barline
  b = groupBars(cells);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_FALSE(b[1].padding);
}

// Bars after the last final barline that hold only comments or marks are a note about
// the chart: kept with what they hold, but padding. Each case: the padding flag of
// every bar.
TEST(GroupBars, NotesAfterTheFinalBarlineArePadding) {
  const struct {
    const char* music;
    std::vector<bool> padding;
  } cases[] = {
      {"C |F Z<Solos on C blues>", {false, false, true}},
      {"C |F Zl", {false, false, true}},
      {"C |F Z |<a> |<b>", {false, false, true, true, true}},
      {"C |F Z | |<a>", {false, false, true, true, true}},
      // A chord after the final barline is music.
      {"C |F Z<a>G ", {false, false, false}},
      {"C |F Z<a> |G ", {false, false, false, false}},
      // Only text after the final barline is a note: before it, or after another
      // closing barline, it is a bar.
      {"C |<a> |F Z", {false, false, false}},
      {"C |F ]<a>", {false, false, false}},
      // Empty bars alone after the final barline are not a note.
      {"C Z[ ]", {false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    std::vector<bool> padding;
    for (const SourceBar& bar : bars(c.music)) padding.push_back(bar.padding);
    EXPECT_EQ(padding, c.padding);
  }
  const auto b = bars("C |F Z<Solos on C blues>");
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[2].comments, (std::vector<std::string>{"Solos on C blues"}));
}

TEST(GroupBars, Sections) {
  struct Case {
    const char* music;
    std::optional<std::string> section;
  };
  const Case cases[] = {{"*iC", "in"}, {"*IC", "in"}, {"*AC", "A"},
                        {"*vC", "V"},  {"*,C", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    const auto b = bars(c.music);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b[0].section, c.section);
  }
  std::vector<IRealCell> cells(1);
  cells[0].setChord("C");
  cells[0].setAnnots({"*ab"});
  EXPECT_EQ(groupBars(cells)[0].section, "AB");
}

TEST(GroupBars, MarksAndEndings) {
  std::vector<IRealCell> cells(2);
  cells[0].setChord("C");
  cells[0].setAnnots({"S", "N1"});
  cells[1].setChord("D");
  cells[1].setAnnots({"T34", "Q", "U", "f"});
  auto b = groupBars(cells);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].timeSignature, (TimeSignature{3, 4}));
  EXPECT_EQ(b[0].ending, 1);
  EXPECT_TRUE(b[0].segno && b[0].coda && b[0].endMark && b[0].fermata);
  cells[0].setAnnots({"N"});
  EXPECT_EQ(groupBars(cells)[0].ending, std::nullopt);
  cells[0].setAnnots({"N12"});
  EXPECT_EQ(groupBars(cells)[0].ending, 12);
  cells[0].setAnnots({"N1x", "N2"});
  EXPECT_EQ(groupBars(cells)[0].ending, std::nullopt);
}

TEST(GroupBars, CommentsLoseTheirOffsetAndSpaces) {
  std::vector<IRealCell> cells(1);
  cells[0].setChord("C");
  cells[0].setComments({"*12  D.C. al Fine", "*40", "  padded  ", ""});
  EXPECT_EQ(groupBars(cells)[0].comments, (std::vector<std::string>{"D.C. al Fine", "padded"}));
}

TEST(AllEmpty, LooksAtTokensAlternatesMarksAndComments) {
  IRealCell c;
  c.setBars("[");
  c.setSpacer(2);
  c.setSmall(true);
  EXPECT_TRUE(allEmpty({c}));
  c.setComments({"x"});
  EXPECT_FALSE(allEmpty({c}));
  EXPECT_TRUE(allEmpty({}));
}

}  // namespace
}  // namespace pindrake::core
