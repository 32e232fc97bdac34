/*
 * Runs the edits that add or remove cells on charts written as text, then compares the resulting
 * cells, focus and undo history. Much of it concerns the chart's end, a closing barline followed
 * by an empty end cell: the edits work on the music before it, and the end must stand again
 * afterwards. An edit that would remove the only music leaves the cells equal but still records an
 * undo step.
 */
#include <gtest/gtest.h>

#include "core/edit/cell_marks.h"
#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::cellAt;
using testing::changed;
using testing::music;
using testing::selected;
using testing::stateOf;

// Cells "C0" to "C<n-1>", with the final barline and an end cell when `end`.
std::string chartOf(int n, bool end) {
  // With n = 4 and `end` the text is "C0,C1,C2,C3Z , ", which makes five cells: four of music and
  // the end cell at index 4.
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::string("C") + std::to_string(i);
  return end ? out + "Z , " : out;
}

// Asks for the "Z" itself, so it is stricter than hasChartEnd, which also accepts a chart closed
// by a repeat end.
bool endsWithChartEnd(const StatePtr& s) {
  const std::vector<IRealCell>& cells = *s->cells;
  return cells.size() >= 2 && isEndCell(cells.back()) && cells[cells.size() - 2].bars().ends_with('Z');
}

TEST(StructureEditsTest, InsertCellInsertsAsManyCellsAsAreSelected) {
  // Anchor 5 and focus 2 select cells 2 to 5. Four empty cells go in at 2, the lower end, giving 8
  // + 4 = 12 and moving C2 to index 6.
  const StatePtr s = selected(chartOf(8, false), 5, 2);
  const StatePtr t = dispatch(s, action::InsertCell{});
  EXPECT_EQ(t->cells->size(), 12u);
  for (std::size_t i = 2; i < 6; ++i) EXPECT_TRUE(cellAt(t, i).isEmpty());
  EXPECT_EQ(cellAt(t, 6).chord(), "C2");
  EXPECT_EQ(t->focus, 2);
  EXPECT_EQ(t->anchor, std::nullopt);
  const StatePtr one = dispatch(stateOf(chartOf(8, false), 3), action::InsertCell{});
  EXPECT_EQ(one->cells->size(), 9u);
  EXPECT_TRUE(cellAt(one, 3).isEmpty());
  EXPECT_EQ(one->focus, 3);
  // An anchor beyond the cells counts up to the last cell.
  const StatePtr far = selected(chartOf(8, false), 1 << 30, 6);
  // The anchor is pulled back to cell 7, so 6 to 7 counts two cells and 8 + 2 = 10.
  EXPECT_EQ(dispatch(far, action::InsertCell{})->cells->size(), 10u);
}

TEST(StructureEditsTest, InsertCellAtAMeasureStartExtendsThePreviousMeasure) {
  // Cell 2 opens the second measure. The barline stays with E, so the empty cell put before it
  // falls into the first measure, which then spans 0 to 2.
  const StatePtr t = dispatch(stateOf("C,D|E,F", 2), action::InsertCell{});
  EXPECT_EQ(music(t), "C,D, ,|,E,F");
  EXPECT_EQ(measureRange(*t->cells, 2), (IndexRange{0, 2}));
}

TEST(StructureEditsTest, InsertCellKeepsTheChartsEnd) {
  const StatePtr middle = dispatch(stateOf(chartOf(4, true), 1), action::InsertCell{});
  EXPECT_EQ(music(middle), "C0, ,C1,C2,C3,Z, ,");
  // At the end cell the new cells join the music and take the final barline.
  const StatePtr atEnd = dispatch(stateOf(chartOf(4, true), 4), action::InsertCell{});
  EXPECT_EQ(music(atEnd), "C0,C1,C2,C3, ,Z, ,");
  EXPECT_EQ(atEnd->focus, 4);
}

TEST(StructureEditsTest, DeleteCellRemovesOnlyTheFocusedCell) {
  const StatePtr one = stateOf("C7", 0);
  const StatePtr kept = dispatch(one, action::DeleteCell{});
  EXPECT_EQ(*kept->cells, *one->cells);
  // The step is recorded before the change is tried, so a delete that removes nothing still counts
  // as one.
  EXPECT_EQ(kept->history.size(), 1u);
  EXPECT_EQ(kept->focus, 0);
  const StatePtr last = dispatch(stateOf("C,D,E", 2), action::DeleteCell{});
  EXPECT_EQ(music(last), "C,D");
  EXPECT_EQ(last->focus, 1);
  // Cells 0 and 1 are selected, yet only the focused D goes; unlike insertion, deletion ignores
  // the range.
  EXPECT_EQ(music(dispatch(selected("C,D,E", 0, 1), action::DeleteCell{})), "C,E");
}

TEST(StructureEditsTest, DeleteCellKeepsTheChartsEnd) {
  // Cell 3 is the last cell of music. Once it is gone the final barline moves to C2, and focus 3
  // now names the end cell.
  const StatePtr lastMusic = dispatch(stateOf(chartOf(4, true), 3), action::DeleteCell{});
  EXPECT_EQ(music(lastMusic), "C0,C1,C2,Z, ,");
  EXPECT_EQ(lastMusic->focus, 3);
  // After a repeat end the final barline cannot stand; the repeat ends the chart.
  const StatePtr afterRepeat = dispatch(stateOf("{C,D},E7Z , ", 2), action::DeleteCell{});
  EXPECT_EQ(music(afterRepeat), "{,C,D,}, ,");
  EXPECT_TRUE(hasChartEnd(*afterRepeat->cells));
  // The chart has two cells but only one of music. The size is tested while the end is opened, so
  // it is 1 and nothing is erased.
  const StatePtr onlyMusic = stateOf("C7Z , ", 0);
  ASSERT_EQ(onlyMusic->cells->size(), 2u);
  EXPECT_EQ(*dispatch(onlyMusic, action::DeleteCell{})->cells, *onlyMusic->cells);
  // With the end opened there are four cells, so index 4 lies outside them and the end cell
  // survives.
  const StatePtr endCell = stateOf(chartOf(4, true), 4);
  const StatePtr t = dispatch(endCell, action::DeleteCell{});
  EXPECT_EQ(*t->cells, *endCell->cells);
  EXPECT_EQ(t->focus, 4);
}

TEST(StructureEditsTest, AppendRowFollowsTheLastMeasuresWidth) {
  // The last two measures open at cells 8 and 12, hence the width 4. The focus is cleared because
  // appending needs none.
  const StatePtr s = changed(stateOf("[C,D,E,F|G,A,B,C|D,E,F,G|A,B,C,DZ , "),
                             [](EditorState& e) { e.focus.reset(); });
  ASSERT_EQ(s->cells->size(), 17u);
  const StatePtr t = dispatch(s, action::AppendRow{});
  // The new row starts at 16, where the old end cell stood, and a new end cell follows at 32: 16 +
  // 16 + 1 = 33.
  ASSERT_EQ(t->cells->size(), 33u);
  EXPECT_EQ(t->focus, 16);
  for (std::size_t j = 0; j < 16; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(leftBarOf(cellAt(t, 16 + j).bars()), j % 4 == 0 ? "(" : "");
    EXPECT_FALSE(cellAt(t, 16 + j).chord().has_value());
  }
  EXPECT_EQ(closingPartOf(cellAt(t, 31).bars()), "Z");
  EXPECT_EQ(closingPartOf(cellAt(t, 15).bars()), ")");  // the old final barline is gone
  EXPECT_TRUE(isEndCell(cellAt(t, 32)));

  // Barlines open at cells 2 and 4, so the width is 2. The new cells start at 6, which makes 8 the
  // second opening and leaves 7 without one.
  const StatePtr narrow = dispatch(stateOf("C,D|E,F|G,AZ"), action::AppendRow{});
  EXPECT_EQ(leftBarOf(cellAt(narrow, 8).bars()), "(");  // width 2
  EXPECT_EQ(leftBarOf(cellAt(narrow, 7).bars()), "");
}

TEST(StructureEditsTest, AppendRowMakesTheChartsEnd) {
  // Cells as a caller may build them: the final barline without an end cell.
  std::vector<IRealCell> cells = IReal::parseCells("C,DZ");
  // Parsing a text that ends in "Z" supplies the end cell, so it has to be taken off by hand to
  // get the wanted cells.
  ASSERT_TRUE(isEndCell(cells.back()));
  cells.pop_back();
  const StatePtr noEndCell = dispatch(changed(stateOf(""), [&](EditorState& e) {
    e.cells = CellList(cells);
  }), action::AppendRow{});
  // Two old cells, sixteen new ones and the end cell that was lacking.
  EXPECT_EQ(noEndCell->cells->size(), 19u);
  EXPECT_EQ(cellAt(noEndCell, 1).bars(), ")");
  EXPECT_TRUE(endsWithChartEnd(noEndCell));

  auto empty = std::make_shared<EditorState>();
  const StatePtr fresh = dispatch(empty, action::AppendRow{});
  EXPECT_EQ(fresh->cells->size(), 17u);
  EXPECT_EQ(fresh->focus, 0);
  EXPECT_TRUE(endsWithChartEnd(fresh));
  EXPECT_EQ(leftBarOf(cellAt(fresh, 4).bars()), "(");  // width 4 without two barlines
}

TEST(StructureEditsTest, DeleteMeasure) {
  const StatePtr only = stateOf("C,D,E", 1);
  // The measure covers all three cells, and a measure as long as the chart is not erased.
  const StatePtr kept = dispatch(only, action::DeleteMeasure{});
  EXPECT_EQ(*kept->cells, *only->cells);
  EXPECT_EQ(kept->history.size(), 1u);
  // Focus 4 is the end cell. With the end opened the index is limited to 3, so the last measure,
  // cells 2 to 3, is the one deleted.
  const StatePtr atEnd = dispatch(stateOf("[C,D|E,FZ , ", 4), action::DeleteMeasure{});
  EXPECT_EQ(music(atEnd), "[,C,D,Z, ,");
  EXPECT_EQ(atEnd->focus, 2);
  const StatePtr middle = dispatch(stateOf("[C,D|E,F|G,A", 3), action::DeleteMeasure{});
  EXPECT_EQ(music(middle), "[,C,D,|,G,A");
  EXPECT_EQ(middle->focus, 2);
  // No end is made for a chart that has none.
  EXPECT_EQ(music(dispatch(stateOf("[C,D|E,F", 0), action::DeleteMeasure{})), "|,E,F");
}

TEST(StructureEditsTest, DeleteRow) {
  // Index 18 lies in the row that starts at 16. Its four cells go, leaving 16 of music and the end
  // cell, and the final barline moves to cell 15.
  const StatePtr t = dispatch(stateOf(chartOf(20, true), 18), action::DeleteRow{});
  EXPECT_EQ(t->cells->size(), 17u);
  EXPECT_EQ(cellAt(t, 15).bars(), "Z");
  EXPECT_EQ(t->focus, 16);
  EXPECT_TRUE(isEndCell(cellAt(t, 16)));
  // Deleting a full first row brings the short second row to the front, so the focus lands on 0.
  const StatePtr first = dispatch(stateOf(chartOf(20, true), 3), action::DeleteRow{});
  EXPECT_EQ(music(first), "C16,C17,C18,C19,Z, ,");
  EXPECT_EQ(first->focus, 0);

  // The end cell is a seventeenth cell but not part of the music, so this still counts as a single
  // row and is kept.
  const StatePtr oneRow = stateOf(chartOf(16, true), 5);
  const StatePtr kept = dispatch(oneRow, action::DeleteRow{});
  EXPECT_EQ(*kept->cells, *oneRow->cells);
  EXPECT_EQ(kept->history.size(), 1u);
  EXPECT_EQ(kept->focus, 5);
  // Without an end the four cells of the short row go and no end cell is added, leaving 16.
  EXPECT_EQ(dispatch(stateOf(chartOf(20, false), 18), action::DeleteRow{})->cells->size(), 16u);
}

}  // namespace
}  // namespace pindrake::core::edit
