#include <gtest/gtest.h>

#include <limits>

#include "testing/edit_states.h"

namespace pindrake::core::edit {
namespace {

using testing::stateOf;
using testing::tokenAt;

struct Key {
  char16_t c;
  int64_t at;
};

StatePtr typed(StatePtr s, std::initializer_list<Key> keys) {
  for (const Key& k : keys) s = dispatch(s, action::KeyTyped{k.c, k.at});
  return s;
}

TEST(TypedKeysTest, WordsMustBeFinishedWithinTheirWindow) {
  const StatePtr c7 = stateOf("C7,D");
  EXPECT_EQ(tokenAt(typed(c7, {{u's', 1000}, {u'u', 1300}, {u's', 1699}}), 0), "C7sus");
  const StatePtr late = typed(c7, {{u's', 1000}, {u'u', 1300}, {u's', 1700}});
  EXPECT_EQ(tokenAt(late, 0), "C7");
  ASSERT_TRUE(late->wordBuffer.has_value());  // the last s starts a new word
  EXPECT_EQ(*late->wordBuffer, (WordBuffer{"s", "C7", 1700}));
  EXPECT_EQ(tokenAt(typed(c7, {{u'a', 0}, {u'd', 10}, {u'd', 20}}), 0), "C7add");
  EXPECT_EQ(tokenAt(typed(c7, {{u'S', 0}, {u'U', 10}, {u'S', 20}}), 0), "C7sus");
}

TEST(TypedKeysTest, AnASetsTheRootAtOnceAndMayStartAWord) {
  const StatePtr c7 = stateOf("C7,D");
  const StatePtr a = typed(c7, {{u'a', 500}});
  EXPECT_EQ(tokenAt(a, 0), "A7");
  EXPECT_EQ(a->lastRootKeyAtMillis, 500);
  EXPECT_EQ(tokenAt(typed(a, {{u'l', 900}, {u't', 1199}}), 0), "C7alt");

  const StatePtr empty = typed(stateOf(", ,D"), {{u'a', 500}});
  EXPECT_EQ(tokenAt(empty, 0), "A");
  EXPECT_FALSE(empty->wordBuffer.has_value());
}

TEST(TypedKeysTest, ABrokenWordsLastLetterCountsOnItsOwn) {
  // a, then b: no word starts "ab", so the b is a flat on the A just typed.
  EXPECT_EQ(tokenAt(typed(stateOf("C7"), {{u'a', 0}, {u'b', 999}}), 0), "Ab7");
  // s, then 7: the s is dropped and the 7 is appended to the quality.
  const StatePtr s7 = typed(stateOf("C7"), {{u's', 0}, {u'7', 5}});
  EXPECT_EQ(tokenAt(s7, 0), "C77");
  EXPECT_FALSE(s7->wordBuffer.has_value());
}

TEST(TypedKeysTest, ALowerCaseBIsAFlatOnlyRightAfterARoot) {
  EXPECT_EQ(tokenAt(typed(stateOf(""), {{u'C', 100}, {u'b', 1099}}), 0), "Cb");
  EXPECT_EQ(tokenAt(typed(stateOf(""), {{u'C', 100}, {u'b', 1100}}), 0), "B");
  EXPECT_EQ(tokenAt(typed(stateOf(""), {{u'C', 100}, {u'B', 200}}), 0), "B");
  EXPECT_EQ(tokenAt(typed(stateOf("C"), {{u'#', 0}}), 0), "C#");
}

TEST(TypedKeysTest, QualityKeysAppendToTheQuality) {
  EXPECT_EQ(tokenAt(typed(stateOf(""), {{u'd', 0}, {u'-', 1}, {u'7', 2}}), 0), "D-7");
  EXPECT_EQ(tokenAt(typed(stateOf("C^"), {{u'^', 0}}), 0), "C^^");
  EXPECT_EQ(tokenAt(typed(stateOf("F"), {{u'h', 0}, {u'9', 1}}), 0), "Fh9");
}

TEST(TypedKeysTest, OtherCharactersDoNothing) {
  const StatePtr s = stateOf("C7");
  for (char16_t c : {u'x', u'1', u' ', u'H', u'\u00E9', static_cast<char16_t>(0xD800)}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(dispatch(s, action::KeyTyped{c, 0}), s);
  }
}

TEST(TypedKeysTest, AFinishedWordGoesToTheCellFocusedNow) {
  StatePtr s = typed(stateOf("C7,F"), {{u's', 0}, {u'u', 100}});
  s = dispatch(s, action::SelectCell{1});
  s = typed(s, {{u's', 200}});
  EXPECT_EQ(tokenAt(s, 0), "C7");
  EXPECT_EQ(tokenAt(s, 1), "C7sus");
  // Without a focused cell the word ends and nothing is written.
  StatePtr unfocused = typed(stateOf("C7,F"), {{u's', 0}, {u'u', 100}});
  unfocused = typed(dispatch(unfocused, action::SelectCell{9}), {{u's', 200}});
  EXPECT_FALSE(unfocused->wordBuffer.has_value());
  EXPECT_EQ(tokenAt(unfocused, 0), "C7");
}

TEST(TypedKeysTest, TimeDifferencesWrapAsSigned64BitValues) {
  constexpr int64_t lo = std::numeric_limits<int64_t>::min();
  constexpr int64_t hi = std::numeric_limits<int64_t>::max();
  // hi - lo wraps to -1, which lies within the window.
  const StatePtr s = typed(stateOf("C7"), {{u's', lo}, {u'u', hi}});
  EXPECT_EQ(s->wordBuffer, (WordBuffer{"su", "C7", lo}));
  // lo - 5 wraps to a large positive difference: the b is the root B.
  const StatePtr b = typed(stateOf("C"), {{u'C', 5}, {u'b', lo}});
  EXPECT_EQ(tokenAt(b, 0), "B");
}

}  // namespace
}  // namespace pindrake::core::edit
