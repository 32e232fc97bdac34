#include "core/chart/ireal_export.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/chart/ireal.h"

namespace pindrake::core {
namespace {

// Builds a cell as the reader would give it: the chord's parsed value comes from parseChord, so
// that the cell can be compared with one from parseCells. The chord must be set first, as the
// parsed value is made from what the cell then holds.
IRealCell cell(std::optional<std::string> chord, std::string bars,
               std::vector<std::string> annots = {}) {
  IRealCell c;
  c.setChord(std::move(chord));
  if (c.chord()) c.setParsed(IReal::parseChord(*c.chord()));
  c.setBars(std::move(bars));
  c.setAnnots(std::move(annots));
  return c;
}

// The values go by position: after the meter come tempo 0, no transposition, the comp style and no
// repeats. The missing style and the zero tempo are deliberate inputs, since the writer replaces
// the first and the reader drops the second. Each call gives a fresh copy that a test may change.
ChartMeta meta() {
  return ChartMeta{"My Tune", "Alpha Beta", std::nullopt, "F", true, TimeSignature{4, 4},
                   0, std::nullopt, "Jazz-Slow Swing", std::nullopt};
}

// Splits at each "=" and keeps empty pieces, so n signs give n + 1 fields: "a==b" gives "a", ""
// and "b". The scheme is cut off by its length without being checked.
std::vector<std::string> fields(const std::string& url) {
  std::vector<std::string> out;
  std::string rest = url.substr(std::string("irealb://").size());
  std::size_t pos = 0;
  while (true) {
    std::size_t eq = rest.find('=', pos);
    out.push_back(rest.substr(pos, eq == std::string::npos ? std::string::npos : eq - pos));
    if (eq == std::string::npos) break;
    pos = eq + 1;
  }
  return out;
}

// Covers the ")" that is not written. The second cell's ")" has no token in the text, and comes
// back only because the "|" before D7 closes that cell. The last cell is blank, hence the comma
// added after the final space.
TEST(MusicString, WritesAndReadsBackTheSameCells) {
  const std::vector<IRealCell> cells = {cell("C^7", "[", {"*A", "T44"}), cell(std::nullopt, ")"),
                                        cell("D7", "("), cell(std::nullopt, "]"),
                                        cell(std::nullopt, "")};
  const std::string text = IRealExport::musicString(cells);
  EXPECT_EQ(text, "[,*A,T44,C^7, ,|,D7, ,], ,");
  EXPECT_EQ(IReal::parseCells(text), cells);
}

// The cell writes one space, and finish puts a comma on each side of it.
TEST(MusicString, SingleEmptyCell) {
  EXPECT_EQ(IRealExport::musicString({IRealCell{}}), ", ,");
  const auto back = IReal::parseCells(", ,");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0].isEmpty());
}

// The two texts differ only in whether the previous cell ends in ")". If it does, the "|" must
// come before the "Y" tokens, or the reader would not close that cell; if not, the spacers come
// first.
TEST(MusicString, SpacersGoAfterAnOpeningThatClosesThePreviousCell) {
  IRealCell spaced = cell("D7", "(");
  spaced.setSpacer(2);
  EXPECT_TRUE(IRealExport::musicString({cell("C", ")"), spaced}).starts_with("C,|,Y,Y,"));
  EXPECT_TRUE(IRealExport::musicString({cell("C", ""), spaced}).starts_with("C,Y,Y,|,"));
}

// These cells do not come back as they were, and musicString does not complain. The loss shows
// only when the cells are compared, as save does.
TEST(MusicString, ClosingsThatTheReaderRestoresOrAdds) {
  // A ")" with no opening after it is lost; an opening "[" after a cell adds one.
  auto back = IReal::parseCells(IRealExport::musicString({cell("C", ")"), cell("D", "")}));
  EXPECT_EQ(back[0].bars(), "");
  back = IReal::parseCells(IRealExport::musicString({cell("C", ""), cell("D", "[")}));
  EXPECT_EQ(back[0].bars(), ")");
  // A final barline on the last cell gives one more empty cell.
  back = IReal::parseCells(IRealExport::musicString({cell("C", "Z")}));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[1].isEmpty());
}

// Since musicString does not check its cells, the ">" goes out as it is and the reader ends the
// comment there, keeping "a" and losing "b". The url method refuses the same comment.
TEST(MusicString, CommentWithAClosingBracketIsSplit) {
  IRealCell c = cell("C", "");
  c.setComments({"a>b"});
  const std::string text = IRealExport::musicString({c});
  EXPECT_EQ(text, "<a>b>,C");
  const auto back = IReal::parseCells(text);
  EXPECT_EQ(back[0].comments(), (std::vector<std::string>{"a"}));
}

// The composer is written family name first, and the minor flag is the "-" after the key. The
// absent transposition gives an empty field, while the zero tempo and the absent repeats both give
// "0". Only the marker of the music field is compared, since the rest is scrambled.
TEST(Url, WritesTheTenFields) {
  const std::string url = IRealExport::url(meta(), {cell("C", "")});
  const auto f = fields(url);
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[0], "My%20Tune");
  EXPECT_EQ(f[1], "Beta%20Alpha");
  EXPECT_EQ(f[2], "");
  EXPECT_EQ(f[3], "Medium%20Swing");
  EXPECT_EQ(f[4], "F-");
  EXPECT_EQ(f[5], "");
  EXPECT_TRUE(f[6].starts_with("1r34LbKcu7"));
  EXPECT_EQ(f[7], "Jazz-Slow%20Swing");
  EXPECT_EQ(f[8], "0");
  EXPECT_EQ(f[9], "0");
}

TEST(Url, ReadsBackWithTheWrittenDefaults) {
  ChartMeta m = meta();
  m.composer.reset();
  // An explicit 0, unlike the absent value in meta, is written as "0". This is the one field in
  // which the first link and the second differ.
  m.transpose = 0;
  const IRealChart back = IRealExport::readBack(IRealExport::url(m, {cell("C", "")}));
  EXPECT_EQ(back.meta.style, "Medium Swing");
  EXPECT_EQ(back.meta.composer, "Unknown");
  EXPECT_EQ(back.meta.tempo, std::nullopt);
  EXPECT_EQ(back.meta.repeats, std::nullopt);
  EXPECT_EQ(back.meta.transpose, std::nullopt);
  EXPECT_EQ(back.meta.compStyle, "Jazz-Slow Swing");
  EXPECT_EQ(back.meta.key, "F");
  EXPECT_TRUE(back.meta.minor);
  // The transposition 0 was written "0" and read back absent; from there on the
  // writer is stable.
  const std::string second = IRealExport::url(back.meta, back.cells);
  EXPECT_NE(second, IRealExport::url(m, {cell("C", "")}));
  const IRealChart again = IRealExport::readBack(second);
  // Writing, reading and writing again gives the same link, so a chart that has been through the
  // reader once no longer changes.
  EXPECT_EQ(IRealExport::url(again.meta, again.cells), second);
}

// A "%" in the text has to be escaped itself. Written raw, "a%41" would be decoded to "aA",
// because 41 is the hex code of "A".
TEST(Url, CompStyleIsEncoded) {
  for (const char* comp : {"100% Swing", "a%41", "Jazz-Slow Swing .5x"}) {
    SCOPED_TRACE(comp);
    ChartMeta m = meta();
    m.compStyle = comp;
    EXPECT_EQ(IRealExport::readBack(IRealExport::url(m, {cell("C", "")})).meta.compStyle, comp);
  }
}

// Each case spoils one thing in a fresh chart and expects the exact message. The cases change cell
// index 0 or 1, which also checks that the messages count from 1.
TEST(Url, RefusesTextsALinkCannotCarry) {
  struct Case {
    const char* name;
    std::function<void(ChartMeta&, std::vector<IRealCell>&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"key", [](ChartMeta& m, auto&) { m.key = "H"; }, "The key \"H\" is no note name."},
      // No stand-in for "=" would read back as a key.
      {"key with =", [](ChartMeta& m, auto&) { m.key = "C="; }, "The key \"C=\" is no note name."},
      {"comment with >", [](auto&, std::vector<IRealCell>& c) { c[1].setComments({"a>b"}); },
       "The comment of cell 2 cannot hold \">\": it ends a comment."},
      {"comment with a line break", [](auto&, std::vector<IRealCell>& c) { c[0].setComments({"a\nb"}); },
       "The comment of cell 1 cannot hold a line break."},
      {"comment with =", [](auto&, std::vector<IRealCell>& c) { c[0].setComments({"x=y"}); },
       "The text of cell 1 cannot hold \"=\": an iReal link separates its fields with it."},
      {"chord with =", [](auto&, std::vector<IRealCell>& c) { c[1].setChord("D=7"); },
       "The text of cell 2 cannot hold \"=\": an iReal link separates its fields with it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartMeta m = meta();
    std::vector<IRealCell> cells = {cell("C", "["), cell("D", "]"), IRealCell{}};
    c.change(m, cells);
    try {
      IRealExport::url(m, cells);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "expected ChartNotWritable";
    } catch (const ChartNotWritable& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// "=" separates a record's fields; the free-text fields write U+FF1D in its place.
TEST(Url, FreeTextFieldsWriteEqualsAsTheFullwidthSign) {
  struct Case {
    const char* name;
    std::function<void(ChartMeta&)> change;
    std::function<std::optional<std::string>(const ChartMeta&)> field;
    const char* readBack;
  };
  const auto title = [](const ChartMeta& m) { return std::optional(m.title); };
  const auto composer = [](const ChartMeta& m) { return m.composer; };
  const Case cases[] = {
      {"title", [](ChartMeta& m) { m.title = "E=MC2"; }, title, "E\uFF1DMC2"},
      {"title of signs only", [](ChartMeta& m) { m.title = "="; }, title, "\uFF1D"},
      {"title holding the song separator", [](ChartMeta& m) { m.title = "a===b"; }, title,
       "a\uFF1D\uFF1D\uFF1Db"},
      {"title with a sign at each end", [](ChartMeta& m) { m.title = "=Intro="; }, title,
       "\uFF1DIntro\uFF1D"},
      {"one-word composer", [](ChartMeta& m) { m.composer = "Smith=Jones"; }, composer,
       "Smith\uFF1DJones"},
      {"two-word composer", [](ChartMeta& m) { m.composer = "Ann=Marie Lee"; }, composer,
       "Ann\uFF1DMarie Lee"},
      {"style", [](ChartMeta& m) { m.style = "Bossa=Nova"; },
       [](const ChartMeta& m) { return m.style; }, "Bossa\uFF1DNova"},
      {"comp style", [](ChartMeta& m) { m.compStyle = "Jazz=Swing"; },
       [](const ChartMeta& m) { return m.compStyle; }, "Jazz\uFF1DSwing"},
  };
  // Cells made by the reader already have the form it gives back, so they can be compared exactly.
  const std::vector<IRealCell> cells = IReal::parseCells("[C^7 |F7 Z");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartMeta m = meta();
    // Non-zero values for tempo and repeats, the last two fields, make a shift visible; zeros
    // would read back as absent.
    m.tempo = 132;
    m.repeats = 3;
    c.change(m);
    const std::string link = IRealExport::url(m, cells);
    // The record keeps its ten fields, so every other field reads back in its place.
    EXPECT_EQ(fields(link).size(), 10u);
    // The three UTF-8 bytes of U+FF1D, percent encoded.
    EXPECT_NE(link.find("%EF%BC%9D"), std::string::npos);
    const IRealChart back = IRealExport::readBack(link);
    EXPECT_EQ(c.field(back.meta), c.readBack);
    EXPECT_EQ(back.meta.key, "F");
    EXPECT_EQ(back.meta.tempo, 132);
    EXPECT_EQ(back.meta.repeats, 3);
    EXPECT_EQ(back.cells, cells);
    EXPECT_EQ(IRealExport::fieldText(c.field(m).value()), c.readBack);
  }
}

// "c" is dropped as the playlist name, and "a" and "b" are records of one field each, fewer than
// the six a song needs. No chart is left to return.
TEST(ReadBack, FailsWhenTheLinkGivesNoChart) {
  try {
    IRealExport::readBack("irealb://a===b===c");
    FAIL() << "expected ReadBackFailed";
  } catch (const ReadBackFailed& e) {
    EXPECT_STREQ(e.what(), "IRealExport.url produced a URL IReal.parse could not read back");
  }
}

// Starts from metadata that is empty or zero wherever it can be, so each default applies at once:
// the three texts are filled in, while the zeros and the empty comp style read back as absent.
TEST(Save, ReturnsTheChartReadBackWithTheWrittenDefaults) {
  ChartMeta m{"", std::nullopt, std::nullopt, "Eb", false, TimeSignature{3, 4}, 0, 0, "", 0};
  const std::vector<IRealCell> cells = IReal::parseCells("[T34Eb^7 |Ab7 Z");
  const IRealChart saved = IRealExport::save(m, cells);
  EXPECT_EQ(saved.meta, (ChartMeta{"Untitled", "Unknown", "Medium Swing", "Eb", false,
                                   TimeSignature{3, 4}, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt}));
  EXPECT_EQ(saved.cells, cells);
  // The meter comes from the marks, whatever the metadata said.
  m.timeSignature = TimeSignature{4, 4};
  EXPECT_EQ(IRealExport::save(m, cells).meta.timeSignature, (TimeSignature{3, 4}));
}

// Nothing here is replaced by a default, so the metadata must come back equal in full. The title
// has spaces at both ends and a bare "%", and the transposition is negative.
TEST(Save, KeepsEveryWrittenField) {
  const ChartMeta m{"  Odd % Title  ", "Alpha Beta", "Bossa Nova", "F#", true,
                    TimeSignature{4, 4}, 132, -3, "Latin-Brazil: Bossa Acoustic 2x", 4};
  const std::vector<IRealCell> cells = IReal::parseCells("{*AF#-7 |B7 }");
  const IRealChart saved = IRealExport::save(m, cells);
  EXPECT_EQ(saved.meta, m);
  EXPECT_EQ(saved.cells, cells);
}

TEST(Save, GivesTheChartWithTheStandInForEquals) {
  ChartMeta m = meta();
  m.title = "E=MC2";
  m.composer = "Smith=Jones";
  m.style = "Bossa=Nova";
  const std::vector<IRealCell> cells = IReal::parseCells("[C^7 |F7 Z");
  const IRealChart saved = IRealExport::save(m, cells);
  ChartMeta want = m;
  want.title = "E\uFF1DMC2";
  want.composer = "Smith\uFF1DJones";
  want.style = "Bossa\uFF1DNova";
  want.tempo.reset();  // 0 reads back as none
  EXPECT_EQ(saved.meta, want);
  EXPECT_EQ(saved.cells, cells);
  // Saved again, the chart read back writes the very same link.
  EXPECT_EQ(IRealExport::save(saved.meta, saved.cells).url, saved.url);
  // The edit and the saved chart write one link because fieldText leaves U+FF1D as it is, and a
  // tempo of 0 and an absent one are both written "0". With a transposition of 0 in the edit, the
  // links would differ.
  EXPECT_EQ(IRealExport::url(saved.meta, saved.cells), IRealExport::url(m, cells));
}

// The url method accepts this chord, as it holds no "=". Only the comparison after reading back
// finds the change, and index 1 is reported as cell 2.
TEST(Save, RefusesCellsThatDoNotReadBackAsWritten) {
  std::vector<IRealCell> cells = IReal::parseCells("[C |D ]");
  cells[1].setChord("Dm7");  // read back as three cells
  try {
    IRealExport::save(meta(), cells);
    FAIL() << "expected ChartNotWritable";
  } catch (const ChartNotWritable& e) {
    EXPECT_STREQ(e.what(), "Cell 2 does not read back as it was written.");
  }
}

// The reader looks for the marker to find scrambled music, and parseCells also takes plain text. A
// marker inside a comment must therefore not be taken for the start of the music in either form.
TEST(Save, ACommentHoldingTheMusicMarkerSurvives) {
  std::vector<IRealCell> cells = IReal::parseCells("[C |D ]");
  cells[1].setComments({std::string("see ") + std::string(IReal::MUSIC_PREFIX) + " here"});
  const IRealChart saved = IRealExport::save(meta(), cells);
  EXPECT_EQ(saved.cells, cells);
  // So does the plain text the editor reads its cells back from.
  EXPECT_EQ(IReal::parseCells(IRealExport::musicString(cells)), cells);
}

// The scramble moves UTF-16 code units, of which U+1D11E takes two, so its halves can end up
// apart. Each half must then survive percent encoding and decoding alone until the scramble is
// undone.
TEST(Url, CharactersBeyondTheBasicPlaneSurviveTheScramble) {
  // A comment long enough for the scramble to split the symbol's surrogate pair.
  std::vector<IRealCell> cells;
  // Each cell takes 9 + i % 7 code units with its brackets and commas, 9 to 15, so the symbol
  // falls at different places in the 50-character chunks.
  for (int i = 0; i < 30; ++i) {
    IRealCell c = cell("C7", "");
    c.setComments({std::string(static_cast<std::size_t>(i % 7), 'x') + "\U0001D11E\u266D"});
    cells.push_back(c);
  }
  const IRealChart back = IRealExport::readBack(IRealExport::url(meta(), cells));
  EXPECT_EQ(back.cells, cells);
}

// Unlike url, this path leaves a missing composer absent and does not write "Unknown". The key
// "Bb-" is split into the note and the minor flag.
TEST(SongEntryToChart, BuildsANinePieceLink) {
  IRealSongEntry song{"7",          "Blue Tune", std::nullopt, std::nullopt, "Bb-", "1",
                      0,            std::nullopt, "[C7 |F7 ]", std::nullopt, 140, std::nullopt};
  const auto chart = song.toChart();
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->meta.composer, std::nullopt);
  EXPECT_EQ(chart->meta.key, "Bb");
  EXPECT_TRUE(chart->meta.minor);
  EXPECT_EQ(chart->meta.tempo, 140);
  EXPECT_EQ(chart->url.find('='), std::string::npos);  // every "=" is escaped
  // The "-" placeholders read back as the absent fields they stand for.
  const auto back = IReal::parsePlaylist(chart->url);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].meta, chart->meta);
  EXPECT_EQ(back[0].cells, chart->cells);
}

// The expected metadata is that of the unchanged entry with one field replaced, so a sign that
// shifted the later fields would show as a second difference. "Swing=" has its sign at the very
// end of the field.
TEST(SongEntryToChart, FreeTextFieldsHoldingEqualsTakeTheStandIn) {
  const IRealSongEntry plain{"1", "T", "Ann Lee", "Swing", "C", std::nullopt,
                             0,   std::nullopt, "[C7 |F7 ]", "Jazz-Medium Swing", 160, 2};
  struct Case {
    const char* name;
    void (*change)(IRealSongEntry&);
    void (*want)(ChartMeta&);
  };
  const Case cases[] = {
      {"title", [](IRealSongEntry& e) { e.title = "E=MC2"; },
       [](ChartMeta& m) { m.title = "E\uFF1DMC2"; }},
      {"composer", [](IRealSongEntry& e) { e.composer = "Smith=Jones"; },
       [](ChartMeta& m) { m.composer = "Smith\uFF1DJones"; }},
      {"style", [](IRealSongEntry& e) { e.style = "Swing="; },
       [](ChartMeta& m) { m.style = "Swing\uFF1D"; }},
      {"comp style", [](IRealSongEntry& e) { e.compStyle = "Jazz=Swing"; },
       [](ChartMeta& m) { m.compStyle = "Jazz\uFF1DSwing"; }},
  };
  const std::optional<IRealChart> plainChart = plain.toChart();
  ASSERT_TRUE(plainChart);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IRealSongEntry song = plain;
    c.change(song);
    const auto chart = song.toChart();
    ASSERT_TRUE(chart);
    ChartMeta want = plainChart->meta;
    c.want(want);
    EXPECT_EQ(chart->meta, want);
    // Its link reads back as the very chart, so the library lists what was imported.
    const auto back = IReal::parsePlaylist(chart->url);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].meta, chart->meta);
    EXPECT_EQ(back[0].cells, chart->cells);
  }
}

TEST(SongEntryToChart, AKeyOrMusicHoldingEqualsGivesNoChart) {
  // No stand-in reads back as a key or as music: the fields after it would shift.
  const IRealSongEntry plain{"1", "T", "Ann Lee", "Swing", "C", std::nullopt,
                             0,   std::nullopt, "[C7 |F7 ]", "Jazz-Medium Swing", std::nullopt, std::nullopt};
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one list.
  for (auto with : {+[](IRealSongEntry& e) { e.key = "C="; },
                    +[](IRealSongEntry& e) { e.music = "[C7 |F7=]"; }}) {
    IRealSongEntry song = plain;
    with(song);
    EXPECT_FALSE(song.toChart()) << song.toString();
  }
}

// The music is a space and a tab, which is not empty until trimmed.
TEST(SongEntryToChart, BlankMusicGivesNoChart) {
  IRealSongEntry song{"1", "T", std::nullopt, std::nullopt, "C", std::nullopt,
                      0,   std::nullopt, " \t", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_FALSE(song.toChart());
}

}  // namespace
}  // namespace pindrake::core
