/*
 * Checks the undo history at two levels: through dispatch, as the editor uses it, and through
 * pushHistory and mutateCells directly, for cases such as a stale key or a focus beyond the cells.
 * Expected counts rest on one rule: an edit records a step unless its key equals the last one and
 * the history has a step to merge into. The last tests cover normalisation and the sharing of cell
 * lists.
 */
#include "core/edit/internal/history.h"

#include <gtest/gtest.h>

#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using internal::mutateCells;
using internal::pushHistory;
using testing::cellAt;
using testing::changed;
using testing::music;
using testing::run;
using testing::selected;
using testing::stateOf;

// An edit without a key that changes cell 0's chord to `token`.
StatePtr setChord(const StatePtr& s, const std::string& token) {
  // Having no key, such edits never merge, so a loop of them adds one step per call. Returning
  // none leaves the focus to be clamped.
  return mutateCells(*s, std::nullopt, [&](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
    cells[0].setChord(token);
    return std::nullopt;
  });
}

TEST(HistoryTest, UndoAndRedoWithNothingToRestoreReturnTheSameState) {
  const StatePtr s = stateOf("C7,F7");
  EXPECT_EQ(dispatch(s, action::Undo{}), s);
  EXPECT_EQ(dispatch(s, action::Redo{}), s);
}

TEST(HistoryTest, KeepsTheNewestHundredSteps) {
  StatePtr s = stateOf("C7,F7");
  std::vector<StatePtr> after;
  // The 101st edit pushes out the oldest step, which held the opening state. A hundred undos
  // therefore end at the state after the first edit, with chord "C0".
  for (int i = 0; i < 101; ++i) {
    s = setChord(s, "C" + std::to_string(i));
    after.push_back(s);
  }
  EXPECT_EQ(s->history.size(), History::LIMIT);
  for (int i = 0; i < 100; ++i) s = dispatch(s, action::Undo{});
  EXPECT_TRUE(s->history.empty());
  // The state after the first edit, not the one the editor opened with.
  EXPECT_EQ(*s->cells, *after[0]->cells);
  EXPECT_EQ(dispatch(s, action::Undo{}), s);
  EXPECT_EQ(s->redo.size(), 100u);
}

TEST(HistoryTest, EditsWithTheLastKeyMergeIntoOneStep) {
  const StatePtr s = stateOf("C,D,E");
  StatePtr t = run(s, {action::SetToken{"C"}, action::SetToken{"C7"}, action::SetToken{"C7b"},
                       action::SetToken{"C7b9"}});
  // All four edits carry the key of cell 0, so they share the step that holds the opening cells.
  EXPECT_EQ(music(t), "C7b9,D,E");
  EXPECT_EQ(t->history.size(), 1u);
  EXPECT_EQ(dispatch(t, action::Undo{})->cells, s->cells);

  // Another cell, or an edit without a key in between, starts a new step.
  t = run(t, {action::SelectCell{1}, action::SetToken{"D7"}});
  EXPECT_EQ(t->history.size(), 2u);
  t = run(t, {action::Quality{"-"}, action::SetToken{"D9"}});
  // Two more steps: the quality edit does not merge, and it replaces the key, so the token edit
  // after it records again.
  EXPECT_EQ(t->history.size(), 4u);
}

TEST(HistoryTest, AKeyRecordsAStepWhenTheHistoryIsEmpty) {
  // A key left over with no steps cannot arise from a plain edit, so the state is set up by hand.
  const StatePtr s = changed(stateOf("C"), [](EditorState& e) {
    e.lastCoalesceKey = coalesce::Token{0};
  });
  const EditorState t = pushHistory(*s, coalesce::Token{0});
  EXPECT_EQ(t.history.size(), 1u);
  EXPECT_EQ(t.lastCoalesceKey, CoalesceKey(coalesce::Token{0}));
}

TEST(HistoryTest, EveryRecordedOrMergedEditEmptiesRedo) {
  StatePtr s = run(stateOf("C,D"), {action::SetToken{"C7"}, action::SelectCell{1},
                                    action::SetToken{"D7"}, action::SetToken{"D9"}});
  // D7 and D9 were merged into one step, so a single Undo takes back both and leaves C7 from the
  // earlier step.
  s = dispatch(s, action::Undo{});
  EXPECT_EQ(music(s), "C7,D");
  EXPECT_EQ(s->redo.size(), 1u);
  // A merged edit (the key is none after Undo, so this records) and a new step
  // both lose the undone one.
  const StatePtr merged = run(s, {action::SetToken{"D-"}, action::SetToken{"D-7"}});
  EXPECT_TRUE(merged->redo.empty());
  // With nothing left to redo, Redo hands back the same state and the music stays.
  EXPECT_EQ(music(dispatch(merged, action::Redo{})), "C7,D-7");
}

TEST(HistoryTest, UndoAndRedoRestoreCellsFocusAndAnchorOnly) {
  // The anchor is 3 and the focus 1, as the checks after Undo show.
  const StatePtr start = selected("C,D,E,F", 3, 1);
  StatePtr s = dispatch(start, action::Cut{});  // moves the focus and clears the anchor
  // These fields are set after the cut, so a snapshot that carried them would bring back their old
  // values on Undo.
  s = changed(s, [](EditorState& e) {
    e.tokenDraft = "x";
    e.commentDraft = "Fine";
    e.bassPending = true;
    e.altPending = true;
    e.lastRootKeyAtMillis = 77;
    e.wordBuffer = WordBuffer{"s", "C", 70};
  });
  const StatePtr undone = dispatch(s, action::Undo{});
  EXPECT_EQ(undone->cells, start->cells);
  EXPECT_EQ(undone->focus, 1);
  EXPECT_EQ(undone->anchor, 3);
  EXPECT_EQ(undone->tokenDraft, "x");
  EXPECT_EQ(undone->commentDraft, "Fine");
  EXPECT_TRUE(undone->bassPending && undone->altPending);
  EXPECT_EQ(*undone->clipboard, *s->clipboard);
  EXPECT_EQ(undone->lastRootKeyAtMillis, 77);
  EXPECT_EQ(undone->wordBuffer, s->wordBuffer);
  const StatePtr redone = dispatch(undone, action::Redo{});
  EXPECT_EQ(redone->cells, s->cells);
  EXPECT_EQ(redone->focus, s->focus);
  EXPECT_EQ(redone->anchor, std::nullopt);
  EXPECT_EQ(redone->history.size(), 1u);
  EXPECT_TRUE(redone->redo.empty());
}

TEST(HistoryTest, UndoAndRedoEndMerging) {
  const StatePtr s = run(stateOf("C"), {action::SetToken{"C7"}, action::SetToken{"C9"}});
  const StatePtr t = run(s, {action::Undo{}, action::Redo{}});
  EXPECT_EQ(t->lastCoalesceKey, std::nullopt);
  // Redo brings back the one step of the merged edits. Had the key of cell 0 survived, this edit
  // would merge and the count would stay 1.
  EXPECT_EQ(dispatch(t, action::SetToken{"C13"})->history.size(), 2u);
}

TEST(HistoryTest, FocusAndAnchorArePulledIntoTheShorterCells) {
  const StatePtr s = selected("C,D,E,F", 2, 3);
  const StatePtr shorter =
      mutateCells(*s, std::nullopt, [](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
        // Two cells remain, so the last index is 1 and both the focus at 3 and the anchor at 2 are
        // pulled down to it.
        cells.resize(2);
        return std::nullopt;
      });
  EXPECT_EQ(shorter->focus, 1);
  EXPECT_EQ(shorter->anchor, 1);
  const StatePtr moved =
      mutateCells(*s, coalesce::Token{3}, [](std::vector<IRealCell>&) -> std::optional<int32_t> {
        // Index 7 lies beyond the four cells, which shows that a returned focus is not clamped. It
        // also drops the key passed in.
        return 7;  // taken as given
      });
  EXPECT_EQ(moved->focus, 7);
  EXPECT_EQ(moved->anchor, std::nullopt);
  EXPECT_EQ(moved->lastCoalesceKey, std::nullopt);
}

TEST(HistoryTest, NormalizeDerivesWhatTheTokensAndMarksSay) {
  EXPECT_EQ(normalize({}), std::vector<IRealCell>{IRealCell{}});

  std::vector<IRealCell> cells = IReal::parseCells("C7,D-7,E,F,G");
  // This parsed chord contradicts the token C7, and normalising replaces it with what the token
  // says.
  cells[0].setParsed(Chord{"A", "A", std::nullopt});
  cells[1].setAnnots({"s"});
  cells[3].setAnnots({"l"});
  const std::vector<IRealCell> back = normalize(cells);
  EXPECT_EQ(back[0].parsed(), (Chord{"C", "C7", std::nullopt}));
  // A size mark holds until the next one: "s" on cell 1 makes cells 1 and 2 small, and "l" on cell
  // 3 ends it.
  const bool small[] = {false, true, true, false, false};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].small(), small[i]);
  }
}

TEST(HistoryTest, DispatchSetsSizesThroughNormalisation) {
  const StatePtr s = run(stateOf("C,D,E,F,G", 1), {action::Size{CellSize::SMALL}});
  EXPECT_FALSE(cellAt(s, 0).small());
  for (std::size_t i = 1; i < 5; ++i) EXPECT_TRUE(cellAt(s, i).small());
  // Large from cell 3 on leaves cell 2 small, since the earlier mark still governs the cells
  // before it.
  const StatePtr t = run(s, {action::SelectCell{3}, action::Size{CellSize::LARGE}});
  EXPECT_TRUE(cellAt(t, 2).small());
  EXPECT_FALSE(cellAt(t, 3).small());
}

TEST(HistoryTest, ListsAreSharedBetweenStatesAndSteps) {
  const StatePtr s = stateOf("C,D");
  const StatePtr t = dispatch(s, action::Quality{"7"});
  // The step holds the very list of the state before the edit, so recording it copies no cells,
  // and Undo hands that list back.
  EXPECT_TRUE(t->history.back().cells.sameAs(s->cells));
  const StatePtr moved = dispatch(t, action::Nav{1, false});
  EXPECT_TRUE(moved->cells.sameAs(t->cells));
  EXPECT_TRUE(dispatch(moved, action::Undo{})->cells.sameAs(s->cells));
}

}  // namespace
}  // namespace pindrake::core::edit
