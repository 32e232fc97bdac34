/*
 * Runs copy, cut and paste through dispatch on states built from chart text, then compares the
 * clipboard, cells, focus and history of the result with the input. A selection is given as an
 * anchor and a focus, in either order. The input state stays unchanged, so it can serve as the
 * expected value afterwards.
 */
#include <gtest/gtest.h>

#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::cellAt;
using testing::changed;
using testing::music;
using testing::selected;
using testing::stateOf;

// Each chord's number equals its index, so finding C8 at index 4 shows that four cells before it
// are gone.
constexpr const char* SIXTEEN = "C0,C1,C2,C3,C4,C5,C6,C7,C8,C9,C10,C11,C12,C13,C14,C15";

// A cell without a chord becomes "-", so it keeps its place in the list.
std::vector<std::string> tokens(const std::vector<IRealCell>& cells) {
  std::vector<std::string> out;
  for (const IRealCell& c : cells) out.push_back(c.chord().value_or("-"));
  return out;
}

TEST(ClipboardTest, CopyTakesTheSelectionInChartOrder) {
  // The anchor 7 lies after the focus 4, as in a backward drag; the copy must still run from the
  // lower index up.
  const StatePtr s = selected(SIXTEEN, 7, 4);
  const StatePtr t = dispatch(s, action::Copy{});
  EXPECT_EQ(tokens(*t->clipboard), (std::vector<std::string>{"C4", "C5", "C6", "C7"}));
  EXPECT_TRUE(t->cells.sameAs(s->cells));
  EXPECT_TRUE(t->history.empty());
  // With no range selected, the copy is the focused cell alone.
  EXPECT_EQ(tokens(*dispatch(stateOf(SIXTEEN), action::Copy{})->clipboard),
            std::vector<std::string>{"C0"});
  // An anchor beyond the cells selects up to the last one.
  EXPECT_EQ(dispatch(selected(SIXTEEN, 900, 14), action::Copy{})->clipboard->size(), 2u);
}

TEST(ClipboardTest, CutRemovesTheSelectionAndFocusesWhatFollowed) {
  const StatePtr t = dispatch(selected(SIXTEEN, 4, 7), action::Cut{});
  EXPECT_EQ(t->clipboard->size(), 4u);
  EXPECT_EQ(t->cells->size(), 12u);
  EXPECT_EQ(t->focus, 4);
  EXPECT_EQ(cellAt(t, 4).chord(), "C8");
  EXPECT_EQ(t->anchor, std::nullopt);
  EXPECT_EQ(t->history.size(), 1u);
}

TEST(ClipboardTest, CutNeverRemovesEveryCell) {
  const StatePtr s = selected("C,D,E", 0, 2);
  const StatePtr t = dispatch(s, action::Cut{});
  EXPECT_EQ(tokens(*t->clipboard), (std::vector<std::string>{"C", "D", "E"}));
  EXPECT_EQ(*t->cells, *s->cells);
  EXPECT_EQ(t->history.size(), 1u);
}

TEST(ClipboardTest, PasteInsertsBeforeTheFocusOrReplacesTheSelection) {
  // The focus is 10, and the clipboard is filled directly, so no earlier action has touched the
  // state.
  const StatePtr withClip = changed(stateOf(SIXTEEN, 10), [](EditorState& e) {
    e.clipboard = CellList(IReal::parseCells("A,B"));
  });
  const StatePtr inserted = dispatch(withClip, action::Paste{});
  EXPECT_EQ(inserted->cells->size(), 18u);
  EXPECT_EQ(cellAt(inserted, 10).chord(), "A");
  EXPECT_EQ(cellAt(inserted, 11).chord(), "B");
  // The focus moves past the two pasted cells, 10 + 2 = 12, back onto C10, so a repeated paste
  // lands after the first.
  EXPECT_EQ(inserted->focus, 12);
  EXPECT_EQ(cellAt(inserted, 12).chord(), "C10");
  EXPECT_EQ(*inserted->clipboard, *withClip->clipboard);  // can be pasted again

  // Anchor 13 and focus 10 select four cells: 16 - 4 + 2 = 14 remain, and C14 follows the pasted
  // pair.
  const StatePtr replaced =
      dispatch(changed(withClip, [](EditorState& e) { e.anchor = 13; }), action::Paste{});
  EXPECT_EQ(replaced->cells->size(), 14u);
  EXPECT_EQ(cellAt(replaced, 11).chord(), "B");
  EXPECT_EQ(cellAt(replaced, 12).chord(), "C14");
  EXPECT_EQ(replaced->focus, 12);
  EXPECT_EQ(replaced->anchor, std::nullopt);
  const StatePtr empty = stateOf(SIXTEEN);
  EXPECT_EQ(dispatch(empty, action::Paste{}), empty);
}

TEST(ClipboardTest, CutAndPasteKeepTheChartsEndAtTheEnd) {
  // Index 7 carries the final barline Z and index 8 is an empty cell; both must still close the
  // chart after each case.
  const char* chart = "[C,D,E,F|G,A,B,C7Z , ";
  ASSERT_EQ(stateOf(chart)->cells->size(), 9u);
  struct Case {
    EditAction action;
    int32_t anchor, focus;
  };
  const Case cases[] = {
      {action::Cut{}, 6, 8}, {action::Cut{}, 2, 3}, {action::Cut{}, 7, 7},
      {action::Paste{}, 6, 8}, {action::Paste{}, 8, 8}, {action::Paste{}, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.action) + " " + std::to_string(c.anchor) + ".." +
                 std::to_string(c.focus));
    const StatePtr s = changed(selected(chart, c.anchor, c.focus), [](EditorState& e) {
      e.clipboard = CellList(IReal::parseCells("Eb,Ab"));
    });
    const StatePtr t = dispatch(s, c.action);
    const std::vector<IRealCell>& cells = *t->cells;
    // The size is unsigned, so size() - 2 below would wrap around for fewer than two cells.
    ASSERT_GE(cells.size(), 2u);
    EXPECT_TRUE(cells.back().isEmpty());
    EXPECT_EQ(cells[cells.size() - 2].bars().back(), 'Z');
    for (std::size_t i = 0; i + 2 < cells.size(); ++i) {
      EXPECT_EQ(cells[i].bars().find('Z'), std::string::npos) << music(t);
    }
  }
}

}  // namespace
}  // namespace pindrake::core::edit
