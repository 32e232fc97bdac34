/*
 * Checks how dispatch routes actions and when it returns its input, and also how actions validate
 * and print themselves. Comparing two StatePtr values tests identity, while comparing what they
 * point to tests content; the tests use both on purpose. One list of cell actions serves two
 * tests: without a focused cell each action must return the same pointer, and with one each must
 * change the state. Together they expose a kind that was never routed.
 */
#include "core/edit/dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::changed;
using testing::stateOf;

// Every kind that acts only on a focused cell.
std::vector<EditAction> focusedCellActions() {
  // The field values are picked so that each action has an effect on cell 0 of the chart used
  // below: Root D replaces C, Quality 7 equals the quality of C7 and so removes it, and
  // CommentOffset has the comment Fine to move. A new cell action must be added here by hand, as
  // nothing derives this list from EditAction.
  return {action::Root(u'D'),
          action::ToggleAccidental{Accidental::FLAT},
          action::Quality{"7"},
          action::BassMode{},
          action::AltMode{},
          action::Marker{CellMarker::REPEAT_BAR},
          action::Clear{},
          action::Cut{},
          action::Paste{},
          action::Space{},
          action::Backspace{},
          action::PhysicalBackspace{},
          action::LeftBar{LeftBarline::SINGLE},
          action::RightBar{RightBarline::FINAL},
          action::CycleLeftBar{},
          action::CycleRightBar{},
          action::Section{u'A'},
          action::Volta{1},
          action::Mark{ChartMark::CODA},
          action::Size{CellSize::SMALL},
          action::TimeSig{TimeSignature{3, 4}},
          action::Spacer{1},
          action::CommentOffset{1},
          action::DeleteMeasure{},
          action::DeleteRow{},
          action::InsertCell{},
          action::DeleteCell{}};
}

TEST(DispatchTest, CellActionsWithoutAFocusedCellReturnTheSameState) {
  // The one empty cell on the clipboard gives Paste something to insert; otherwise it would change
  // nothing whatever the focus.
  const StatePtr base = changed(stateOf("<Fine>C7,D7,E7"), [](EditorState& e) {
    e.clipboard = CellList(std::vector<IRealCell>(1));
  });
  // The chart has three cells, so 3 is the first index past the end; the other cases are no focus,
  // a negative one and one far outside.
  for (std::optional<int32_t> focus : {std::optional<int32_t>(), std::optional<int32_t>(3),
                                       std::optional<int32_t>(-1), std::optional<int32_t>(99)}) {
    const StatePtr s = changed(base, [&](EditorState& e) { e.focus = focus; });
    for (const EditAction& a : focusedCellActions()) {
      SCOPED_TRACE(toString(a) + " at focus " + (focus ? std::to_string(*focus) : "none"));
      EXPECT_EQ(dispatch(s, a), s);
    }
  }
}

TEST(DispatchTest, CellActionsWithAFocusedCellChangeTheState) {
  const StatePtr s = changed(stateOf("<Fine>C7,D7,E7,F7", 1), [](EditorState& e) {
    e.clipboard = CellList(std::vector<IRealCell>(1));
    e.focus = 0;
  });
  for (const EditAction& a : focusedCellActions()) {
    SCOPED_TRACE(toString(a));
    // Since dispatch returns its input for an equal result, a different pointer here also proves a
    // different value.
    EXPECT_NE(dispatch(s, a), s);
  }
}

TEST(DispatchTest, OtherActionsAreRoutedWithoutAFocus) {
  // One snapshot on each stack is enough for Undo to empty the history and Redo to empty the redo
  // stack.
  const StatePtr s = changed(stateOf("C7,D7"), [](EditorState& e) {
    e.focus.reset();
    e.history = e.history.pushed(Snapshot{}, History::LIMIT);
    e.redo = e.redo.pushed(Snapshot{}, History::LIMIT);
  });
  // The drafts accept text even though there is no cell to write it to.
  EXPECT_EQ(dispatch(s, action::SetToken{"C"})->tokenDraft, "C");
  EXPECT_EQ(dispatch(s, action::SetComment{"Fine"})->commentDraft, "Fine");
  EXPECT_EQ(dispatch(s, action::Meta{meta::Title{"Solar"}})->meta.title, "Solar");
  EXPECT_EQ(dispatch(s, action::AppendRow{})->cells->size(), 2u + 17u);
  EXPECT_TRUE(dispatch(s, action::Undo{})->history.empty());
  EXPECT_TRUE(dispatch(s, action::Redo{})->redo.empty());
  // Copy runs its rule, which finds nothing selected.
  EXPECT_EQ(dispatch(s, action::Copy{}), s);
}

TEST(DispatchTest, ModeTogglesTouchOnlyTheirOwnMode) {
  // The merge key is planted to show that a toggle keeps it, whereas SelectRange clears it.
  const StatePtr s = changed(stateOf("C7"), [](EditorState& e) {
    e.lastCoalesceKey = coalesce::Token{0};
  });
  const StatePtr bass = dispatch(s, action::BassMode{});
  EXPECT_TRUE(bass->bassPending);
  EXPECT_FALSE(bass->altPending);
  EXPECT_EQ(bass->lastCoalesceKey, s->lastCoalesceKey);
  EXPECT_TRUE(bass->history.empty());
  // The values are compared because the second toggle yields a new object: dispatch checks only
  // against its direct input, bass, and not against s.
  EXPECT_EQ(*dispatch(bass, action::BassMode{}), *s);
  const StatePtr alt = dispatch(bass, action::AltMode{});
  EXPECT_TRUE(alt->bassPending && alt->altPending);
  EXPECT_FALSE(dispatch(alt, action::AltMode{})->altPending);
  EXPECT_TRUE(dispatch(alt, action::AltMode{})->bassPending);
}

TEST(DispatchTest, NavRowMovesBySixteenCellsPerRow) {
  const StatePtr s = stateOf(std::string(99, 'x'), 40);  // 99 cells "x"... one chord each
  ASSERT_EQ(s->cells->size(), 99u);
  // A row is 16 cells, so 40 + 16 = 56, and two rows back give 40 - 32 = 8.
  EXPECT_EQ(dispatch(s, action::NavRow{1, false})->focus, 56);
  EXPECT_EQ(dispatch(s, action::NavRow{-2, false})->focus, 8);
  // Extreme deltas stop at the last cell, 98, or the first, 0, rather than overflow.
  EXPECT_EQ(dispatch(s, action::NavRow{INT32_MAX, false})->focus, 98);
  EXPECT_EQ(dispatch(s, action::NavRow{INT32_MIN, true})->focus, 0);
}

TEST(DispatchTest, SelectRangeTakesAnyIndicesAndEndsMerging) {
  const StatePtr s = changed(stateOf("C,D"), [](EditorState& e) {
    e.lastCoalesceKey = coalesce::Token{0};
  });
  // Neither index exists in a chart of two cells, yet both are stored as given; the lookup of the
  // focused cell then has to answer null.
  const StatePtr t = dispatch(s, action::SelectRange{50, -7});
  EXPECT_EQ(t->anchor, 50);
  EXPECT_EQ(t->focus, -7);
  EXPECT_EQ(t->lastCoalesceKey, std::nullopt);
  EXPECT_EQ(t->focusedCell(), nullptr);
}

TEST(DispatchTest, RootAcceptsOnlyTheLettersAToG) {
  EXPECT_EQ(action::Root(u'A').letter(), u'A');
  EXPECT_EQ(action::Root(u'G').letter(), u'G');
  // The values cover the letter just after G, a lower-case letter, a character below A and one
  // outside ASCII.
  for (char16_t bad : {u'H', u'a', u'#', u'\u00C9'}) {
    try {
      action::Root{bad};
      // Reached only when the constructor accepted the letter; without this line such a case would
      // pass unnoticed. The cast prints the character as a number.
      ADD_FAILURE() << "no failure for " << static_cast<int>(bad);
    } catch (const std::invalid_argument& e) {
      // The fixed part of the message is 19 characters long; what follows differs for each letter.
      EXPECT_EQ(std::string(e.what()).substr(0, 19), "not a root letter: ");
    }
  }
  try {
    action::Root{u'H'};
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "not a root letter: H");
  }
}

TEST(DispatchTest, ActionsPrintTheirNameAndFields) {
  struct Case {
    EditAction action;
    const char* text;
  };
  // The exact spelling matters: the member character prints as char, an absent optional as null,
  // and Meta nests the text of its edit.
  const Case cases[] = {
      {action::Undo{}, "Undo"},
      {action::Nav{1, true}, "Nav(delta=1, extend=true)"},
      {action::Root(u'D'), "Root(letter=D)"},
      {action::KeyTyped{u'b', 5}, "KeyTyped(char=b, atMillis=5)"},
      {action::LeftBar{std::nullopt}, "LeftBar(bar=null)"},
      {action::Marker{CellMarker::NO_CHORD}, "Marker(marker=NO_CHORD)"},
      {action::TimeSig{TimeSignature{3, 4}}, "TimeSig(timeSignature=3/4)"},
      {action::SelectCell{std::nullopt}, "SelectCell(index=null)"},
      {action::Meta{meta::Composer{"Miles Davis"}}, "Meta(edit=Composer(composer=Miles Davis))"},
  };
  for (const Case& c : cases) EXPECT_EQ(toString(c.action), c.text);
}

TEST(DispatchTest, PalettesHoldTheEditorsChoices) {
  // Size, first and last entry together catch a palette that was cut short or extended at either
  // end.
  EXPECT_EQ(QUALITY_PALETTE().size(), 64u);
  EXPECT_EQ(QUALITY_PALETTE().front(), "^7");
  EXPECT_EQ(QUALITY_PALETTE().back(), "7b9#11");
  EXPECT_EQ(TIME_SIGNATURES().size(), 14u);
  EXPECT_EQ(TIME_SIGNATURES().back(), (TimeSignature{12, 8}));
  EXPECT_EQ(ROOT_LETTERS().size(), 7u);
  EXPECT_EQ(QUALITY_KEYS().size(), 7u);
}

TEST(DispatchTest, AnActionThatChangesNothingReturnsTheSameState) {
  // Each action below is valid and reaches its rule, but the outcome equals the input, so the same
  // pointer must come back.
  const StatePtr s = stateOf("C7,D7", 0);
  EXPECT_EQ(dispatch(s, action::Nav{-1, false}), s);     // already first, no anchor
  EXPECT_EQ(dispatch(s, action::SelectCell{0}), s);
  EXPECT_EQ(dispatch(s, action::SetComment{""}), s);  // the draft and the cell stay empty
  EXPECT_EQ(dispatch(s, action::Root(u'C')), s);       // C7 keeps its root
  EXPECT_EQ(dispatch(nullptr, action::Undo{}), nullptr);
}

}  // namespace
}  // namespace pindrake::core::edit
