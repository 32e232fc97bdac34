/*
 * Feeds music strings to the IReal reader and compares the resulting cells, chord tokens, parsed
 * chords and barlines with expected values. Several cases take a path through more than one step:
 * text is scrambled, wrapped in a record or link, and read back, or cells are grouped into bars or
 * exported again. The helpers flatten or build cells so that a whole result can be compared at
 * once. The scrambling, time signature, note and chord functions are also called directly, with
 * malformed input beside the ordinary cases.
 */
#include <gtest/gtest.h>

#include "core/chart/bar_grouping.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

std::vector<std::optional<std::string>> chordsOf(const std::vector<IRealCell>& cells) {
  std::vector<std::optional<std::string>> out;
  for (const auto& c : cells) out.push_back(c.chord());
  return out;
}

// Builds an expected cell. The parsed chord is derived from the token through parseChord, so chord
// cells carry both forms, as cells from parseCells do; a cell without a token keeps no parsed
// chord.
IRealCell cellWith(std::optional<std::string> chord, std::string bars) {
  IRealCell c;
  c.setChord(std::move(chord));
  if (c.chord()) c.setParsed(IReal::parseChord(*c.chord()));
  c.setBars(std::move(bars));
  return c;
}

TEST(ParseCells, EmptyOrBlankTextGivesOneEmptyCell) {
  for (const char* text : {"", "   ", "\n\t"}) {
    SCOPED_TRACE(text);
    const auto cells = IReal::parseCells(text);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(cells[0].isEmpty());
  }
}

TEST(ParseCells, CountsCellsOfSimpleTexts) {
  EXPECT_EQ(IReal::parseCells("C7").size(), 1u);
  // A trailing space opens no second cell, whereas a space followed by a barline does, as the next
  // test shows.
  EXPECT_EQ(IReal::parseCells("C7 ").size(), 1u);
  const auto two = IReal::parseCells("C7,D7");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].chord(), "C7");
  EXPECT_EQ(two[1].chord(), "D7");
}

TEST(ParseCells, BarlinesAttachToTheirCells) {
  const auto cells = IReal::parseCells("[C7 |D7 ]");
  // The "|" is stored on both sides: ")" closes the blank cell before it and "(" opens the D7
  // cell. The final "]" closes the fourth cell and leaves a fifth, empty one behind it.
  const std::vector<IRealCell> expected = {
      cellWith("C7", "["), cellWith(std::nullopt, ")"), cellWith("D7", "("),
      cellWith(std::nullopt, "]"), cellWith(std::nullopt, "")};
  EXPECT_EQ(cells, expected);
}

TEST(ParseCells, MarksGoToTheCellTheNextChordFills) {
  // Neither the section mark nor the time signature takes a cell of its own. Both wait in the cell
  // that C^7 then fills, in the order they were read.
  const auto cells = IReal::parseCells("*AT44C^7");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].annots(), (std::vector<std::string>{"*A", "T44"}));
  EXPECT_EQ(cells[0].chord(), "C^7");
}

TEST(ParseCells, AlternateChordsAndCustomText) {
  auto cells = IReal::parseCells("C7(Db7)");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].parsed(), (Chord{"C", "C7", std::nullopt}));
  EXPECT_EQ(cells[0].alternate(), (Chord{"Db", "Db7", std::nullopt}));

  // The space ends the C7 cell, so the alternate lands in the next one. There the token keeps its
  // leading space, and no main chord is parsed.
  cells = IReal::parseCells("C7 (Db7)");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1].chord(), " (Db7)");
  EXPECT_FALSE(cells[1].parsed());
  EXPECT_EQ(cells[1].alternate(), (Chord{"Db", "Db7", std::nullopt}));

  // Text between stars stays in the token but is skipped when the chord is read, so the bass after
  // it is still found.
  cells = IReal::parseCells("C*hold*/E");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].chord(), "C*hold*/E");
  EXPECT_EQ(cells[0].parsed(), (Chord{"C", "C", "E"}));
}

// "**" is an empty custom text, and a custom text or an alternate left open ends at
// its cell. Each case: the cells' chord tokens, the chords read from them ("_" for
// none) and the number of bars.
TEST(ParseCells, NoChordTokenTakesInABarline) {
  struct Case {
    const char* music;
    const char* tokens;
    const char* chords;
    std::size_t bars;
  };
  // The symbol after the last bar, Z or }, leaves one more empty cell, which adds no bar. An
  // unclosed parenthesis takes a cell too: "C7(" and three spaces give four blank cells, while
  // "C*" and three spaces give three.
  const Case cases[] = {
      {"G**   |C** Z", "G** _ _ _ C** _ _", "G _ _ _ C _ _", 2},
      {"G**,E** |A**,D** }", "G** E** _ A** D** _ _", "G E _ A D _ _", 2},
      {"C*hold*/E |D*x*", "C*hold*/E _ D*x*", "C/E _ D", 2},
      // A star left open: the chord is read without it, and the bar still ends.
      {"C*   |D*x* Z", "C _ _ _ D*x* _ _", "C _ _ _ D _ _", 2},
      // A parenthesis left open: no alternate, and the bar still ends.
      {"C7(   |D7(E7) Z", "C7 _ _ _ _ D7(E7) _ _", "C7 _ _ _ _ D7 _ _", 2},
  };
  // The second argument picks the text to show for a cell, so one helper serves both the raw
  // tokens and the parsed chords.
  auto joined = [](const std::vector<IRealCell>& cells, auto text) {
    std::string out;
    for (const IRealCell& cell : cells) out += (out.empty() ? "" : " ") + text(cell).value_or("_");
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    const auto cells = IReal::parseCells(c.music);
    EXPECT_EQ(joined(cells, [](const IRealCell& cell) { return cell.chord(); }), c.tokens);
    EXPECT_EQ(joined(cells,
                     [](const IRealCell& cell) {
                       return cell.parsed() ? std::optional(cell.parsed()->toString())
                                            : std::nullopt;
                     }),
              c.chords);
    // If a token had taken in the barline, the two bars would run together and this count would
    // drop.
    EXPECT_EQ(groupBars(cells).size(), c.bars);
  }
}

// Cb and Fb keep their spelling instead of turning into B and E. W is no note letter, so W/G stays
// as a token without a parsed chord, even though its bass is a valid note.
TEST(ParseCells, RootsAndBassesAsWritten) {
  EXPECT_EQ(IReal::parseCells("C^7/Fb")[0].parsed(), (Chord{"C", "C^7", "Fb"}));
  EXPECT_EQ(IReal::parseCells("Cb^7")[0].parsed(), (Chord{"Cb", "Cb^7", std::nullopt}));
  EXPECT_FALSE(IReal::parseCells("W/G")[0].parsed());
  EXPECT_EQ(IReal::parseCells("W/G")[0].chord(), "W/G");
}

// The "m" is not read as minor: the chord ends at C, and the two characters after it yield two
// cells without a chord.
TEST(ParseCells, NonIRealNotationIsReadMechanically) {
  EXPECT_EQ(chordsOf(IReal::parseCells("Cm7")),
            (std::vector<std::optional<std::string>>{"C", std::nullopt, std::nullopt}));
}

TEST(ParseCells, SmallMarksSpanCells) {
  // cells: plain, "s", plain, "l", plain, "s"+"l"
  const auto cells = IReal::parseCells("C,sD,E,lF,G,slA");
  ASSERT_EQ(cells.size(), 6u);
  const bool expected[] = {false, true, true, false, false, true};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells[i].small(), expected[i]);
  }
}

TEST(ParseCells, SpacersAndClosingsAfterThem) {
  auto cells = IReal::parseCells("C,Y]D");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].bars(), "");  // the "Y" cut the link, so "]" is dropped
  EXPECT_EQ(cells[1].spacer(), 1);
  // A barline before the spacer is kept, unlike the "]" after one: it closes C and opens the cell
  // that D fills.
  cells = IReal::parseCells("C|YD");
  EXPECT_EQ(cells[0].bars(), ")");
  EXPECT_EQ(cells[1].bars(), "(");
}

// Without a closing ">" no comment is stored and reading goes on through the rest. The number of
// cells is left open here.
TEST(ParseCells, UnclosedCommentKeepsReading) {
  const auto cells = IReal::parseCells("<open C7\n D7");
  EXPECT_FALSE(cells.empty());
  for (const auto& c : cells) EXPECT_TRUE(c.comments().empty());
}

// "LZ" is shorthand for a space and a barline, and it is expanded before comments are taken out,
// so "aLZb" comes back as "a |b".
TEST(ParseCells, CommentsAreChangedByTheSubstitutionsToo) {
  const auto cells = IReal::parseCells("<aLZb>C");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].comments(), (std::vector<std::string>{"a |b"}));
}

TEST(ParseCells, LinkAndRecordFormsReadLikeTheScrambledString) {
  const std::string plain = "[T44C^7 |A-7 |D-7 |G7 Z";
  const std::string scrambled = std::string(IReal::MUSIC_PREFIX) + IReal::scrambleChunks(plain);
  const auto expected = IReal::parseCells(plain);
  EXPECT_EQ(IReal::parseCells(scrambled), expected);
  // The music is one field among others separated by "=", so reading has to stop at the "=" after
  // it; otherwise "120" and "3" would be read as music.
  const std::string record = "T=C==Medium Swing=Bb==" + scrambled + "=120=3";
  EXPECT_EQ(IReal::parseCells(record), expected);
  // The record is encoded as a whole, so it must be decoded before its fields and the marker can
  // be found.
  EXPECT_EQ(IReal::parseCells("irealb://" + UriCodec::encode(record)), expected);
}

TEST(ParseCells, TheMarkerCountsOnlyWhereTheMusicBeginsWithIt) {
  // A comment may hold the marker: it neither starts nor ends the scrambled text.
  const std::string marker(IReal::MUSIC_PREFIX);
  const std::string plain = "[T44<see " + marker + " here>C^7 |A-7 |D-7 |G7 Z";
  const auto expected = IReal::parseCells(plain);
  ASSERT_EQ(expected[0].comments(), std::vector<std::string>{"see " + marker + " here"});
  // Four chords, the four blanks after them and the empty cell after Z make nine. Cutting the text
  // at the marker inside the comment would lose some of them.
  EXPECT_EQ(expected.size(), 9u);
  EXPECT_EQ(IReal::parseCells(marker + IReal::scrambleChunks(plain)), expected);
  const std::string record = "T=C==Medium Swing=Bb==" + marker + IReal::scrambleChunks(plain) + "=120=3";
  EXPECT_EQ(IReal::parseCells(record), expected);
  // Nothing after the marker is no music at all.
  EXPECT_EQ(IReal::parseCells(marker), std::vector<IRealCell>{IRealCell{}});
}

TEST(ScrambleChunks, SwapsInsideFiftyCharacterChunks) {
  std::string short51(51, 'a');
  // One differing character makes a swap visible; a string of equal letters would look unchanged
  // either way.
  short51[0] = 'x';
  EXPECT_EQ(IReal::scrambleChunks(short51), short51);

  std::string text;
  // The characters are all different, so each position in the result shows where it came from.
  for (int i = 0; i < 52; ++i) text.push_back(static_cast<char>('!' + i));
  const std::string s = IReal::scrambleChunks(text);
  ASSERT_EQ(s.size(), 52u);
  // Within the chunk, position i trades places with 49 - i, as 0 with 49 and 12 with 37, but some
  // pairs such as 7 and 40 stay put. The two characters beyond the chunk do not move.
  EXPECT_EQ(s[0], text[49]);
  EXPECT_EQ(s[49], text[0]);
  EXPECT_EQ(s[7], text[7]);
  EXPECT_EQ(s[40], text[40]);
  EXPECT_EQ(s[12], text[37]);
  EXPECT_EQ(s.substr(50), text.substr(50));
  // A swap undoes itself, so the same function both scrambles and unscrambles.
  EXPECT_EQ(IReal::scrambleChunks(s), text);
}

TEST(ScrambleChunks, CountsUtf16UnitsAndLosesNothing) {
  // "♭" is one unit, the musical symbol two: the swap moves units, not bytes.
  std::string text = "\u266D";
  for (int i = 0; i < 60; ++i) text.push_back('a');
  // The symbol's two units sit at 61 and 62, which are 11 and 12 of the second chunk. Since 12
  // trades with 37, the halves no longer stand in order, and the scrambled string must carry them
  // unpaired for the second pass to rejoin them.
  text += "\U0001D11E tail";
  for (int i = 0; i < 60; ++i) text.push_back('b');
  const std::string once = IReal::scrambleChunks(text);
  EXPECT_NE(once, text);
  EXPECT_EQ(text::toUtf16(once).size(), text::toUtf16(text).size());
  EXPECT_EQ(IReal::scrambleChunks(once), text);
}

TEST(DecodeTimeSig, ReadsTwoDigits) {
  struct Case {
    const char* text;
    std::optional<TimeSignature> expected;
  };
  // T12 is the exception to digit-by-digit reading: it means 12/8, not 1/2. Characters after the
  // second digit are ignored, and a zero in either place gives no signature.
  const Case cases[] = {{"T44", TimeSignature{4, 4}}, {"T34", TimeSignature{3, 4}},
                        {"T68", TimeSignature{6, 8}}, {"T22", TimeSignature{2, 2}},
                        {"T12", TimeSignature{12, 8}}, {"T445", TimeSignature{4, 4}},
                        {"T1", std::nullopt},         {"X44", std::nullopt},
                        {"T40", std::nullopt},        {"T04", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IReal::decodeTimeSig(c.text), c.expected);
  }
}

// Surrounding blanks are trimmed. Cb is refused here although parseChord accepts it as a root, so
// the two checks are not interchangeable.
TEST(NormalizeNote, AcceptsTheSeventeenRootNames) {
  EXPECT_EQ(IReal::normalizeNote(" Bb "), "Bb");
  EXPECT_EQ(IReal::normalizeNote("F#"), "F#");
  EXPECT_FALSE(IReal::normalizeNote("H"));
  EXPECT_FALSE(IReal::normalizeNote("Cb"));
}

TEST(ParseChord, SplitsRootSymbolAndBass) {
  EXPECT_EQ(IReal::parseChord("C-7/Bb"), (Chord{"C", "C-7", "Bb"}));
  EXPECT_EQ(IReal::parseChord("F#"), (Chord{"F#", "F#", std::nullopt}));
  // Commas, semicolons and colons are dropped before the root is read, which lets the "b" join the
  // E: the root is Eb, not E with a flat ninth.
  EXPECT_EQ(IReal::parseChord("E,b9;:"), (Chord{"Eb", "Eb9", std::nullopt}));
  EXPECT_FALSE(IReal::parseChord("x"));
  EXPECT_FALSE(IReal::parseChord(""));
  EXPECT_FALSE(IReal::parseChord("H7"));
}

TEST(ParseChord, ReadsEveryLetterWithItsSharpOrFlat) {
  struct Case {
    const char* text;
    Chord chord;
  };
  const Case cases[] = {{"Cb^7", {"Cb", "Cb^7", std::nullopt}},
                        {"Fb7/Ab", {"Fb", "Fb7", "Ab"}},
                        {"E#-7", {"E#", "E#-7", std::nullopt}},
                        {"B#o", {"B#", "B#o", std::nullopt}},
                        {"Db/Cb", {"Db", "Db", "Cb"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IReal::parseChord(c.text), c.chord);
  }
  // Written back unchanged: the token is the cell's text.
  const auto cells = IReal::parseCells("[Cb^7 |Db/Cb ]");
  EXPECT_EQ(cells[0].parsed()->root, "Cb");
  // Export writes the ")" and "(" of neighbouring cells as one "|", and a blank cell as a space.
  // Each item is followed by a comma, including the empty cell after "]".
  EXPECT_EQ(IRealExport::musicString(cells), "[,Cb^7, ,|,Db/Cb, ,], ,");
}

// 0xFF cannot occur in UTF-8, and 0xC3 lacks its second byte. Neither may stop the reading or end
// up in the chord before it.
TEST(ParseCells, IllFormedBytesAreReadAsReplacementCharacters) {
  const auto cells = IReal::parseCells("C7\xFF<a\xC3>");
  ASSERT_GE(cells.size(), 1u);
  EXPECT_EQ(cells[0].chord(), "C7");
}

}  // namespace
}  // namespace pindrake::core
