/*
 * Checks how free-text chart comments become jumps and repeat counts, through the public functions
 * alone. The normalising test comes first because jump and count reading both match their patterns
 * against normalised text. The jump test runs one table of comments through parseJump, and the
 * repeat test builds small bar lists with a helper and compares the number of passes.
 */
#include "core/chart/jump_marks.h"

#include <gtest/gtest.h>

namespace pindrake::core {
namespace {

TEST(NormComment, LowerCaseWithoutPunctuation) {
  // The "." and "," go before white space is joined, so the two blanks after them count as one
  // run; the tab turns into a space, and the single blanks left at both ends are trimmed.
  EXPECT_EQ(normComment("  D.C.,  al\tCoda! "), "dc al coda");
  EXPECT_EQ(normComment("Fine"), "fine");
}

// Each row gives a comment and the jump expected from it. Where isJump is false, the last three
// values are not compared.
TEST(ParseJump, Targets) {
  struct Case {
    const char* comment;
    bool isJump;
    bool ds;
    JumpTo to;
    std::optional<int32_t> ending;
  };
  const Case cases[] = {
      {"D.C. al Coda", true, false, JumpTo::Coda, std::nullopt},
      {"d.c., al coda!", true, false, JumpTo::Coda, std::nullopt},
      {"DC   al Coda", true, false, JumpTo::Coda, std::nullopt},
      {"D.S. al Fine", true, true, JumpTo::Fine, std::nullopt},
      {"d c", true, false, JumpTo::Plain, std::nullopt},
      {"D.C.", true, false, JumpTo::Plain, std::nullopt},
      {"D.S. on cue", true, true, JumpTo::Cue, std::nullopt},
      {"D.S. al Segno", true, true, JumpTo::Plain, std::nullopt},
      {"D.C. to Coda", true, false, JumpTo::Plain, std::nullopt},
      {"D.S. al 2nd ending", true, true, JumpTo::Ending, 2},
      {"d.s. AL 2 ENDING", true, true, JumpTo::Ending, 2},
      {"D.S. al 2ending", true, true, JumpTo::Ending, 2},
      {"D.S. al 99999999999 ending", true, true, JumpTo::Plain, std::nullopt},
      {"D.C. al 1st End.", true, false, JumpTo::Ending, 1},
      {"D.S. al 2nd End", true, true, JumpTo::Ending, 2},
      {"d.c. al 3rd end.", true, false, JumpTo::Ending, 3},
      {"D.S. AL 2 END", true, true, JumpTo::Ending, 2},
      {"D.C. al End", true, false, JumpTo::Plain, std::nullopt},
      {"D.C. al 2nd Endless", true, false, JumpTo::Plain, std::nullopt},
      {"  ..D.C.", true, false, JumpTo::Plain, std::nullopt},
      {"!\t, d.s. al fine", true, true, JumpTo::Fine, std::nullopt},
      {"\x1c\x1f D.C.", true, false, JumpTo::Plain, std::nullopt},
      {"\xc2\xa0" "D.C.", true, false, JumpTo::Plain, std::nullopt},
      {"\xc2\xa0" "Fine", false, false, JumpTo::Plain, std::nullopt},
      {"-D.C.", false, false, JumpTo::Plain, std::nullopt},
      {"2 D.C.", false, false, JumpTo::Plain, std::nullopt},
      {"", false, false, JumpTo::Plain, std::nullopt},
      {"then D.C.", false, false, JumpTo::Plain, std::nullopt},
      {"Fine", false, false, JumpTo::Plain, std::nullopt},
      // After other words, a whole jump instruction that ends the comment is the jump.
      {"After solos, D.C. al Coda", true, false, JumpTo::Coda, std::nullopt},
      {"Solos then D.S. al Fine", true, true, JumpTo::Fine, std::nullopt},
      {"Solos on CD, after solos D.S. al Coda", true, true, JumpTo::Coda, std::nullopt},
      {"Last time D.C. al 2nd ending", true, false, JumpTo::Ending, 2},
      {"Drums out, DS al Coda!", true, true, JumpTo::Coda, std::nullopt},
      {"Drums: D.C. al Fine", true, false, JumpTo::Fine, std::nullopt},
      // Words that only mention a jump stay a note.
      {"After D.S.: cymbals", false, false, JumpTo::Plain, std::nullopt},
      {"No repeat on D.S.", false, false, JumpTo::Plain, std::nullopt},
      {"Solo x2 after DS", false, false, JumpTo::Plain, std::nullopt},
      {"Solos then D.S. on cue", false, false, JumpTo::Plain, std::nullopt},
      {"Solos then D.S. al Segno", false, false, JumpTo::Plain, std::nullopt},
      {"After D.C. al Coda, vamp", false, false, JumpTo::Plain, std::nullopt},
      {"Bandal Coda", false, false, JumpTo::Plain, std::nullopt},
      // A comment that starts with a jump reads as that jump, whatever follows.
      {"D.C. then D.S. al Coda", true, false, JumpTo::Plain, std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the comment in a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.comment);
    auto j = parseJump(c.comment);
    // A mismatch here ends the whole test, so later rows are not run.
    ASSERT_EQ(j.has_value(), c.isJump);
    if (!j) continue;
    EXPECT_EQ(j->ds, c.ds);
    EXPECT_EQ(j->to, c.to);
    EXPECT_EQ(j->ending, c.ending);
    // The jump quotes the comment as written, not its normalised text: "DC   al Coda" keeps its
    // capitals and its three spaces.
    EXPECT_EQ(j->raw, c.comment);
  }
}

// A bar of one cell with just the fields that repeat counting reads; passing {} as the ending
// means the bar has none.
SourceBar bar(std::optional<int32_t> ending, std::vector<std::string> comments = {}) {
  SourceBar b{};
  b.cellIndices = {0};
  b.ending = ending;
  b.comments = std::move(comments);
  return b;
}

// Each line adds a source of the count or takes one away, to show which wins. The bar after the
// range matters only for its ending number.
TEST(RepeatCount, EndingNumbersThenCountCommentsThenTwo) {
  // Repeat over bars 0..1, endings after it.
  EXPECT_EQ(repeatCount({bar({}), bar(1), bar(3)}, 0, 1), 3);
  // A lone ending 1 still means two passes.
  EXPECT_EQ(repeatCount({bar({}), bar(1), bar({})}, 0, 1), 2);
  EXPECT_EQ(repeatCount({bar({}, {"3x"}), bar({})}, 0, 1), 3);
  // The count may follow other words and have a space before its "x", but it must end the comment.
  EXPECT_EQ(repeatCount({bar({}, {"Play this 4 x"}), bar({})}, 0, 1), 4);
  // "0x" yields 0, which the search passes over, so the next comment of the same bar decides.
  EXPECT_EQ(repeatCount({bar({}, {"0x", "5x"}), bar({})}, 0, 1), 5);
  // The number does not fit 32 bits, so it reads as no count and the default of 2 remains.
  EXPECT_EQ(repeatCount({bar({}, {"99999999999x"}), bar({})}, 0, 1), 2);
  // Bar 2 lies after the range 0..1, and comments are searched within the range only.
  EXPECT_EQ(repeatCount({bar({}), bar({}), bar({}, {"3x"})}, 0, 1), 2);  // outside
  // Ending 3 sits right after the range and still beats the "5x" inside it.
  EXPECT_EQ(repeatCount({bar({}, {"5x"}), bar(1), bar(3)}, 0, 1), 3);  // endings first
}

}  // namespace
}  // namespace pindrake::core
