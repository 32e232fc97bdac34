/*
 * Exercises the helpers that work on what surrounds a chord in a cell: barlines, measure ranges,
 * the chart's final barline, time signature annotations and comments. Most cases parse a short
 * chart text into cells, call one helper and compare either its result or the whole changed list.
 * Pairs such as openChartEnd with closeChartEnd, and encodeTimeSigAnnot with decodeTimeSig, are
 * checked as round trips, so a change to one side needs the other.
 */
#include "core/edit/cell_marks.h"

#include <gtest/gtest.h>

#include "core/chart/ireal.h"

namespace pindrake::core::edit {
namespace {

TEST(CellMarksTest, BarlinesSplitIntoOpeningAndClosingParts) {
  EXPECT_EQ(leftBarOf("{]"), "{");
  EXPECT_EQ(closingPartOf("{]"), "]");
  EXPECT_EQ(leftBarOf("]"), "");
  EXPECT_EQ(closingPartOf("Z"), "Z");
  EXPECT_EQ(leftBarOf(""), "");
}

TEST(CellMarksTest, MeasuresRunFromOneOpeningBarlineToTheNext) {
  const std::vector<IRealCell> plain = IReal::parseCells("C,D,E,F");
  EXPECT_EQ(measureRange(plain, 2), (IndexRange{0, 3}));
  // Six cells with opening barlines at E and G, so the measures are 0 to 1, 2 to 3 and 4 to 5.
  const std::vector<IRealCell> bars = IReal::parseCells("C,D|E,F[G,A");
  EXPECT_EQ(measureRange(bars, 1), (IndexRange{0, 1}));
  EXPECT_EQ(measureRange(bars, 2), (IndexRange{2, 3}));  // its own barline starts it
  EXPECT_EQ(measureRange(bars, 5), (IndexRange{4, 5}));
  // An empty range has its last index one below its first, which makes count() zero.
  EXPECT_EQ(measureRange({}, 0), (IndexRange{0, -1}));
  EXPECT_EQ(measureRange({}, 0).count(), 0);
}

TEST(CellMarksTest, TheChartsEndComesOffAndGoesBack) {
  std::vector<IRealCell> cells = IReal::parseCells("C,D,E7Z , ");
  ASSERT_EQ(cells.size(), 4u);
  // Kept whole so that the round trip also proves that the blank cell after the final barline
  // comes back.
  const std::vector<IRealCell> before = cells;
  EXPECT_TRUE(openChartEnd(cells));
  EXPECT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells.back().bars(), "");
  closeChartEnd(cells);
  EXPECT_EQ(cells, before);

  for (const char* noEnd : {"C,D,<Fine> ", "C,D,Y ", "C,D7"}) {
    SCOPED_TRACE(noEnd);
    std::vector<IRealCell> other = IReal::parseCells(noEnd);
    const std::vector<IRealCell> same = other;
    EXPECT_FALSE(openChartEnd(other));
    EXPECT_EQ(other, same);
  }
  // A repeat end cannot take a final barline as well; it stays the chart's end.
  std::vector<IRealCell> repeat = IReal::parseCells("{C,D}");
  repeat.pop_back();
  closeChartEnd(repeat);
  EXPECT_EQ(repeat[1].bars(), "}");
  EXPECT_TRUE(hasChartEnd(repeat));
  EXPECT_TRUE(hasChartEnd(before));
  EXPECT_FALSE(hasChartEnd(IReal::parseCells("C,D")));

  std::vector<IRealCell> none;
  // An empty list gains one default cell, and that cell carries no barline.
  closeChartEnd(none);
  EXPECT_EQ(none, std::vector<IRealCell>(1));
}

TEST(CellMarksTest, TimeSignatureAnnotations) {
  // The annotation has room for two digits, so 12/8 keeps its 12 and drops the 8; decoding T12
  // restores the 8.
  EXPECT_EQ(encodeTimeSigAnnot({12, 8}), "T12");
  EXPECT_EQ(encodeTimeSigAnnot({4, 4}), "T44");
  EXPECT_EQ(encodeTimeSigAnnot({3, 4}), "T34");
  EXPECT_EQ(encodeTimeSigAnnot({2, 2}), "T22");
  for (const TimeSignature& ts : {TimeSignature{5, 8}, TimeSignature{12, 8}, TimeSignature{7, 4}}) {
    EXPECT_EQ(IReal::decodeTimeSig(encodeTimeSigAnnot(ts)), ts);
  }
  EXPECT_TRUE(isTimeSigAnnot("T44"));
  EXPECT_TRUE(isTimeSigAnnot("T\u0664\u0664"));  // Arabic-Indic digits
  for (const char* no : {"T4", "T444", "T4a", "TA4", "t44", ""}) {
    SCOPED_TRACE(no);
    EXPECT_FALSE(isTimeSigAnnot(no));
  }
}

TEST(CellMarksTest, CommentsKeepTheirOffsetPrefix) {
  EXPECT_EQ(offsetPrefixOf(std::string("*24Coda")), "*24");
  EXPECT_EQ(offsetPrefixOf(std::string("*Coda")), "");
  EXPECT_EQ(offsetPrefixOf(std::nullopt), "");
  // With several comments on a cell, the text comes from the first.
  EXPECT_EQ(commentTextOf(IReal::parseCells("<*24Coda><x>C")[0]), "Coda");
  EXPECT_EQ(commentTextOf(IRealCell{}), "");

  std::vector<IRealCell> cells = IReal::parseCells("<*24Fine><more>C,D");
  // The new text replaces both comments with one but inherits the offset *24 from the first.
  setComment(cells, 0, "Coda");
  EXPECT_EQ(cells[0].comments(), std::vector<std::string>{"*24Coda"});
  // Blank text removes the comment together with its offset.
  setComment(cells, 0, "  ");
  EXPECT_TRUE(cells[0].comments().empty());
  setComment(cells, 1, " D.C. ");
  EXPECT_EQ(cells[1].comments(), std::vector<std::string>{" D.C. "});  // not trimmed
  setComment(cells, 1, std::nullopt);
  EXPECT_TRUE(cells[1].comments().empty());
}

TEST(CellMarksTest, AnOffsetAndATextStartingWithADigitOrSpaceStayApart) {
  struct Case {
    const char* prefix;
    const char* text;
    const char* comment;
  };
  // A separating space goes in when a prefix meets a digit or a space. Without it *24 and 2x would
  // join as *242x and read as offset 242.
  const Case cases[] = {{"*24", "2x", "*24 2x"}, {"*24", " hi", "*24  hi"}, {"*24", "Fine", "*24Fine"},
                        {"", "2x", "2x"},         {"", " hi", " hi"},         {"*8", "", "*8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(withOffsetPrefix(c.prefix, c.text), c.comment);
    IRealCell cell;
    cell.setComments({c.comment});
    EXPECT_EQ(commentTextOf(cell), c.text);
  }
  std::vector<IRealCell> cells = IReal::parseCells("<*24Fine>C");
  setComment(cells, 0, "3x");
  EXPECT_EQ(cells[0].comments(), std::vector<std::string>{"*24 3x"});
}

}  // namespace
}  // namespace pindrake::core::edit
