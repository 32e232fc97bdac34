/*
 * Checks header edits both through dispatch, for undo steps and merging, and through applyTo
 * directly, for the value a field ends up with. Most dispatch tests start from a small chart
 * titled "Old", so that an undone title is easy to recognise. The step counts follow from the
 * coalesce key: edits of one field carry the same key and share a step.
 */
#include <gtest/gtest.h>

#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::changed;
using testing::run;
using testing::stateOf;

StatePtr titled(const char* title) {
  return changed(stateOf("C,D"), [&](EditorState& e) { e.meta.title = title; });
}

TEST(HeaderEditsTest, EditsOfOneFieldMergeIntoOneStep) {
  const StatePtr s = titled("Old");
  const StatePtr t = run(s, {action::Meta{meta::Title{"N"}}, action::Meta{meta::Title{"Ne"}},
                             action::Meta{meta::Title{"New"}}});
  // Only the first edit records a step, holding "Old"; the other two find their own key in place
  // and merge, so one Undo skips "Ne" and "N".
  EXPECT_EQ(t->meta.title, "New");
  EXPECT_EQ(t->history.size(), 1u);
  EXPECT_EQ(t->lastCoalesceKey, CoalesceKey(coalesce::Meta{MetaEditKind::Title}));
  EXPECT_EQ(dispatch(t, action::Undo{})->meta.title, "Old");
}

TEST(HeaderEditsTest, AnotherFieldACellEditOrAMoveEndsTheMerging) {
  const StatePtr s = titled("Old");
  // The second title edit finds the composer's key, not its own, and so records a third step.
  EXPECT_EQ(run(s, {action::Meta{meta::Title{"A"}}, action::Meta{meta::Composer{"B"}},
                    action::Meta{meta::Title{"C"}}})->history.size(), 3u);
  EXPECT_EQ(run(s, {action::Meta{meta::Title{"A"}}, action::Quality{"7"},
                    action::Meta{meta::Title{"C"}}})->history.size(), 3u);
  // The move records no step of its own but still ends the merging, which leaves two steps, one
  // for each title edit.
  EXPECT_EQ(run(s, {action::Meta{meta::Title{"A"}}, action::Nav{1, false},
                    action::Meta{meta::Title{"C"}}})->history.size(), 2u);
}

TEST(HeaderEditsTest, EachKindSetsItsField) {
  const ChartMeta base = titled("Old")->meta;
  EXPECT_EQ(applyTo(meta::Title{""}, base).title, "");
  // Text of nothing but blanks, the no-break space included, clears the field. Blanks around other
  // text are kept, as the composer below shows.
  for (const char* blank : {"", "   ", "\u00A0"}) {
    SCOPED_TRACE(blank);
    EXPECT_EQ(applyTo(meta::Composer{blank}, base).composer, std::nullopt);
    EXPECT_EQ(applyTo(meta::Style{blank}, base).style, std::nullopt);
  }
  EXPECT_EQ(applyTo(meta::Composer{" Bill Evans "}, base).composer, " Bill Evans ");
  EXPECT_EQ(applyTo(meta::Style{"Bossa Nova"}, base).style, "Bossa Nova");
  // The key and the tempo are stored unchecked, even a key that names no note or a negative tempo.
  // Only a tempo of none clears the field; 0 is a value.
  EXPECT_EQ(applyTo(meta::Key{"H#?"}, base).key, "H#?");
  ChartMeta minor = base;
  minor.minor = true;
  EXPECT_EQ(applyTo(meta::Minor{true}, base), minor);
  EXPECT_EQ(applyTo(meta::Tempo{-40}, base).tempo, -40);
  EXPECT_EQ(applyTo(meta::Tempo{0}, base).tempo, 0);
  ChartMeta fast = base;
  fast.tempo = 200;
  EXPECT_EQ(applyTo(meta::Tempo{std::nullopt}, fast).tempo, std::nullopt);
  EXPECT_EQ(kindOf(meta::Tempo{1}), MetaEditKind::Tempo);
  EXPECT_EQ(kindOf(meta::Title{""}), MetaEditKind::Title);
}

// A link separates its fields with "=": the free-text fields hold U+FF1D in its
// place, so what they show is what a save stores. The key has no stand-in.
TEST(HeaderEditsTest, EqualsInTheTitleComposerOrStyleIsStoredAsTheFullwidthSign) {
  const ChartMeta base = titled("Old")->meta;
  EXPECT_EQ(applyTo(meta::Title{"E=MC2"}, base).title, "E\uFF1DMC2");
  EXPECT_EQ(applyTo(meta::Title{"=="}, base).title, "\uFF1D\uFF1D");
  EXPECT_EQ(applyTo(meta::Composer{"Smith=Jones"}, base).composer, "Smith\uFF1DJones");
  EXPECT_EQ(applyTo(meta::Style{"Bossa=Nova"}, base).style, "Bossa\uFF1DNova");
  EXPECT_EQ(applyTo(meta::Key{"C="}, base).key, "C=");
  // Typed sign by sign, it is one undo step like any other title.
  const StatePtr t = run(titled("Old"), {action::Meta{meta::Title{"E"}}, action::Meta{meta::Title{"E="}},
                                         action::Meta{meta::Title{"E\uFF1DM"}}});
  EXPECT_EQ(t->meta.title, "E\uFF1DM");
  EXPECT_EQ(t->history.size(), 1u);
}

TEST(HeaderEditsTest, AnEditToTheSameValueStillRecordsAndEmptiesRedo) {
  // Undo leaves the history empty and one step to redo, so the title edit below has to record a
  // step and drop the redo step, although the title stays "Old".
  const StatePtr s = run(titled("Old"), {action::Quality{"7"}, action::Undo{}});
  ASSERT_EQ(s->redo.size(), 1u);
  const StatePtr t = dispatch(s, action::Meta{meta::Title{"Old"}});
  EXPECT_NE(t, s);
  EXPECT_EQ(t->history.size(), 1u);
  EXPECT_TRUE(t->redo.empty());
}

TEST(HeaderEditsTest, HeaderEditsNeedNoFocusAndLeaveTheCells) {
  const StatePtr s = changed(titled("Old"), [](EditorState& e) { e.focus.reset(); });
  const StatePtr t = dispatch(s, action::Meta{meta::Key{"Eb"}});
  EXPECT_EQ(t->meta.key, "Eb");
  EXPECT_TRUE(t->cells.sameAs(s->cells));
  EXPECT_EQ(t->focus, std::nullopt);
}

}  // namespace
}  // namespace pindrake::core::edit
