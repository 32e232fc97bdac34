/*
 * Runs editor actions on states built from short chart texts and checks the resulting cells, chart
 * metadata, undo history and selection. Each action goes through dispatch, which returns a state,
 * so a test can apply several actions to one starting state or chain them. A refused action is
 * recognised by getting the very same state back. Barline expectations describe the cells after
 * normalisation, where an opening barline on one cell can also show as a closing ")" on the cell
 * before.
 */
#include <gtest/gtest.h>

#include "core/chart/bar_grouping.h"
#include "core/chart/jump_marks.h"
#include "core/edit/cell_marks.h"
#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::cellAt;
using testing::music;
using testing::run;
using testing::selected;
using testing::stateOf;
using testing::stateOfCells;

using Annots = std::vector<std::string>;

TEST(CellEditsTest, LeftBarSetsReplacesAndRemovesTheOpeningBarline) {
  // The "|" is read as "(" on the second cell, so the first action replaces "(" with "[" and
  // repeating that action takes it off again.
  const StatePtr single = stateOf("C|D,E", 1);
  const StatePtr dbl = dispatch(single, action::LeftBar{LeftBarline::DOUBLE});
  EXPECT_EQ(cellAt(dbl, 1).bars(), "[");
  EXPECT_EQ(cellAt(dispatch(dbl, action::LeftBar{LeftBarline::DOUBLE}), 1).bars(), "");
  // Removing the opening barline must leave the closing "]" of the same cell alone.
  EXPECT_EQ(cellAt(dispatch(stateOf("{C]D"), action::LeftBar{std::nullopt}), 0).bars(), "]");
  EXPECT_EQ(dbl->history.size(), 1u);
  EXPECT_EQ(dbl->focus, 1);
}

TEST(CellEditsTest, RightBarSingleIsTheNextCellsOpeningBarline) {
  // The focus is on the last cell, so there is no next cell to carry the barline and the cells
  // stay equal.
  const StatePtr last = stateOf("C,D", 1);
  const StatePtr t = dispatch(last, action::RightBar{RightBarline::SINGLE});
  EXPECT_EQ(*t->cells, *last->cells);
  EXPECT_EQ(t->history.size(), 1u);  // a step is recorded all the same

  // The edit writes "(" over the next cell's "["; the ")" on the focused cell follows from
  // normalisation. Repeating the action removes the "(", and the ")" goes with it.
  const StatePtr next = dispatch(stateOf("C[D,E", 0), action::RightBar{RightBarline::SINGLE});
  EXPECT_EQ(cellAt(next, 1).bars(), "(");
  EXPECT_EQ(cellAt(next, 0).bars(), ")");
  const StatePtr removed = dispatch(next, action::RightBar{RightBarline::SINGLE});
  EXPECT_EQ(cellAt(removed, 1).bars(), "");
  EXPECT_EQ(cellAt(removed, 0).bars(), "");
}

TEST(CellEditsTest, RightBarSetsReplacesAndRemovesTheClosingBarline) {
  EXPECT_EQ(cellAt(dispatch(stateOf("CZ,D"), action::RightBar{RightBarline::FINAL}), 0).bars(), "");
  // The "|" leaves a single barline between the cells, and the explicit "Z" wins over the ")" that
  // the next cell's "(" would otherwise show here.
  EXPECT_EQ(cellAt(dispatch(stateOf("C|D"), action::RightBar{RightBarline::FINAL}), 0).bars(), "Z");
  EXPECT_EQ(cellAt(dispatch(stateOf("[C],D"), action::RightBar{RightBarline::REPEAT_END}), 0).bars(),
            "[}");
  EXPECT_EQ(cellAt(dispatch(stateOf("[C],D"), action::RightBar{std::nullopt}), 0).bars(), "[");
}

TEST(CellEditsTest, CyclingStepsThroughEveryBarline) {
  StatePtr s = stateOf("C,D,E", 0);
  // The last step, from "Z" to none, must also clear the "(" that the first step put on the next
  // cell, or ")" would show up again.
  const char* closings[] = {")", "]", "}", "Z", ""};
  for (const char* expected : closings) {
    s = dispatch(s, action::CycleRightBar{});
    EXPECT_EQ(cellAt(s, 0).bars(), expected);
  }
  StatePtr left = stateOf("C,D,E", 1);
  // The final step asks for "{" on a cell that already has it, and setting the current barline
  // again removes it, which closes the cycle.
  const char* openings[] = {"(", "[", "{", ""};
  for (const char* expected : openings) {
    left = dispatch(left, action::CycleLeftBar{});
    EXPECT_EQ(leftBarOf(cellAt(left, 1).bars()), expected);
  }
  EXPECT_EQ(left->history.size(), 4u);
}

TEST(CellEditsTest, CyclingFromTheFinalBarlineClearsOnlyASingleNextBarline) {
  // "Z" with the next cell opening "(" (the parser's single barline).
  std::vector<IRealCell> cells = IReal::parseCells("C,D,E");
  cells[0].setBars("Z");
  for (const char* nextBars : {"(", "[", "{"}) {
    SCOPED_TRACE(nextBars);
    cells[1].setBars(nextBars);
    const StatePtr t = dispatch(stateOfCells(cells), action::CycleRightBar{});
    const bool single = std::string(nextBars) == "(";
    EXPECT_EQ(cellAt(t, 1).bars(), single ? "" : nextBars);
    // Normalisation shows a kept opening barline as a closing ")" on this cell.
    EXPECT_EQ(cellAt(t, 0).bars(), single ? "" : ")");
  }
}

TEST(CellEditsTest, AnnotationTogglesReplaceTheirKind) {
  // The old section mark is erased and the new one appended, so "*A" ends up after "S" although
  // "*B" stood before it.
  const StatePtr sec = dispatch(stateOf("*BS C"), action::Section{u'A'});
  EXPECT_EQ(cellAt(sec, 0).annots(), (Annots{"S", "*A"}));
  EXPECT_EQ(cellAt(dispatch(sec, action::Section{u'A'}), 0).annots(), Annots{"S"});
  const StatePtr volta = dispatch(stateOf("N2C"), action::Volta{1});
  EXPECT_EQ(cellAt(volta, 0).annots(), Annots{"N1"});
  EXPECT_TRUE(cellAt(dispatch(volta, action::Volta{1}), 0).annots().empty());
  // A mark replaces only an equal one, so segno and coda stay side by side and each can be removed
  // alone, unlike sections, endings and sizes.
  const StatePtr marks = run(stateOf("C"), {action::Mark{ChartMark::SEGNO}, action::Mark{ChartMark::CODA}});
  EXPECT_EQ(cellAt(marks, 0).annots(), (Annots{"S", "Q"}));
  EXPECT_EQ(cellAt(dispatch(marks, action::Mark{ChartMark::SEGNO}), 0).annots(), Annots{"Q"});
  const StatePtr size = dispatch(stateOf("lC"), action::Size{CellSize::SMALL});
  EXPECT_EQ(cellAt(size, 0).annots(), Annots{"s"});
  EXPECT_TRUE(cellAt(dispatch(size, action::Size{CellSize::SMALL}), 0).annots().empty());
  EXPECT_EQ(cellAt(dispatch(stateOf("C"), action::Section{u'v'}), 0).annots(), Annots{"*v"});
}

TEST(CellEditsTest, MarksTheChartTextCannotReadBackAreRefused) {
  const StatePtr s = stateOf("C,D,E");
  // The time signature 13/4 would be written "T134", one character more than a time-signature mark
  // may have. The accented letter is refused because section marks take only A to Z in either
  // case.
  const EditAction refused[] = {action::Section{u'1'},   action::Section{u'\u00C9'},
                                action::Section{u'*'},   action::Volta{10},
                                action::Volta{-1},       action::TimeSig{TimeSignature{13, 4}},
                                action::TimeSig{TimeSignature{1, 2}},
                                action::TimeSig{TimeSignature{0, 4}},
                                action::TimeSig{TimeSignature{-3, 4}},
                                action::Spacer{100},     action::Spacer{-1}};
  for (const EditAction& a : refused) {
    SCOPED_TRACE(toString(a));
    // Equality with the input state means that no undo step was added either.
    EXPECT_EQ(dispatch(s, a), s);
  }
  // Zero for an ending and 99 for a spacer are the accepted bounds next to the refused -1 and 100.
  EXPECT_EQ(cellAt(dispatch(s, action::Volta{0}), 0).annots(), Annots{"N0"});
  EXPECT_EQ(cellAt(dispatch(s, action::Spacer{99}), 0).spacer(), 99);
}

TEST(CellEditsTest, TimeSignatures) {
  // The signature goes in front of the other annotations, and on the first cell it also updates
  // the chart's metadata. Both changes form one undo step, whose entry still holds the earlier
  // signature.
  const StatePtr first = dispatch(stateOf("*AC,D"), action::TimeSig{TimeSignature{12, 8}});
  EXPECT_EQ(cellAt(first, 0).annots(), (Annots{"T12", "*A"}));
  EXPECT_EQ(first->meta.timeSignature, (TimeSignature{12, 8}));
  EXPECT_EQ(first->history.size(), 1u);
  EXPECT_EQ(first->history.back().meta.timeSignature, TimeSignature::DEFAULT);
  const StatePtr s = stateOf("T44C,T34*BD", 0);
  // The first cell's signature cannot be removed, while the one on the second cell can.
  EXPECT_EQ(dispatch(s, action::TimeSig{std::nullopt}), s);
  const StatePtr later = run(s, {action::SelectCell{1}, action::TimeSig{std::nullopt}});
  EXPECT_EQ(cellAt(later, 1).annots(), Annots{"*B"});
  EXPECT_EQ(later->meta.timeSignature, TimeSignature::DEFAULT);
  const StatePtr replaced = run(s, {action::SelectCell{1}, action::TimeSig{TimeSignature{5, 4}}});
  EXPECT_EQ(cellAt(replaced, 1).annots(), (Annots{"T54", "*B"}));
  EXPECT_EQ(replaced->meta.timeSignature, TimeSignature::DEFAULT);  // only cell 0 sets the chart's
}

TEST(CellEditsTest, SpacerSetsOrClearsTheCount) {
  // Asking for the count a cell already has clears it, as with two lines here; a different count
  // replaces the old one, so one line becomes two.
  EXPECT_EQ(cellAt(dispatch(stateOf("YYC"), action::Spacer{2}), 0).spacer(), 0);
  EXPECT_EQ(cellAt(dispatch(stateOf("YC"), action::Spacer{2}), 0).spacer(), 2);
}

TEST(CellEditsTest, CommentOffsetMovesByEightWithinZeroToNinetyNine) {
  StatePtr s = stateOf("<Fine>C");
  // Twelve steps of eight reach 96. The next would give 104 and is clamped to 99.
  for (int offset = 8; offset <= 96; offset += 8) {
    s = dispatch(s, action::CommentOffset{1});
    EXPECT_EQ(cellAt(s, 0).comments(), std::vector<std::string>{"*" + std::to_string(offset) + "Fine"});
  }
  s = dispatch(s, action::CommentOffset{1});
  EXPECT_EQ(cellAt(s, 0).comments(), std::vector<std::string>{"*99Fine"});
  EXPECT_EQ(dispatch(s, action::CommentOffset{1}), s);
  // Eight times these deltas does not fit in 32 bits, so the sum is formed in 64 bits before
  // clamping. The largest delta stays at 99 and changes nothing; the smallest ends at 0, which
  // drops the prefix.
  EXPECT_EQ(dispatch(s, action::CommentOffset{INT32_MAX}), s);
  EXPECT_EQ(cellAt(dispatch(s, action::CommentOffset{INT32_MIN}), 0).comments(),
            std::vector<std::string>{"Fine"});
  // Here 5 - 8 = -3 is clamped to 0, and an offset of zero is written as no prefix at all.
  EXPECT_EQ(cellAt(dispatch(stateOf("<*5Fine>C"), action::CommentOffset{-1}), 0).comments(),
            std::vector<std::string>{"Fine"});
  const StatePtr bare = stateOf("C");
  EXPECT_EQ(dispatch(bare, action::CommentOffset{1}), bare);
  // An offset beyond 32 bits counts as none.
  EXPECT_EQ(cellAt(dispatch(stateOf("<*99999999999Fine>C"), action::CommentOffset{1}), 0).comments(),
            std::vector<std::string>{"*8Fine"});
}

TEST(CellEditsTest, CommentOffsetKeepsATextThatStartsWithADigitApart) {
  // Without the space the result would be "*83x", which reads as offset 83 and loses the repeat
  // count.
  StatePtr s = stateOf("{<3x>C |D }");
  s = dispatch(s, action::CommentOffset{1});
  EXPECT_EQ(cellAt(s, 0).comments(), std::vector<std::string>{"*8 3x"});
  EXPECT_EQ(commentTextOf(cellAt(s, 0)), "3x");
  // The chart still reads the count, with the offset apart from it.
  const std::vector<SourceBar> bars = groupBars(*s->cells);
  EXPECT_EQ(bars[0].comments, std::vector<std::string>{"3x"});
  EXPECT_EQ(repeatCount(bars, 0, 1), 3);
  // The separating space is taken off with the old prefix before the new one is written, so
  // repeated moves do not pile up spaces. Moving back by 16 removes both.
  s = dispatch(s, action::CommentOffset{1});
  EXPECT_EQ(cellAt(s, 0).comments(), std::vector<std::string>{"*16 3x"});
  s = dispatch(s, action::CommentOffset{-2});
  EXPECT_EQ(cellAt(s, 0).comments(), std::vector<std::string>{"3x"});
}

TEST(CellEditsTest, MarkingEditsKeepFocusAndSelection) {
  // The selection runs from anchor 0 to focus 2, so a collapsed or moved selection would show in
  // either check.
  const StatePtr s = selected("C,D,E,F", 0, 2);
  for (const EditAction& a : {EditAction(action::Mark{ChartMark::FERMATA}),
                              EditAction(action::CycleLeftBar{}), EditAction(action::Spacer{1})}) {
    const StatePtr t = dispatch(s, a);
    EXPECT_EQ(t->focus, 2);
    EXPECT_EQ(t->anchor, 0);
  }
}

}  // namespace
}  // namespace pindrake::core::edit
