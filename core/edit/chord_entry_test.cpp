/*
 * Drives chord entry through dispatch, as key presses would, and checks the token, the pending
 * modes, the focus and the undo history. States come either from chart text or from tokenCell,
 * which sets one token and the modes directly. The tables pair a token and its modes with the
 * expected result, so each row reads as one key press. Where a key must do nothing, the test
 * compares the returned state with the one that went in.
 */
#include <gtest/gtest.h>

#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::cellAt;
using testing::changed;
using testing::music;
using testing::run;
using testing::selected;
using testing::stateOf;
using testing::stateOfCells;
using testing::tokenAt;

// A one-cell chart holding `token` (none for an empty cell) with the given modes.
StatePtr tokenCell(std::optional<std::string> token, bool bass = false, bool alt = false) {
  // The token is set without going through the chart parser, and the modes without the keys that
  // turn them on, so a case can start from any combination.
  IRealCell cell;
  cell.setChord(std::move(token));
  return changed(stateOfCells(normalize({cell, IRealCell{}})), [&](EditorState& e) {
    e.bassPending = bass;
    e.altPending = alt;
  });
}

// Without a mode a chord keeps everything but its root, while a marker or an empty cell starts
// afresh as "D". With a mode the letter goes to the bass or the alternate, and nothing is written
// if the part it belongs under is missing.
TEST(ChordEntryTest, RootLettersReplaceTheRoot) {
  struct Case {
    std::optional<std::string> before;
    bool bass, alt;
    char16_t letter;
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {"Bb-7/F(Eb7)", false, false, u'D', "D-7/F(Eb7)"},
      {std::nullopt, false, false, u'D', "D"},
      {"x", false, false, u'D', "D"},
      {"W/C", false, false, u'D', "D"},
      {"C7", true, false, u'E', "C7/E"},
      {"C7/G", true, false, u'E', "C7/E"},
      {std::nullopt, true, false, u'E', std::nullopt},
      {"C7(Db7)", false, true, u'G', "C7(G)"},
      {"C7(Db7)", true, true, u'G', "C7(Db7/G)"},
      {"C7", true, true, u'G', "C7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.value_or("(none)") + (c.bass ? " bass" : "") + (c.alt ? " alt" : ""));
    // Dispatched even for rows whose token stays the same, because the modes must end there too.
    const StatePtr t = dispatch(tokenCell(c.before, c.bass, c.alt), action::Root(c.letter));
    EXPECT_EQ(tokenAt(t, 0), c.after);
    EXPECT_FALSE(t->bassPending);  // a root letter ends both modes
    EXPECT_FALSE(t->altPending);
    EXPECT_EQ(t->focus, 0);
  }
}

// The same accidental twice removes it and the other one replaces it, wherever it lands. A single
// mode without its part falls back to the root, but both modes together do not.
TEST(ChordEntryTest, AccidentalsToggleOnTheRootOrTheBass) {
  struct Case {
    std::string before;
    bool bass, alt;
    Accidental accidental;
    std::string after;
  };
  const Case cases[] = {
      {"C7", false, false, Accidental::FLAT, "Cb7"},
      {"Cb7", false, false, Accidental::SHARP, "C#7"},
      {"C7/E", true, false, Accidental::FLAT, "C7/Eb"},
      {"C7/Eb", true, false, Accidental::FLAT, "C7/E"},
      {"C7/Eb", true, false, Accidental::SHARP, "C7/E#"},
      {"C7", true, false, Accidental::FLAT, "Cb7"},  // no bass yet: the root
      {"C7(Db7)", false, true, Accidental::SHARP, "C7(D#7)"},
      {"C7", false, true, Accidental::SHARP, "C#7"},  // no alternate: the root
      {"C7(Db7/F)", true, true, Accidental::SHARP, "C7(Db7/F#)"},
      {"C7(Db7)", true, true, Accidental::SHARP, "C7(Db7)"},  // no alternate bass: nothing
      {"x", false, false, Accidental::FLAT, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const StatePtr t =
        dispatch(tokenCell(c.before, c.bass, c.alt), action::ToggleAccidental{c.accidental});
    EXPECT_EQ(tokenAt(t, 0), c.after);
    EXPECT_EQ(t->bassPending, c.bass);  // the modes stay pending
    EXPECT_EQ(t->altPending, c.alt);
  }
  const StatePtr empty = tokenCell(std::nullopt);
  // An empty cell has nothing to alter, so the very same state is expected.
  EXPECT_EQ(dispatch(empty, action::ToggleAccidental{Accidental::FLAT}), empty);
}

TEST(ChordEntryTest, QualitiesReplaceOrRemoveTheQuality) {
  const StatePtr c = tokenCell("C");
  const StatePtr c7 = dispatch(c, action::Quality{"7"});
  EXPECT_EQ(tokenAt(c7, 0), "C7");
  // The same quality again toggles off, while a different one replaces it.
  EXPECT_EQ(tokenAt(dispatch(c7, action::Quality{"7"}), 0), "C");
  EXPECT_EQ(tokenAt(dispatch(c7, action::Quality{"-7"}), 0), "C-7");

  const StatePtr alt = tokenCell("C7(Db)", false, true);
  const StatePtr alt7 = dispatch(alt, action::Quality{"7"});
  EXPECT_EQ(tokenAt(alt7, 0), "C7(Db7)");
  // In the alternate mode a repeated quality stays, unlike on the main chord.
  EXPECT_EQ(dispatch(alt7, action::Quality{"7"}), alt7);
  const StatePtr noAlt = tokenCell("C7", false, true);
  // With no alternate to change, the key does not fall back to the main chord's quality.
  EXPECT_EQ(dispatch(noAlt, action::Quality{"9"}), noAlt);
  const StatePtr empty = tokenCell(std::nullopt);
  EXPECT_EQ(dispatch(empty, action::Quality{"7"}), empty);
}

// The first value would make the token "C7,F", which the chart text reads back as two cells and so
// would shift D and E. cellKeepsToken catches this and the state comes back unchanged.
TEST(ChordEntryTest, AQualityThatWouldSplitTheCellIsRefused) {
  const StatePtr s = stateOf("C,D,E");
  for (const char* bad : {"7,F", "7 F", "(a)b)", "7|"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(dispatch(s, action::Quality{bad}), s);
  }
}

TEST(ChordEntryTest, ClearRemovesTheTokenOrTheAlternate) {
  const StatePtr alt = dispatch(tokenCell("C7(Db7)", true, true), action::Clear{});
  EXPECT_EQ(tokenAt(alt, 0), "C7");
  EXPECT_FALSE(alt->altPending);
  // Clear ends the alternate mode alone, so the bass mode set at the start is still pending.
  EXPECT_TRUE(alt->bassPending);
  EXPECT_EQ(tokenAt(dispatch(tokenCell("C7(Db7)"), action::Clear{}), 0), std::nullopt);
}

TEST(ChordEntryTest, MarkersAndSpaceMoveOnOneCell) {
  // Cells 0 and 1 are selected with the focus on 1. The marker goes into the focused cell alone,
  // and the move drops the selection.
  const StatePtr s = selected("C,D,E", 0, 1);
  const StatePtr marked = dispatch(s, action::Marker{CellMarker::REPEAT_BAR});
  EXPECT_EQ(music(marked), "C,x,E");
  EXPECT_EQ(marked->focus, 2);
  EXPECT_EQ(marked->anchor, std::nullopt);
  const StatePtr last = dispatch(stateOf("C,D,E", 2), action::Marker{CellMarker::SLASH});
  EXPECT_EQ(music(last), "C,D,p");
  // At the last cell there is nowhere to go, so the focus stays at 2.
  EXPECT_EQ(last->focus, 2);
  // The focus moves even when the marker is already there.
  EXPECT_EQ(dispatch(stateOf("x,D", 0), action::Marker{CellMarker::REPEAT_BAR})->focus, 1);
  const StatePtr spaced = dispatch(stateOf("C,D,E", 0), action::Space{});
  EXPECT_EQ(music(spaced), ", ,D,E");
  EXPECT_EQ(spaced->focus, 1);
}

TEST(ChordEntryTest, BackspaceClearsOrMovesBack) {
  const StatePtr cleared = dispatch(stateOf("C,D", 1), action::Backspace{});
  EXPECT_EQ(music(cleared), "C, ,");
  // The first press empties the cell without leaving it.
  EXPECT_EQ(cleared->focus, 1);
  const StatePtr moved = dispatch(cleared, action::Backspace{});
  EXPECT_EQ(moved->focus, 0);
  // Moving must hand on the same cell list, not an equal copy.
  EXPECT_TRUE(moved->cells.sameAs(cleared->cells));
  // At the first cell the focus stays at 0.
  EXPECT_EQ(dispatch(stateOf(", ,D", 0), action::Backspace{})->focus, 0);
}

TEST(ChordEntryTest, PhysicalBackspaceRemovesOnePieceAtATime) {
  StatePtr s = stateOf("C,|*AC7b9,D", 1);
  // The barline written as "|" before the cell is held in it as "(".
  ASSERT_EQ(cellAt(s, 1).bars(), "(");
  // Three presses shorten "7b9" to nothing one character at a time, and the fourth removes the
  // bare root.
  const std::optional<std::string> tokens[] = {"C7b", "C7", "C", std::nullopt};
  for (const auto& expected : tokens) {
    s = dispatch(s, action::PhysicalBackspace{});
    EXPECT_EQ(cellAt(s, 1).chord(), expected);
    // The section mark stays put for as long as there was still a chord to remove.
    EXPECT_EQ(cellAt(s, 1).annots(), std::vector<std::string>{"*A"});
    EXPECT_EQ(s->focus, 1);
  }
  // The fifth press takes the annotation and the barline in one go.
  s = dispatch(s, action::PhysicalBackspace{});
  EXPECT_TRUE(cellAt(s, 1).annots().empty());
  EXPECT_EQ(cellAt(s, 1).bars(), "");
  EXPECT_EQ(s->focus, 1);
  const StatePtr left = dispatch(s, action::PhysicalBackspace{});
  EXPECT_EQ(left->focus, 0);
  EXPECT_TRUE(left->cells.sameAs(s->cells));
  // Four token changes plus one for the marks make five.
  EXPECT_EQ(s->history.size(), 5u);  // one undo step per piece
}

TEST(ChordEntryTest, PhysicalBackspaceKeepsTheChartsTimeSignature) {
  // The first press removes the chord C and the second the section mark, leaving T44 because this
  // is the first cell.
  const StatePtr s = run(stateOf("T44*AS C,D", 0), {action::PhysicalBackspace{},
                                                    action::PhysicalBackspace{}});
  EXPECT_EQ(cellAt(s, 0).annots(), (std::vector<std::string>{"T44"}));
  // In a later cell the time signature T34 goes along with the section mark.
  const StatePtr elsewhere = run(stateOf("C,T34*BD", 1), {action::PhysicalBackspace{},
                                                          action::PhysicalBackspace{}});
  EXPECT_TRUE(cellAt(elsewhere, 1).annots().empty());
}

TEST(ChordEntryTest, PhysicalBackspaceRemovesAChordWithoutQualityAtOnce) {
  // The bass is not part of the quality, so "C/E" has nothing to shorten and goes whole.
  EXPECT_EQ(tokenAt(dispatch(tokenCell("C/E"), action::PhysicalBackspace{}), 0), std::nullopt);
  EXPECT_EQ(tokenAt(dispatch(tokenCell("x"), action::PhysicalBackspace{}), 0), std::nullopt);
  // With the alternate mode pending it shortens the alternate chord's quality.
  const StatePtr alt = tokenCell("C7b9(Db7b5)", false, true);
  // The main chord's "7b9" is left alone; "7b5" inside the parentheses loses its last character.
  EXPECT_EQ(tokenAt(dispatch(alt, action::PhysicalBackspace{}), 0), "C7b9(Db7b)");
}

TEST(ChordEntryTest, EveryTokenChangeIsAStepOfItsOwn) {
  // Starts with one history entry and a coalescing key for a token change, the situation in which
  // a further change could be merged into the last step.
  const StatePtr s = changed(tokenCell("C"), [](EditorState& e) {
    e.lastCoalesceKey = coalesce::Token{0};
    e.history = e.history.pushed(Snapshot{}, History::LIMIT);
  });
  const StatePtr t = run(s, {action::Quality{"7"}, action::Root(u'D')});
  // The one entry from the start plus one for each of the two keys.
  EXPECT_EQ(t->history.size(), 3u);
  EXPECT_EQ(t->lastCoalesceKey, std::nullopt);
  EXPECT_EQ(tokenAt(t, 0), "D7");
  // The parsed chord must follow the token, not keep the earlier root.
  EXPECT_EQ(cellAt(t, 0).parsed(), (Chord{"D", "D7", std::nullopt}));
}

}  // namespace
}  // namespace pindrake::core::edit
