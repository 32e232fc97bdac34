#include "core/chart/ireal_export.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/chart/ireal.h"

namespace pindrake::core {
namespace {

IRealCell cell(std::optional<std::string> chord, std::string bars,
               std::vector<std::string> annots = {}) {
  IRealCell c;
  c.setChord(std::move(chord));
  if (c.chord()) c.setParsed(IReal::parseChord(*c.chord()));
  c.setBars(std::move(bars));
  c.setAnnots(std::move(annots));
  return c;
}

ChartMeta meta() {
  return ChartMeta{"My Tune", "Alpha Beta", std::nullopt, "F", true, TimeSignature{4, 4},
                   0, std::nullopt, "Jazz-Slow Swing", std::nullopt};
}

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

TEST(MusicString, WritesAndReadsBackTheSameCells) {
  const std::vector<IRealCell> cells = {cell("C^7", "[", {"*A", "T44"}), cell(std::nullopt, ")"),
                                        cell("D7", "("), cell(std::nullopt, "]"),
                                        cell(std::nullopt, "")};
  const std::string text = IRealExport::musicString(cells);
  EXPECT_EQ(text, "[,*A,T44,C^7, ,|,D7, ,], ,");
  EXPECT_EQ(IReal::parseCells(text), cells);
}

TEST(MusicString, SingleEmptyCell) {
  EXPECT_EQ(IRealExport::musicString({IRealCell{}}), ", ,");
  const auto back = IReal::parseCells(", ,");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0].isEmpty());
}

TEST(MusicString, SpacersGoAfterAnOpeningThatClosesThePreviousCell) {
  IRealCell spaced = cell("D7", "(");
  spaced.setSpacer(2);
  EXPECT_TRUE(IRealExport::musicString({cell("C", ")"), spaced}).starts_with("C,|,Y,Y,"));
  EXPECT_TRUE(IRealExport::musicString({cell("C", ""), spaced}).starts_with("C,Y,Y,|,"));
}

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

TEST(MusicString, CommentWithAClosingBracketIsSplit) {
  IRealCell c = cell("C", "");
  c.setComments({"a>b"});
  const std::string text = IRealExport::musicString({c});
  EXPECT_EQ(text, "<a>b>,C");
  const auto back = IReal::parseCells(text);
  EXPECT_EQ(back[0].comments(), (std::vector<std::string>{"a"}));
}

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
  EXPECT_EQ(IRealExport::url(again.meta, again.cells), second);
}

TEST(Url, CompStyleIsEncoded) {
  for (const char* comp : {"100% Swing", "a%41", "Jazz-Slow Swing .5x"}) {
    SCOPED_TRACE(comp);
    ChartMeta m = meta();
    m.compStyle = comp;
    EXPECT_EQ(IRealExport::readBack(IRealExport::url(m, {cell("C", "")})).meta.compStyle, comp);
  }
}

TEST(Url, RefusesTextsALinkCannotCarry) {
  struct Case {
    const char* name;
    std::function<void(ChartMeta&, std::vector<IRealCell>&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"comp style", [](ChartMeta& m, auto&) { m.compStyle = "Jazz=Swing"; },
       "The comp style cannot hold \"=\": an iReal link separates its fields with it."},
      {"title", [](ChartMeta& m, auto&) { m.title = "a===b"; },
       "The title cannot hold \"=\": an iReal link separates its fields with it."},
      {"composer", [](ChartMeta& m, auto&) { m.composer = "A=B"; },
       "The composer cannot hold \"=\": an iReal link separates its fields with it."},
      {"style", [](ChartMeta& m, auto&) { m.style = "Bossa=Nova"; },
       "The style cannot hold \"=\": an iReal link separates its fields with it."},
      {"key", [](ChartMeta& m, auto&) { m.key = "H"; }, "The key \"H\" is no note name."},
      {"comment with >", [](auto&, std::vector<IRealCell>& c) { c[1].setComments({"a>b"}); },
       "The comment of cell 2 cannot hold \">\": it ends a comment."},
      {"comment with a line break", [](auto&, std::vector<IRealCell>& c) { c[0].setComments({"a\nb"}); },
       "The comment of cell 1 cannot hold a line break."},
      {"comment with =", [](auto&, std::vector<IRealCell>& c) { c[0].setComments({"x=y"}); },
       "The text of cell 1 cannot hold \"=\": an iReal link separates its fields with it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartMeta m = meta();
    std::vector<IRealCell> cells = {cell("C", "["), cell("D", "]"), IRealCell{}};
    c.change(m, cells);
    try {
      IRealExport::url(m, cells);
      ADD_FAILURE() << "expected ChartNotWritable";
    } catch (const ChartNotWritable& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ReadBack, FailsWhenTheLinkGivesNoChart) {
  try {
    IRealExport::readBack("irealb://a===b===c");
    FAIL() << "expected ReadBackFailed";
  } catch (const ReadBackFailed& e) {
    EXPECT_STREQ(e.what(), "IRealExport.url produced a URL IReal.parse could not read back");
  }
}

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

TEST(Save, KeepsEveryWrittenField) {
  const ChartMeta m{"  Odd % Title  ", "Alpha Beta", "Bossa Nova", "F#", true,
                    TimeSignature{4, 4}, 132, -3, "Latin-Brazil: Bossa Acoustic 2x", 4};
  const std::vector<IRealCell> cells = IReal::parseCells("{*AF#-7 |B7 }");
  const IRealChart saved = IRealExport::save(m, cells);
  EXPECT_EQ(saved.meta, m);
  EXPECT_EQ(saved.cells, cells);
}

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

TEST(Save, ACommentHoldingTheMusicMarkerSurvives) {
  std::vector<IRealCell> cells = IReal::parseCells("[C |D ]");
  cells[1].setComments({std::string("see ") + std::string(IReal::MUSIC_PREFIX) + " here"});
  const IRealChart saved = IRealExport::save(meta(), cells);
  EXPECT_EQ(saved.cells, cells);
  // So does the plain text the editor reads its cells back from.
  EXPECT_EQ(IReal::parseCells(IRealExport::musicString(cells)), cells);
}

TEST(Url, CharactersBeyondTheBasicPlaneSurviveTheScramble) {
  // A comment long enough for the scramble to split the symbol's surrogate pair.
  std::vector<IRealCell> cells;
  for (int i = 0; i < 30; ++i) {
    IRealCell c = cell("C7", "");
    c.setComments({std::string(static_cast<std::size_t>(i % 7), 'x') + "\U0001D11E\u266D"});
    cells.push_back(c);
  }
  const IRealChart back = IRealExport::readBack(IRealExport::url(meta(), cells));
  EXPECT_EQ(back.cells, cells);
}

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

TEST(SongEntryToChart, AFieldHoldingEqualsGivesNoChart) {
  // Its link would read back as another chart: the fields after it would shift.
  const IRealSongEntry plain{"1", "T", "Ann Lee", "Swing", "C", std::nullopt,
                             0,   std::nullopt, "[C7 |F7 ]", "Jazz-Medium Swing", std::nullopt, std::nullopt};
  ASSERT_TRUE(plain.toChart());
  for (auto with : {+[](IRealSongEntry& e) { e.title = "A=B"; },
                    +[](IRealSongEntry& e) { e.composer = "Lee=Ann"; },
                    +[](IRealSongEntry& e) { e.style = "Swing="; },
                    +[](IRealSongEntry& e) { e.compStyle = "Jazz=Swing"; }}) {
    IRealSongEntry song = plain;
    with(song);
    EXPECT_FALSE(song.toChart()) << song.toString();
  }
}

TEST(SongEntryToChart, BlankMusicGivesNoChart) {
  IRealSongEntry song{"1", "T", std::nullopt, std::nullopt, "C", std::nullopt,
                      0,   std::nullopt, " \t", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_FALSE(song.toChart());
}

}  // namespace
}  // namespace pindrake::core
