/*
 * Checks what expandForm makes of small charts: which bars are played in which order, which
 * warnings it gives, and where bars, chords and choruses start. Most charts are written as music
 * strings that expand parses and expands. order turns the result into a string of bar numbers to
 * compare, and warned looks for a warning by its text. A few tests build their cells by hand or
 * pass a meter of their own. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"

namespace pindrake::core {
namespace {

// Bars without a meter mark get TimeSignature::DEFAULT here, so tests that need another fallback
// meter call expandForm themselves.
PlaybackTimeline expand(std::string_view music, int32_t choruses = 1) {
  return expandForm(IReal::parseCells(music), choruses, TimeSignature::DEFAULT);
}

// The played chart bars as "0 1 0 1", choruses separated by " | ".
std::string order(const PlaybackTimeline& t) {
  std::string out;
  for (std::size_t i = 0; i < t.bars.size(); ++i) {
    // The test for i > 0 keeps bars[i - 1] in range. A separator appears where the chorus number
    // changes between neighbouring bars, so two choruses with an intro played once read "0 1 2 | 1
    // 2", and a timeline without bars gives an empty string.
    if (i > 0) out += t.bars[i].chorus() != t.bars[i - 1].chorus() ? " | " : " ";
    out += std::to_string(t.bars[i].sourceBarIndex());
  }
  return out;
}

// Matches the whole text, so rewording a warning in the expansion, even by one character, means
// changing the expected text here too.
bool warned(const PlaybackTimeline& t, std::string_view text) {
  return std::find(t.warnings.begin(), t.warnings.end(), text) != t.warnings.end();
}

TEST(ExpandForm, PlayingOrders) {
  struct Case {
    const char* name;
    const char* music;
    int32_t choruses;
    const char* order;
  };
  // Numbers count the bars of the written chart from 0, and a bar that is skipped still uses up
  // its number. In the "D.S. al Coda" row bars 0 to 3 play first, the jump goes back to the segno
  // at bar 1, bar 2 with the first coda sign is still played, and the second sign leads on to bar
  // 4: "0 1 2 3 1 2 4". Without a jump, the coda is taken in the last chorus only, hence "0 1 2 |
  // 0 1 3".
  const Case cases[] = {
      {"plain repeat", "{C |D }", 1, "0 1 0 1"},
      {"count comment", "{C |<3x>D }", 1, "0 1 0 1 0 1"},
      {"two endings", "{C |D |N1E }N2F Z", 1, "0 1 2 0 1 3"},
      {"three endings", "{A |N1B }N2C }N3D Z", 1, "0 1 0 2 0 3"},
      {"unmatched ending plays anyway", "A |N3B Z", 1, "0 1"},
      {"D.S. al Coda", "A |SB |QC |<D.S. al Coda>D ]QE Z", 1, "0 1 2 3 1 2 4"},
      {"coda pair without a jump", "A |QB |C |QD Z", 2, "0 1 2 | 0 1 3"},
      {"D.C. at a repeat end waits for the last pass", "{A |<D.C.>B }C Z", 1,
       "0 1 0 1 0 1 2"},
      {"after a jump the last ending", "{A |N1B }N2C ]<D.C.>D Z", 1, "0 1 0 2 3 0 2 3"},
      {"D.C. al Fine", "A |<Fine>B |C |<D.C. al Fine>D Z", 1, "0 1 2 3 0 1"},
      {"D.S. to the second ending", "S{A |N1B }N2C ]<D.S. al 2nd ending>D Z", 1,
       "0 1 0 2 3 0 2"},
      {"intro once", "*iA ]*BB |C Z", 2, "0 1 2 | 1 2"},
      {"intro without a later section", "*iA |B Z", 2, "0 1 | 0 1"},
      {"jump placed at the chart's end", "A |SB |<D.S.>C |D |E ", 1, "0 1 2 3 4 1 2 3 4"},
      {"closing repeat without opening goes back to the start", "A }B Z", 1, "0 0 1"},
      {"first ending without opening", "A |N1B }N2C Z", 1, "0 1 0 2"},
      {"three endings without opening", "A |N1B }N2C }N3D Z", 1, "0 1 0 2 0 3"},
      {"closing repeat after a closed one goes back to the bar after it", "{A }B }C Z", 1,
       "0 0 1 1 2"},
      {"D.C. at an unopened repeat's end waits for the last pass", "A |<D.C.>B }C Z", 1,
       "0 1 0 1 0 1 2"},
      {"a repeat ends with its last ending", "{A |N1B }N2C ]D }E Z", 1, "0 1 0 2 3 3 4"},
      {"repeat after a repeat closed by its last ending", "{A |N1B }N2C ]{D }E Z", 1,
       "0 1 0 2 3 3 4"},
      {"coda sign on row filler marks the next bar",
       "[A |QB |<D.C. al Coda>C ]   Q |D Z", 1, "0 1 2 0 1 4"},
      {"each repeat its own count", "{A |<3x>B }{C }", 1, "0 1 0 1 0 1 2 2"},
      {"a count read again in the next chorus", "{A |<3x>B }", 2,
       "0 1 0 1 0 1 | 0 1 0 1 0 1"},
      {"no bars", "   ", 3, ""},
      // Text after the final barline is a note about the chart, not a bar.
      {"a note after the final barline", "C |F |C Z<Solos on C blues>", 2, "0 1 2 | 0 1 2"},
      {"a mark after the final barline", "C |F Zl", 2, "0 1 | 0 1"},
      {"a note over bars after the final barline", "C |F Z |<a> |<b>", 1, "0 1"},
      {"a chord after the final barline plays", "C |F Z<a>G ", 1, "0 1 2"},
      {"a jump in a note after the end is taken at the last bar",
       "A |<Fine>B |C Z<After solos, D.C. al Fine>", 1, "0 1 2 0 1"},
      // A whole jump instruction after other words is the jump; words about one are not.
      {"D.C. al Coda after other words", "A |QB |<After solos, D.C. al Coda>C ]QD Z", 1,
       "0 1 2 0 1 3"},
      {"D.S. al Fine after other words", "A |S<Fine>B |<Solos then D.S. al Fine>C Z", 1,
       "0 1 2 1"},
      {"words about a D.S. are a note", "SA |QB |<No repeat on D.S.>C ]QD Z", 1, "0 1 3"},
      // The coda a chart goes to without an "al Coda" waits for the repeat closing at
      // its first sign to play all its passes.
      {"implicit coda at a repeat's end", "{A |QB }C ]QD Z", 1, "0 1 0 1 3"},
      {"implicit coda at a counted repeat's end", "{A |<3x>QB }C ]QD Z", 1, "0 1 0 1 0 1 3"},
      {"implicit coda at an unopened repeat's end", "A |QB }C ]QD Z", 1, "0 1 0 1 3"},
      {"implicit coda in the last chorus only", "{A |QB }C ]QD Z", 2, "0 1 0 1 2 | 0 1 0 1 3"},
      {"implicit coda outside the repeat", "{A }QB |C ]QD Z", 1, "0 0 1 3"},
      {"an al Coda after a jump goes at the first sign", "{A }{B |QC }<D.C. al Coda>D ]QE Z",
       1, "0 0 1 2 1 2 3 0 1 2 4"},
      // Endings inside the coda follow the passes of its repeat.
      {"coda endings after a jump", "A |QB |<D.C. al Coda>C ]Q{D |N1E }N2F Z", 1,
       "0 1 2 0 1 3 4 3 5"},
      {"coda endings without a jump", "A |QB |C ]Q{D |N1E }N2F Z", 1, "0 1 3 4 3 5"},
      {"coda repeat without endings after a jump", "A |QB |<D.C. al Coda>C ]Q{D |E }F Z", 1,
       "0 1 2 0 1 3 4 5"},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure message, since all rows fail at the same line. EXPECT_EQ
    // does not end the loop, so one run reports every failing row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(order(expand(c.music, c.choruses)), c.order);
  }
}

TEST(ExpandForm, Warnings) {
  // An empty warning means the chart must expand with no warnings at all. Any other text only has
  // to be among the warnings, so further ones do not fail the row.
  struct Case {
    const char* music;
    const char* warning;
  };
  // The last two rows guard the nesting check: a repeat is over once its last ending closes, so a
  // following "{" opens a new one. In "{A |{B }C }" the first repeat is still open at the second
  // "{", which does warn.
  const Case cases[] = {
      {"A |QB Z", "Single coda sign (Q) with no jump point to pair it with — played in sequence."},
      {"A ]", ""},
      {"{A |{B }C }", "Nested repeat ({ inside {…}) — the inner repeat wins; iReal charts do not nest."},
      {"A |<D.S. al Coda>B Z",
       "\"D.S. al Coda\" found but no segno (S) in the chart — played straight through."},
      {"SA |<D.S. on cue>B Z",
       "\"D.S. on cue\" is taken at the performer's cue — expanded as a plain D.S."},
      {"A |<D.C. on cue>B Z",
       "\"D.C. on cue\" is taken at the performer's cue — expanded as a plain D.C."},
      {"A |<D.C. al Coda>B Z",
       "\"D.C. al Coda\" found but the chart has no coda pair (two Q marks) — played straight "
       "through."},
      {"A |<D.C. al Fine>B Z",
       "\"D.C. al Fine\" found but the chart has no Fine mark — played to the end instead."},
      {"A }B Z", ""},
      {"{A |N1B }N2C ]{D }E Z", ""},
      {"{A |N1B }N2C }N3D ]{E }F Z", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    const auto t = expand(c.music);
    // Reads the first character, which is the terminating zero for an empty text.
    if (*c.warning) {
      EXPECT_TRUE(warned(t, c.warning)) << ::testing::PrintToString(t.warnings);
    } else {
      EXPECT_TRUE(t.warnings.empty());
    }
  }
}

TEST(ExpandForm, EmptyBarWithItsOwnBarlineAfterASectionClose) {
  // The middle cell has no chord but carries both an opening and a closing mark, so it counts as a
  // bar to be played and 1 appears in the order. Blank cells after a section close without that
  // are row filler and are left out, as in the coda sign row of PlayingOrders.
  std::vector<IRealCell> cells(3);
  cells[0].setChord("C");
  cells[0].setParsed(IReal::parseChord("C"));
  cells[0].setBars("]");
  cells[1].setBars("[)");
  cells[2].setChord("D");
  cells[2].setParsed(IReal::parseChord("D"));
  cells[2].setBars("(");
  const auto t = expandForm(cells, 1, TimeSignature::DEFAULT);
  EXPECT_TRUE(warned(t, "An empty bar with its own barline follows a section close — kept as a "
                        "sounding bar, not row padding."));
  EXPECT_EQ(order(t), "0 1 2");
}

TEST(ExpandForm, ChorusesAndBeats) {
  std::string music;
  // The string ends in a barline, which must not start a 33rd bar: 32 bars in 4 choruses give 128
  // bars, and at 4 beats each 512 beats.
  for (int i = 0; i < 32; ++i) music += "C7 |";
  const auto t = expand(music, 4);
  ASSERT_EQ(t.bars.size(), 128u);
  EXPECT_EQ(t.totalBeats, 512.0);
  EXPECT_EQ(t.choruses, 4);
  for (std::size_t i = 0; i < t.bars.size(); ++i) {
    EXPECT_EQ(t.bars[i].chorus(), static_cast<int32_t>(i / 32));
    // Beats run on through the choruses instead of starting again, so bar 32, the first of chorus
    // 1, starts at beat 128.
    EXPECT_EQ(t.bars[i].startBeat(), 4.0 * static_cast<double>(i));
  }
  // A chorus count of zero or less is taken as one: -5 choruses of two bars still give two bars.
  EXPECT_EQ(expand("C |D ", 0).choruses, 1);
  EXPECT_EQ(expand("C |D ", -5).bars.size(), 2u);
}

TEST(ExpandForm, EachChorusStartsWithNothingHeld) {
  const auto t = expand("[ , |C ]", 2);
  ASSERT_EQ(t.bars.size(), 4u);
  // A bar with nothing sounding still has an event, one without a chord, so events()[0] can be
  // read.
  EXPECT_FALSE(t.bars[0].events()[0].chord());
  EXPECT_EQ(t.bars[1].events()[0].chord()->symbol, "C");
  EXPECT_FALSE(t.bars[2].events()[0].chord());  // the C of the first chorus is not held over
  EXPECT_EQ(t.bars[2].startBeat(), 8.0);
}

TEST(ExpandForm, MetersFollowTheMarks) {
  // A mark holds until the next one, so the bars last 3, 3, 4 and 4 beats and the last starts at 3
  // + 3 + 4 = 10. The 2/4 passed in goes unused because the first bar has its own mark.
  const auto t = expandForm(IReal::parseCells("T34C |D |T44E |F "), 1, TimeSignature{2, 4});
  ASSERT_EQ(t.bars.size(), 4u);
  EXPECT_EQ(t.bars[1].timeSignature(), (TimeSignature{3, 4}));
  EXPECT_EQ(t.bars[2].lengthBeats(), 4);
  EXPECT_EQ(t.bars[3].startBeat(), 10.0);
  EXPECT_EQ(expandForm(IReal::parseCells("C |D "), 1, TimeSignature{2, 4}).totalBeats, 4.0);
  // A zero digit names no meter, so the bar keeps the fallback.
  EXPECT_EQ(expandForm(IReal::parseCells("T40C "), 1, TimeSignature{3, 4}).totalBeats, 3.0);
}

TEST(ExpandForm, RepeatSignsRepeatEarlierBars) {
  // "x" repeats the bar before it, and "r" repeats the two bars before it over two bars, so bars 4
  // and 5 take the chords of bars 2 and 3. A repeating bar keeps its own source number.
  const auto t = expand("C |x |D |E |r | Z");
  ASSERT_EQ(t.bars.size(), 6u);
  EXPECT_EQ(t.bars[1].sourceBarIndex(), 1);
  EXPECT_EQ(t.bars[1].events()[0].chord()->symbol, "C");
  EXPECT_TRUE(t.bars[1].events()[0].carried());
  EXPECT_EQ(t.bars[4].events()[0].chord()->symbol, "D");
  EXPECT_EQ(t.bars[5].events()[0].chord()->symbol, "E");
  // The bar before sounds D, so carried does not mean that the same chord goes on sounding; it is
  // also set for a chord that a repeat sign brings in.
  EXPECT_TRUE(t.bars[5].events()[0].carried());
}

TEST(ExpandForm, RepeatOfTwoBarsLeavesAWrittenBarAlone) {
  // The first "r" would cover bars 2 and 3, but bar 3 has a chord written in it, so its E stands
  // and is not carried. The second "r" has an empty bar after it and fills both with F and G.
  const auto t = expand("C |D |r |E |F |G |r | Z");
  ASSERT_EQ(t.bars.size(), 8u);
  EXPECT_EQ(t.bars[2].events()[0].chord()->symbol, "C");
  EXPECT_EQ(t.bars[3].events()[0].chord()->symbol, "E");
  EXPECT_FALSE(t.bars[3].events()[0].carried());
  EXPECT_EQ(t.bars[6].events()[0].chord()->symbol, "F");
  EXPECT_EQ(t.bars[7].events()[0].chord()->symbol, "G");
  EXPECT_TRUE(t.bars[7].events()[0].carried());
}

TEST(ExpandForm, BarCapStopsEverything) {
  const auto t = expand("{<3000x>A }", 3);
  EXPECT_EQ(t.bars.size(), 2000u);
  EXPECT_TRUE(warned(
      t, "Bar cap of 2000 reached — expansion stopped (possible unterminated repeat)."));
  // Three choruses were asked for, but the cap ends the whole expansion, so no bar of a second one
  // is added.
  EXPECT_EQ(t.bars.back().chorus(), 0);
}

TEST(ExpandForm, StepLimitEndsAChorus) {
  // A repeat over many row-filler bars visits far more bars than it plays.
  std::vector<IRealCell> cells(12);
  cells[0].setChord("C");
  cells[0].setParsed(IReal::parseChord("C"));
  cells[0].setBars("{]");
  // Each of these ten cells is a bar of its own without a chord. One pass therefore visits 12 bars
  // and plays 2, and the 1000 passes asked for below would visit 12,000.
  for (int i = 1; i < 11; ++i) cells[static_cast<std::size_t>(i)].setBars("]");
  cells[11].setChord("D");
  cells[11].setParsed(IReal::parseChord("D"));
  cells[11].setBars("(}");
  cells[11].setComments({"1000x"});
  const auto t = expandForm(cells, 2, TimeSignature::DEFAULT);
  ASSERT_FALSE(t.warnings.empty());
  // Only the start is compared, because the number of the bar where expansion stopped follows it.
  EXPECT_TRUE(t.warnings[0].starts_with("Form expansion exceeded its step limit at chart bar "));
  EXPECT_EQ(t.bars.back().chorus(), 1);  // the next chorus still starts
}

}  // namespace
}  // namespace pindrake::core
