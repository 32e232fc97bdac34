/*
 * Drives the text drafts of the chord, alternate and comment fields through dispatch. Typed text
 * goes into a draft, and the focused cell changes only when that text is accepted; refused chord
 * or alternate text raises an invalid flag and leaves cells and history alone. The tests build a
 * state from a short chart text, send it actions and compare the result with the starting state,
 * which stays usable as a baseline after a dispatch. Repeated edits of one field in one cell have
 * to merge into a single undo step.
 */
#include <gtest/gtest.h>

#include "core/edit/chord_token.h"
#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::cellAt;
using testing::changed;
using testing::music;
using testing::run;
using testing::stateOf;

TEST(TextDraftsTest, TheChordFieldWritesTrimmedCapitalisedTokens) {
  // The flag starts out true so that the checks below prove an accepted text clears it, rather
  // than finding it false from the start.
  const StatePtr s = changed(stateOf("D,E"), [](EditorState& e) { e.tokenInvalid = true; });
  const StatePtr t = dispatch(s, action::SetToken{"  c7  "});
  EXPECT_EQ(cellAt(t, 0).chord(), "C7");
  // The draft keeps the spaces as typed; only the token written to the cell is trimmed.
  EXPECT_EQ(t->tokenDraft, "  c7  ");
  EXPECT_FALSE(t->tokenInvalid);
  EXPECT_EQ(t->lastCoalesceKey, CoalesceKey(coalesce::Token{0}));
  struct Case {
    const char* text;
    std::optional<std::string> token;
  };
  // Root and bass letters are raised but a flat is not: "bb-7" becomes "Bb-7", while "c7/e"
  // becomes "C7/E". Blank text is accepted too and leaves the cell without a chord, so it must not
  // count as invalid.
  const Case cases[] = {
      {"c7/e", "C7/E"}, {"bb-7", "Bb-7"}, {"x", "x"}, {"W/C", "W/C"}, {"p", "p"},
      {"C7/b", "C7/B"}, {"   ", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const StatePtr written = dispatch(s, action::SetToken{c.text});
    EXPECT_EQ(cellAt(written, 0).chord(), c.token);
    EXPECT_FALSE(written->tokenInvalid);
  }
}

TEST(TextDraftsTest, AnUnacceptableChordTextStaysADraft) {
  const StatePtr s = stateOf("D,E");
  // w/c keeps its lower case (the text does not start with a root letter).
  for (const char* text : {"Cmaj7", "w/c", "W/", "H7", "C(a)b)", "C(XyQ)"}) {
    SCOPED_TRACE(text);
    const StatePtr t = dispatch(s, action::SetToken{text});
    EXPECT_TRUE(t->tokenInvalid);
    EXPECT_EQ(t->tokenDraft, text);
    EXPECT_TRUE(t->cells.sameAs(s->cells));
    EXPECT_TRUE(t->history.empty());
  }
}

TEST(TextDraftsTest, TypingIntoTheChordFieldIsOneUndoStep) {
  const StatePtr s = stateOf("D,E");
  StatePtr t = s;
  // Each prefix is an acceptable chord in its own right, so the cell is written four times. The
  // four writes share one history entry, and a single undo goes back to "D", not to "C7b".
  for (const char* text : {"C", "C7", "C7b", "C7b9"}) {
    t = dispatch(t, action::SetToken{text});
    EXPECT_EQ(cellAt(t, 0).chord(), text);  // the chart follows every keystroke
  }
  EXPECT_EQ(t->history.size(), 1u);
  EXPECT_EQ(dispatch(t, action::Undo{})->cells, s->cells);
}

TEST(TextDraftsTest, TheAlternateFieldWritesTheAlternateChord) {
  const StatePtr s = stateOf("C7,x");
  // Unlike the chord field, this one does not raise the root letter, so "db7" is refused where
  // "bb-7" would be accepted as a chord.
  const StatePtr lower = dispatch(s, action::SetAlternate{"db7"});
  EXPECT_TRUE(lower->altInvalid);
  EXPECT_EQ(lower->altDraft, "db7");
  const StatePtr alt = dispatch(s, action::SetAlternate{" Db7 "});
  EXPECT_EQ(cellAt(alt, 0).chord(), "C7(Db7)");
  EXPECT_EQ(cellAt(alt, 0).alternate(), (Chord{"Db", "Db7", std::nullopt}));
  EXPECT_FALSE(alt->altInvalid);
  // Empty text takes the alternate away and keeps the main chord, so "C7(Db7)" goes back to "C7".
  const StatePtr removed = dispatch(alt, action::SetAlternate{""});
  EXPECT_EQ(cellAt(removed, 0).chord(), "C7");
  EXPECT_EQ(removed->history.size(), 1u);  // one step per field and cell
  // A marker keeps its form; an alternate that would split the cell is refused.
  EXPECT_EQ(cellAt(dispatch(changed(s, [](EditorState& e) { e.focus = 1; }),
                            action::SetAlternate{"D"}), 1).chord(), "x");
  // "C(D)" is a valid cell token by itself, as the next check confirms, so the refusal comes from
  // placing it inside another chord's parentheses.
  const StatePtr split = dispatch(s, action::SetAlternate{"C(D)"});
  EXPECT_TRUE(isValidCellToken("C(D)"));
  EXPECT_TRUE(split->altInvalid);
  EXPECT_TRUE(split->cells.sameAs(s->cells));
  // With no chord to attach to, even a well-formed alternate is refused.
  const StatePtr empty = dispatch(stateOf(""), action::SetAlternate{"D"});
  EXPECT_TRUE(empty->altInvalid);
}

TEST(TextDraftsTest, TheCommentFieldWritesTheCellsComment) {
  const StatePtr s = stateOf("C7,D");
  // The angle brackets are dropped from the draft as well as from the stored comment.
  const StatePtr t = dispatch(s, action::SetComment{"<Fine>"});
  EXPECT_EQ(cellAt(t, 0).comments(), std::vector<std::string>{"Fine"});
  EXPECT_EQ(t->commentDraft, "Fine");
  // Sending the text that is already there gives back the same state, so it adds no undo step.
  EXPECT_EQ(dispatch(t, action::SetComment{"Fine"}), t);
  // The "*24" in front of the old comment survives the edit; only the words after it are replaced.
  const StatePtr offset = dispatch(stateOf("<*24Fine>C7"), action::SetComment{"Coda"});
  EXPECT_EQ(cellAt(offset, 0).comments(), std::vector<std::string>{"*24Coda"});
  // A blank comment removes the entry instead of storing an empty string.
  EXPECT_TRUE(cellAt(dispatch(t, action::SetComment{"   "}), 0).comments().empty());
  const StatePtr typing = run(s, {action::SetComment{"F"}, action::SetComment{"Fi"},
                                  action::SetComment{"Fine"}});
  EXPECT_EQ(typing->history.size(), 1u);
}

TEST(TextDraftsTest, ALineBreakInACommentIsDropped) {
  const StatePtr s = stateOf("C7,D,E");
  // All three break characters vanish without leaving a space, so "Fi" and "ne" join up. The cell
  // count and the untouched "D" show that the break does not disturb the neighbouring cells.
  const StatePtr t = dispatch(s, action::SetComment{"Fi\nne\r\u2028"});
  EXPECT_EQ(t->cells->size(), 3u);
  EXPECT_EQ(cellAt(t, 0).comments(), std::vector<std::string>{"Fine"});
  EXPECT_EQ(cellAt(t, 1).chord(), "D");
}

TEST(TextDraftsTest, ACommentKeepsWhatALinkCanCarry) {
  const StatePtr s = stateOf("C7,D,E");
  // The music prefix inside a comment must remain plain text and leave the following cells as they
  // were.
  const std::string marked = "x " + std::string(IReal::MUSIC_PREFIX) + " y";
  const StatePtr t = dispatch(s, action::SetComment{marked});
  EXPECT_EQ(t->cells->size(), 3u);
  EXPECT_EQ(cellAt(t, 0).comments(), std::vector<std::string>{marked});
  EXPECT_EQ(cellAt(t, 1).chord(), "D");
  // An equals sign is dropped from the comment, and the letters around it close up.
  EXPECT_EQ(cellAt(dispatch(s, action::SetComment{"a=b"}), 0).comments(),
            std::vector<std::string>{"ab"});
}

TEST(TextDraftsTest, WithoutAFocusedCellOnlyTheDraftChanges) {
  // No focus at all and a focus past the two cells, here 5, have to behave alike.
  for (std::optional<int32_t> focus : {std::optional<int32_t>(), std::optional<int32_t>(5)}) {
    const StatePtr s = changed(stateOf("C7,D"), [&](EditorState& e) {
      e.focus = focus;
      // Both flags start true because " D7 " and "E" are acceptable texts: with a focused cell
      // they would clear the flags, without one they must leave them set.
      e.tokenInvalid = true;
      e.altInvalid = true;
    });
    const StatePtr token = dispatch(s, action::SetToken{" D7 "});
    EXPECT_EQ(token->tokenDraft, " D7 ");
    EXPECT_TRUE(token->tokenInvalid);
    const StatePtr alt = dispatch(s, action::SetAlternate{"E"});
    EXPECT_EQ(alt->altDraft, "E");
    EXPECT_TRUE(alt->altInvalid);
    EXPECT_EQ(dispatch(s, action::SetComment{"<a>"})->commentDraft, "a");
    for (const StatePtr& t : {token, alt}) {
      EXPECT_TRUE(t->cells.sameAs(s->cells));
      EXPECT_TRUE(t->history.empty());
    }
  }
}

}  // namespace
}  // namespace pindrake::core::edit
