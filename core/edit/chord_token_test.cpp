/*
 * Checks the token grammar, the split into parts and the editors on plain strings, without any
 * editor state. Valid tokens must survive a split and a join unchanged. Markers are valid for a
 * cell but do not parse as chords, so the editors have to leave them alone. The last test
 * separates what the grammar admits from what the chart text can carry.
 */
#include "core/edit/chord_token.h"

#include <gtest/gtest.h>

namespace pindrake::core::edit {
namespace {

TEST(ChordTokenTest, SplitsTokensIntoTheirFiveParts) {
  struct Case {
    const char* token;
    ChordTokenParts parts;
  };
  // In "Cbb" the root takes a single accidental, so the second b falls to the quality. "C()" still
  // has an alternate, made of the parentheses alone.
  const Case cases[] = {
      {"C", {"C", "", "", "", ""}},
      {"Bb-7", {"Bb", "-7", "", "", ""}},
      {"C7sus4", {"C", "7sus4", "", "", ""}},
      {"Db7alt", {"Db", "7alt", "", "", ""}},
      {"Gadd9/B", {"G", "add9", "", "/B", ""}},
      {"F^7#11/A", {"F", "^7#11", "", "/A", ""}},
      {"Eh7(Ebo7)", {"E", "h7", "", "", "(Ebo7)"}},
      {"C7*b9*", {"C", "7", "*b9*", "", ""}},
      {"Cbb", {"Cb", "b", "", "", ""}},
      {"C7/Gb(F)", {"C", "7", "", "/Gb", "(F)"}},
      {"Ab^7*x*/Eb(Ab7)", {"Ab", "^7", "*x*", "/Eb", "(Ab7)"}},
      {"Ab^7*x**y*/Eb(Ab7)", {"Ab", "^7", "*x**y*", "/Eb", "(Ab7)"}},
      {"C()", {"C", "", "", "", "()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    const auto parts = parseChordToken(c.token);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(*parts, c.parts);
    // Joining must give back the exact text, or editing one part would disturb the others.
    EXPECT_EQ(assembleChordToken(*parts), c.token);
    EXPECT_TRUE(isValidCellToken(c.token));
  }
}

TEST(ChordTokenTest, TellsValidTokensFromOthers) {
  struct Case {
    const char* token;
    bool parses;
    bool valid;
  };
  // Rejected rows each miss one rule: roots are capitals from A to G, so "c7" and "C/H" fail; "x"
  // takes no alternate; the slash in "W/" needs a note; a trailing newline is not ignored.
  // Accepted markers still have parses false.
  const Case cases[] = {
      {"Cmaj7", false, false}, {"c7", false, false},    {"C/H", false, false},
      {"N.C.", false, false},  {"x(C)", false, false},  {"", false, false},
      {"W/", false, false},    {"C7\n", false, false},  {"W", false, true},
      {"W/C", false, true},    {"p(Bb7)", false, true}, {"W/Bb(Ab)", false, true},
      {"x", false, true},      {"r", false, true},      {"n", false, true},
      {"p", false, true},      {"C()", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(parseChordToken(c.token).has_value(), c.parses);
    EXPECT_EQ(isValidCellToken(c.token), c.valid);
  }
}

TEST(ChordTokenTest, EditorsReplaceOnePart) {
  // The quality given equals the present one, so it is removed; the next line differs and replaces
  // it.
  EXPECT_EQ(withQuality("Bb-7", "-7"), "Bb");
  EXPECT_EQ(withQuality("Bb-7", "^7"), "Bb^7");
  EXPECT_EQ(withQuality("C7", "7sus"), "C7sus");  // a longer quality replaces, never toggles
  EXPECT_EQ(withBass("C7/G", std::nullopt), "C7");
  EXPECT_EQ(withBass("C7/G", "E"), "C7/E");
  EXPECT_EQ(withAlternate("C7(Db7)", std::nullopt), "C7");
  EXPECT_EQ(withAlternate("C7", "Gb7"), "C7(Gb7)");
  // An empty text leaves the parentheses in place, whereas nullopt two lines above removes them.
  EXPECT_EQ(withAlternate("C7", ""), "C7()");
  // The other accidental replaces the sharp in one step, without passing through the plain letter.
  EXPECT_EQ(withAccidentalToggled("C#7", 'b'), "Cb7");
  EXPECT_EQ(withAccidentalToggled("Cb7", 'b'), "C7");
  EXPECT_EQ(withAccidentalToggled("F#", '#'), "F");
  EXPECT_EQ(withAccidentalToggled("Fb", '#'), "F#");
}

TEST(ChordTokenTest, EditorsLeaveMarkersAndMissingTokensAlone) {
  // Covers bare markers as well as those with a bass or an alternate. Even "W/C" must not have its
  // bass replaced.
  for (const char* marker : {"x", "r", "n", "W", "p", "W/C", "p(Bb7)"}) {
    SCOPED_TRACE(marker);
    EXPECT_EQ(withQuality(marker, "7"), marker);
    EXPECT_EQ(withBass(marker, "E"), marker);
    EXPECT_EQ(withAlternate(marker, "D"), marker);
    EXPECT_EQ(withAccidentalToggled(marker, '#'), marker);
  }
  // A missing token stays missing, so an editor cannot create a chord in an empty cell.
  EXPECT_EQ(withQuality(std::nullopt, "7"), std::nullopt);
  EXPECT_EQ(withBass(std::nullopt, "E"), std::nullopt);
  EXPECT_EQ(withAlternate(std::nullopt, "D"), std::nullopt);
}

TEST(ChordTokenTest, CellKeepsOnlyTokensTheChartTextReadsBackWhole) {
  // Spaces and commas normally separate cells, but inside the parentheses of an alternate they do
  // not.
  for (const char* kept : {"C", "Ab^7*x*/Eb(Ab7)", "C7(Db7)", "x", "W/C", "p(Bb7)", "C(a b)", "C(x,y)"}) {
    SCOPED_TRACE(kept);
    EXPECT_TRUE(cellKeepsToken(kept));
  }
  // Of the grammar, but read back as several cells or rewritten.
  for (const char* split : {"C(a)b)", "C*a*b*", "C(XyQ)", "C(Kcl)"}) {
    SCOPED_TRACE(split);
    EXPECT_TRUE(isValidCellToken(split));
    EXPECT_FALSE(cellKeepsToken(split));
  }
}

}  // namespace
}  // namespace pindrake::core::edit
