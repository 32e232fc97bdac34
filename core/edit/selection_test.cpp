/*
 * Checks how focus and anchor move by dispatching actions on charts of identical chord cells,
 * where only the number of cells and the starting focus matter. The expected indices follow from
 * rows of 16 cells. Besides the positions, the tests pin down when the very same state comes back
 * and that a move leaves cells and history alone while ending the merging of edits.
 */
#include <gtest/gtest.h>

#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::changed;
using testing::run;
using testing::stateOfCells;

// A chart of `n` cells with chords, focused at `focus`.
StatePtr cells(std::size_t n, std::optional<int32_t> focus) {
  return stateOfCells(
      std::vector<IRealCell>(n, IRealCell(CellDraft{"C", std::nullopt, std::nullopt, false, {}, {}, "", 0})),
      focus);
}

TEST(SelectionTest, MovesStayWithinTheCells) {
  // The anchor is set beforehand to show that a plain move drops it even when the focus, held at
  // cell 0, cannot move.
  const StatePtr first = changed(cells(50, 0), [](EditorState& e) { e.anchor = 3; });
  const StatePtr t = dispatch(first, action::Nav{-1, false});
  EXPECT_EQ(t->focus, 0);
  EXPECT_EQ(t->anchor, std::nullopt);
  // One row down from 40 would run past 49, the last cell.
  EXPECT_EQ(dispatch(cells(50, 40), action::NavRow{1, false})->focus, 49);
  EXPECT_EQ(dispatch(cells(50, 40), action::Nav{INT32_MAX, false})->focus, 49);
  // A focus outside the cells moves back into them.
  EXPECT_EQ(dispatch(cells(50, 90), action::Nav{1, false})->focus, 49);
}

TEST(SelectionTest, NavWithoutAFocusFocusesTheFirstCell) {
  // Backward, zero and forward deltas must agree, since there is no position to count from. When
  // extending, the target 0 becomes the anchor as well.
  for (int32_t delta : {-5, 0, 3}) {
    SCOPED_TRACE(delta);
    EXPECT_EQ(dispatch(cells(10, std::nullopt), action::Nav{delta, false})->focus, 0);
    const StatePtr extended = dispatch(cells(10, std::nullopt), action::Nav{delta, true});
    EXPECT_EQ(extended->focus, 0);
    EXPECT_EQ(extended->anchor, 0);
  }
}

TEST(SelectionTest, NavWithoutCellsChangesNothing) {
  const StatePtr none = cells(0, std::nullopt);
  // This compares pointers: the state itself must come back, not an equal copy.
  EXPECT_EQ(dispatch(none, action::Nav{1, false}), none);
  EXPECT_EQ(dispatch(none, action::NavRow{1, true}), none);
}

TEST(SelectionTest, ExtendingPinsTheAnchorAtTheOldFocus) {
  // The first extension takes the old focus 5 as anchor and the second keeps it. The two extending
  // Navs below reach the same result through 6 and 8.
  const StatePtr s = run(cells(20, 5), {action::ExtendSelection{6}, action::ExtendSelection{8}});
  EXPECT_EQ(s->anchor, 5);
  EXPECT_EQ(s->focus, 8);
  const StatePtr shifted = run(cells(20, 5), {action::Nav{1, true}, action::Nav{2, true}});
  EXPECT_EQ(shifted->anchor, 5);
  EXPECT_EQ(shifted->focus, 8);
  const StatePtr fromNothing = dispatch(cells(20, std::nullopt), action::ExtendSelection{4});
  EXPECT_EQ(fromNothing->anchor, 4);
  EXPECT_EQ(fromNothing->focus, 4);
}

TEST(SelectionTest, HomeAndEndGoToTheRowsEnds) {
  // 37 / 16 * 16 is 32, and the row ends 15 cells later at 47. With only 40 cells the end stops at
  // 39.
  EXPECT_EQ(dispatch(cells(64, 37), action::HomeRow{})->focus, 32);
  EXPECT_EQ(dispatch(cells(64, 37), action::EndRow{})->focus, 47);
  EXPECT_EQ(dispatch(cells(40, 37), action::EndRow{})->focus, 39);
  EXPECT_EQ(dispatch(cells(64, 16), action::HomeRow{})->focus, 16);
  for (const EditAction& a : {EditAction(action::HomeRow{}), EditAction(action::EndRow{})}) {
    const StatePtr none = cells(40, std::nullopt);
    EXPECT_EQ(dispatch(none, a), none);
  }
}

TEST(SelectionTest, SelectCellTakesAnyIndex) {
  const StatePtr s = changed(cells(8, 2), [](EditorState& e) { e.anchor = 5; });
  // Index 12 is kept although the chart has 8 cells, so a set focus does not prove that there is a
  // focused cell.
  const StatePtr outside = dispatch(s, action::SelectCell{12});
  EXPECT_EQ(outside->focus, 12);
  EXPECT_EQ(outside->anchor, std::nullopt);
  EXPECT_EQ(outside->focusedCell(), nullptr);
  EXPECT_EQ(dispatch(s, action::SelectCell{std::nullopt})->focus, std::nullopt);
}

TEST(SelectionTest, EveryMoveEndsMerging) {
  // The key is the one a chord-field write to the focused cell 20 uses, so a move that left it in
  // place would let such a write merge.
  const StatePtr s = changed(cells(40, 20), [](EditorState& e) {
    e.lastCoalesceKey = coalesce::Token{20};
  });
  const EditAction moves[] = {action::Nav{1, false},       action::NavRow{-1, true},
                              action::SelectCell{3},       action::ExtendSelection{25},
                              action::HomeRow{},           action::EndRow{},
                              action::SelectRange{1, 2}};
  for (const EditAction& a : moves) {
    SCOPED_TRACE(toString(a));
    const StatePtr t = dispatch(s, a);
    EXPECT_EQ(t->lastCoalesceKey, std::nullopt);
    // `sameAs` asks for the same shared list; a copy with equal cells would fail.
    EXPECT_TRUE(t->cells.sameAs(s->cells));
    EXPECT_TRUE(t->history.empty());
  }
  // So the next chord-field write is a step of its own.
  const StatePtr typed = run(s, {action::SetToken{"D"}, action::Nav{0, false},
                                 action::SetToken{"D7"}});
  // Nav by 0 leaves the focus on cell 20 but clears the key, so the second write cannot merge.
  // Without that move both writes would share one step.
  EXPECT_EQ(typed->history.size(), 2u);
}

}  // namespace
}  // namespace pindrake::core::edit
