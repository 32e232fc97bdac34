// Whole-corpus properties over the real chart collections of ../shared/corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <span>
#include <unordered_set>

#include "core/chart/ireal.h"
#include "core/chart/bar_grouping.h"
#include "core/chart/ireal_export.h"
#include "core/chart/jump_marks.h"
#include "core/chart/regex.h"
#include "core/chart/timeline.h"
#include "testing/corpus.h"
#include "testing/corpus_links.h"

namespace pindrake::core {
namespace {

using testing::corpusFile;
using testing::corpusFiles;
using testing::corpusLinks;

// Song records each file's links hold, counted independently of this reader. The
// malformed page's only link decodes to four fields, which is no song record.
const std::map<std::string, std::size_t> kSongs = {
    {"blues-50.txt", 54},
    {"brazilian-150.txt", 150},
    {"country-50.txt", 50},
    {"dixieland-band-mixed-links.html", 17},
    {"dixieland-band-set-49.html", 49},
    {"dixieland-tunes-1.txt", 233},
    {"irealbook-volare-single.txt", 1},
    {"jazz-1300-standards.txt", 1300},
    {"jazz-1350-standards.txt", 1350},
    {"jazz-1460-standards-export.html", 1460},
    {"jazz-1460-standards.txt", 1460},
    {"jazz-combo-6.html", 6},
    {"latin-50.txt", 50},
    {"malformed-generated-single.html", 0},
    {"pop-400.txt", 403},
    {"repertoire-726-pop-ballads.html", 726},
    {"setlist-generated-3.html", 3},
    {"strange-times-single.html", 1},
    {"test-page-chord-qualities.html", 1},
    {"test-pages-multilink.html", 4},
};

// Every distinct chart of the corpus, read once.
const std::vector<IRealChart>& distinctCharts() {
  static const std::vector<IRealChart> charts = [] {
    std::vector<IRealChart> out;
    std::unordered_set<std::string> seen;
    for (const auto& file : corpusFiles()) {
      for (const std::string& link : corpusLinks(file)) {
        for (IRealChart& c : IReal::parsePlaylist(link)) {
          if (seen.insert(c.url).second) out.push_back(std::move(c));
        }
      }
    }
    return out;
  }();
  return charts;
}

TEST(Corpus, EveryFileIsThere) {
  ASSERT_EQ(corpusFiles().size(), kSongs.size());
  for (const auto& file : corpusFiles()) EXPECT_TRUE(kSongs.contains(file.name)) << file.name;
}

// Every file gives all its songs, the pages with a link per song too
// (dixieland-band-mixed-links.html holds 17 links, 3 of them irealbook:// links).
TEST(Corpus, LinkFinderTakesEveryLinkOfEachFile) {
  // The multi-link page holds one single-song link twice, which is read once.
  const std::map<std::string, std::size_t> linkedTwice = {{"test-pages-multilink.html", 1}};
  for (const auto& file : corpusFiles()) {
    SCOPED_TRACE(file.name);
    const auto twice = linkedTwice.find(file.name);
    const std::size_t expected =
        kSongs.at(file.name) - (twice == linkedTwice.end() ? 0 : twice->second);
    if (expected == 0) {
      EXPECT_THROW(IReal::parse(file.text), ChartNotFound);
    } else {
      EXPECT_EQ(IReal::parse(file.text).size(), expected);
    }
  }
}

TEST(Corpus, EveryLinkGivesItsSongRecords) {
  std::size_t total = 0;
  for (const auto& file : corpusFiles()) {
    SCOPED_TRACE(file.name);
    std::size_t songs = 0;
    for (const std::string& link : corpusLinks(file)) songs += IReal::parsePlaylist(link).size();
    EXPECT_EQ(songs, kSongs.at(file.name));
    total += songs;
  }
  EXPECT_EQ(total, 7318u);
}

TEST(Corpus, KnownCharts) {
  const auto latin = IReal::parse(corpusFile("latin-50.txt").text);
  const bool accents = std::any_of(latin.begin(), latin.end(), [](const IRealChart& c) {
    return c.meta.composer && c.meta.composer->find("P\u00E1ez") != std::string::npos;
  });
  EXPECT_TRUE(accents);
  const auto strange = IReal::parse(corpusFile("strange-times-single.html").text);
  ASSERT_EQ(strange.size(), 1u);
  EXPECT_EQ(strange[0].meta.style, "Afoxe");
  EXPECT_EQ(strange[0].meta.timeSignature, (TimeSignature{5, 4}));
  const auto volare = IReal::parse(corpusFile("irealbook-volare-single.txt").text);
  ASSERT_EQ(volare.size(), 1u);
  EXPECT_GT(volare[0].cells.size(), 16u);
}

TEST(Corpus, WritingAndReadingBackKeepsEveryChart) {
  for (const IRealChart& chart : distinctCharts()) {
    SCOPED_TRACE(chart.meta.title);
    EXPECT_NO_THROW(IRealExport::save(chart.meta, chart.cells));
    const std::string link = IRealExport::url(chart.meta, chart.cells);
    const auto back = IReal::parsePlaylist(link);
    ASSERT_EQ(back.size(), 1u);
    const ChartMeta& m = back[0].meta;
    EXPECT_EQ(back[0].cells, chart.cells);
    EXPECT_EQ(m.title, chart.meta.title);
    EXPECT_EQ(m.composer, chart.meta.composer.value_or("Unknown"));
    EXPECT_EQ(m.style, chart.meta.style.value_or("Medium Swing"));
    EXPECT_EQ(m.key, chart.meta.key);
    EXPECT_EQ(m.minor, chart.meta.minor);
    EXPECT_EQ(m.timeSignature, chart.meta.timeSignature);
    EXPECT_EQ(m.tempo, chart.meta.tempo);
    EXPECT_EQ(m.transpose, chart.meta.transpose);
    EXPECT_EQ(m.compStyle, chart.meta.compStyle);
    EXPECT_EQ(m.repeats, chart.meta.repeats);
    EXPECT_EQ(IRealExport::url(m, back[0].cells), link);
  }
}

void expectWellFormed(const PlaybackTimeline& t) {
  double start = 0;
  for (const TimelineBar& bar : t.bars) {
    ASSERT_EQ(bar.startBeat(), start);
    ASSERT_FALSE(bar.events().empty());
    double at = 0;
    for (const TimelineEvent& e : bar.events()) {
      ASSERT_NEAR(e.beatInBar(), at, 1e-9);
      ASSERT_GT(e.durationBeats(), 0);
      at += e.durationBeats();
    }
    ASSERT_NEAR(at, bar.lengthBeats(), 1e-9);
    start += bar.lengthBeats();
  }
  ASSERT_EQ(t.totalBeats, start);
}

TEST(Corpus, EveryChartExpandsWithinItsLimits) {
  for (const IRealChart& chart : distinctCharts()) {
    SCOPED_TRACE(chart.meta.title);
    const PlaybackTimeline t = expandForm(chart.cells, 3, TimeSignature::DEFAULT);
    ASSERT_LE(t.bars.size(), 2000u);
    EXPECT_EQ(t.choruses, 3);
    expectWellFormed(t);
    const PlaybackTimeline half = t.withBarLength(BarLength::HALF);
    ASSERT_LE(half.totalBeats, t.totalBeats);
    const PlaybackTimeline twice = t.withBarLength(BarLength::DOUBLE);
    ASSERT_EQ(twice.totalBeats, 2 * t.totalBeats);
    ASSERT_EQ(twice.bars.size(), 2 * t.bars.size());
  }
}

// The chart of that title in a corpus file.
const IRealChart& chartOf(const std::string& file, const std::string& title) {
  static std::map<std::string, std::vector<IRealChart>> read;
  auto& charts = read[file];
  if (charts.empty()) {
    for (const std::string& link : corpusLinks(corpusFile(file))) {
      for (IRealChart& c : IReal::parsePlaylist(link)) charts.push_back(std::move(c));
    }
  }
  for (const IRealChart& c : charts) {
    if (c.meta.title == title) return c;
  }
  throw std::runtime_error("no chart " + title + " in " + file);
}

std::string playedOrder(const PlaybackTimeline& t) {
  std::string out;
  for (const TimelineBar& bar : t.bars) {
    out += (out.empty() ? "" : " ") + std::to_string(bar.sourceBarIndex());
  }
  return out;
}

TEST(Corpus, ChartsPlayAsMusiciansReadThem) {
  struct Case {
    const char* file;
    const char* title;
    const char* order;
  };
  const Case cases[] = {
      // A first ending's "}" with no "{" goes back to the start.
      {"jazz-1460-standards.txt", "Freddie Freeloader",
       "0 1 2 3 4 5 6 7 8 9 10 11 0 1 2 3 4 5 6 7 8 9 13 14"},
      {"jazz-1460-standards.txt", "Cabin in the Sky",
       "0 1 2 3 4 5 6 7 0 1 2 3 4 5 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26"},
      // The same, and the coda sign on the filler before the coda's row marks bar 20.
      {"jazz-1350-standards.txt", "Cabin in the Sky",
       "0 1 2 3 4 5 6 7 0 1 2 3 4 5 9 10 11 12 13 14 15 16 17 18 0 1 2 3 4 20 21 22"},
      // "D.C. al 3rd end." goes to the third ending.
      {"jazz-1460-standards.txt", "And The Angels Sing",
       "0 1 2 3 4 5 6 7 0 1 2 3 4 5 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 0 1 2 "
       "3 4 5 28 29 30 31 32 33 34 35 36 37"},
      // "G**" is a plain G: the rag's strains read bar by bar, then D.C. al Fine.
      {"dixieland-band-mixed-links.html", "Dill Pickle Rag",
       "0 1 2 3 4 5 6 7 0 1 2 3 4 5 9 10 11 12 13 14 15 16 17 18 11 12 13 14 15 16 20 21 22 23 24 "
       "25 26 27 28 29 30 31 32 33 34 35 36 37 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 39 "
       "0 1 2 3 4 5 9 10"},
      // "Blues in C" after the final barline is no thirteenth bar.
      {"jazz-1460-standards.txt", "Cheryl", "0 1 2 3 4 5 6 7 8 9 10 11"},
      // "After solos, D.C. al Coda": head and solos twice each, the D.C., then the coda.
      {"jazz-1460-standards.txt", "Blues March",
       "0 1 2 3 4 5 6 7 8 9 10 11 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 "
       "12 13 14 15 16 17 18 19 20 21 22 23 0 1 2 3 4 5 6 7 8 9 25 26"},
      // The repeat closing on the first coda sign plays twice before the coda.
      {"jazz-1460-standards.txt", "Mc Jolt",
       "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 17 18 19 20 "
       "17 18 19 20"},
      // The coda's repeat: its 1st ending, its 2nd pass to the 2nd ending, which repeats
      // to fade.
      {"pop-400.txt", "Maggie May",
       "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 8 "
       "9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 8 9 10 11 12 13 14 15 "
       "16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 8 9 10 11 12 13 14 "
       "15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 40 41 42 43 44 45 46 47 40 41 42 43 44 "
       "45 48 49 50 51 48 49 50 51"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const PlaybackTimeline t = expandForm(chartOf(c.file, c.title).cells, 1, TimeSignature::DEFAULT);
    EXPECT_EQ(playedOrder(t), c.order);
    EXPECT_TRUE(t.warnings.empty()) << ::testing::PrintToString(t.warnings);
  }
}

// The titles of the distinct charts for which `has` holds.
template <typename Has>
std::set<std::string> titlesWhere(Has has) {
  std::set<std::string> titles;
  for (const IRealChart& chart : distinctCharts()) {
    if (has(chart)) titles.insert(chart.meta.title);
  }
  return titles;
}

// Old charts write "G**" for a plain G; no chord token of any chart takes in a
// barline, and the one chart that writes empty custom texts reads bar by bar.
TEST(Corpus, NoChordTokenTakesInABarline) {
  const auto emptyCustomText = titlesWhere([](const IRealChart& chart) {
    bool empty = false;
    for (const IRealCell& cell : chart.cells) {
      if (!cell.chord()) continue;
      EXPECT_EQ(cell.chord()->find_first_of("|[]{}"), std::string::npos)
          << chart.meta.title << ": " << *cell.chord();
      empty = empty || cell.chord()->find("**") != std::string::npos;
    }
    return empty;
  });
  EXPECT_EQ(emptyCustomText, (std::set<std::string>{"Dill Pickle Rag"}));
  const auto& dill = chartOf("dixieland-band-mixed-links.html", "Dill Pickle Rag");
  EXPECT_EQ(groupBars(dill.cells).size(), 40u);
  const auto g = std::find_if(dill.cells.begin(), dill.cells.end(),
                              [](const IRealCell& c) { return c.chord() == "G**"; });
  ASSERT_NE(g, dill.cells.end());
  EXPECT_EQ(g->parsed(), (Chord{"G", "G", std::nullopt}));
}

// The cells after the chart's last final barline, when they hold comments or marks
// but no chord: a note about the chart. Empty for every other chart.
std::span<const IRealCell> noteAfterTheEnd(const std::vector<IRealCell>& cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1].bars().find('Z') == std::string::npos) --end;
  if (end == 0) return {};
  const std::span<const IRealCell> after(cells.begin() + static_cast<std::ptrdiff_t>(end),
                                         cells.end());
  bool marks = false;
  for (const IRealCell& cell : after) {
    if (cell.chord() || cell.alternate()) return {};
    marks = marks || !cell.annots().empty() || !cell.comments().empty();
  }
  return marks ? after : std::span<const IRealCell>{};
}

// A note after the final barline ("Solos on C blues") plays no bar, in any chorus.
TEST(Corpus, TextAfterTheFinalBarlinePlaysNoBar) {
  std::size_t notes = 0;
  for (const IRealChart& chart : distinctCharts()) {
    const auto note = noteAfterTheEnd(chart.cells);
    if (note.empty()) continue;
    ++notes;
    const auto firstNoteCell = static_cast<int32_t>(chart.cells.size() - note.size());
    for (const TimelineBar& bar : expandForm(chart.cells, 3, TimeSignature::DEFAULT).bars) {
      ASSERT_LT(bar.firstCellIndex(), firstNoteCell) << chart.meta.title;
    }
  }
  EXPECT_EQ(notes, 69u);  // 113 charts counting those the files share
}

// Comments that hold a whole jump instruction after other words.
TEST(Corpus, JumpsAfterOtherWordsAreJumps) {
  const auto titles = titlesWhere([](const IRealChart& chart) {
    for (const SourceBar& bar : groupBars(chart.cells)) {
      for (const std::string& c : bar.comments) {
        const auto jump = parseJump(c);
        if (jump && !normComment(c).starts_with('d')) return true;
      }
    }
    return false;
  });
  EXPECT_EQ(titles,
            (std::set<std::string>{"Blues March", "Continuum", "Midnight Blue", "Slipped Disc"}));
}

// Charts with a coda pair and no "al Coda" whose first coda sign closes a repeat.
TEST(Corpus, ImplicitCodasAtARepeatsEnd) {
  const auto titles = titlesWhere([](const IRealChart& chart) {
    const std::vector<SourceBar> bars = groupBars(chart.cells);
    std::vector<const SourceBar*> codas;
    for (const SourceBar& bar : bars) {
      if (bar.coda) codas.push_back(&bar);
      for (const std::string& c : bar.comments) {
        if (auto jump = parseJump(c); jump && jump->to == JumpTo::Coda) return false;
      }
    }
    return codas.size() >= 2 && codas.front()->close == Barline::RepeatRight;
  });
  EXPECT_EQ(titles, (std::set<std::string>{"500 Miles", "And On The Third Day", "Benny's Tune",
                                            "Golden Years", "Little Dancer", "Mc Jolt",
                                            "Papa Was A Rollin' Stone", "Somebody To Love",
                                            "You Can Call Me Al"}));
}

// Charts with numbered endings in their coda.
TEST(Corpus, EndingsInTheCoda) {
  const auto titles = titlesWhere([](const IRealChart& chart) {
    const std::vector<SourceBar> bars = groupBars(chart.cells);
    std::vector<std::size_t> codas;
    for (const SourceBar& bar : bars) {
      if (bar.coda) codas.push_back(static_cast<std::size_t>(bar.index));
    }
    return codas.size() >= 2 &&
           std::any_of(bars.begin() + static_cast<std::ptrdiff_t>(codas.back()), bars.end(),
                       [](const SourceBar& bar) { return bar.ending.has_value(); });
  });
  EXPECT_EQ(titles, (std::set<std::string>{
                        "Bella Mar\u00EDa De Mi Alma", "Black Velvet", "Breakaway",
                        "Build Me Up Buttercup", "Can You Feel The Love Tonight",
                        "Cancion Para Mi Muerte", "Coisa Feita", "Complicated", "Easy",
                        "Every Breath You Take ", "Friends In Low Places",
                        "Hard To Say I'm Sorry", "I Want You Back", "Joy To The World",
                        "Maggie May", "Mi Historia Entre Tus Dedos", "My Life",
                        "Piece Of My Heart", "Piece of my heart", "Rainbow Connection, The 1",
                        "Save Me", "Somebody to Love", "Stayin' Alive", "Street Life",
                        "With a Little Help From My Friends"}));
}

TEST(Corpus, AWrittenChordAfterATwoBarRepeatIsPlayed) {
  const IRealChart& chart = chartOf("repertoire-726-pop-ballads.html", "You Belong With Me");
  const PlaybackTimeline t = expandForm(chart.cells, 1, TimeSignature::DEFAULT);
  ASSERT_FALSE(t.bars.empty());
  EXPECT_EQ(t.bars.back().events().front().chord()->symbol, "F#");
  EXPECT_FALSE(t.bars.back().events().front().carried());
}

TEST(Corpus, AbbreviatedEndingJumpsAreJumps) {
  const IRealChart& chart = chartOf("country-50.txt", "She's Got You");
  std::vector<Jump> jumps;
  for (const SourceBar& bar : groupBars(chart.cells)) {
    for (const std::string& c : bar.comments) {
      if (auto j = parseJump(c)) jumps.push_back(*j);
    }
  }
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0], (Jump{true, JumpTo::Ending, "D.S. al 2nd End.", 2}));
}

// Whether the written barlines nest a repeat: a "{" read while an earlier "{" has
// had no "}" yet.
bool barlinesNestARepeat(const std::vector<SourceBar>& bars) {
  bool open = false;
  for (const SourceBar& bar : bars) {
    if (bar.open == Barline::RepeatLeft) {
      if (open) return true;
      open = true;
    }
    if (bar.close == Barline::RepeatRight) open = false;
  }
  return false;
}

TEST(Corpus, RepeatsNestOnlyWhereTheBarlinesDo) {
  const std::string nested =
      "Nested repeat ({ inside {…}) — the inner repeat wins; iReal charts do not nest.";
  std::size_t confirmed = 0;
  for (const IRealChart& chart : distinctCharts()) {
    const PlaybackTimeline t = expandForm(chart.cells, 1, TimeSignature::DEFAULT);
    if (std::find(t.warnings.begin(), t.warnings.end(), nested) == t.warnings.end()) continue;
    EXPECT_TRUE(barlinesNestARepeat(groupBars(chart.cells))) << chart.meta.title;
    ++confirmed;
  }
  EXPECT_GT(confirmed, 0u);  // the corpus has a few charts that really do nest
  const PlaybackTimeline cheek =
      expandForm(chartOf("jazz-1460-standards.txt", "Cheek To Cheek").cells, 1, TimeSignature::DEFAULT);
  EXPECT_TRUE(cheek.warnings.empty()) << ::testing::PrintToString(cheek.warnings);
}

TEST(Corpus, EveryRootWithASharpOrFlatIsRead) {
  std::size_t rare = 0;  // Cb, Fb, E# and B#
  for (const IRealChart& chart : distinctCharts()) {
    for (const IRealCell& cell : chart.cells) {
      if (!cell.chord() || cell.chord()->size() < 2) continue;
      const std::string_view t = *cell.chord();
      if (t[0] < 'A' || t[0] > 'G' || (t[1] != '#' && t[1] != 'b')) continue;
      ASSERT_TRUE(cell.parsed()) << chart.meta.title << ": " << t;
      EXPECT_EQ(cell.parsed()->root, t.substr(0, 2));
      const std::string_view root = t.substr(0, 2);
      rare += root == "Cb" || root == "Fb" || root == "E#" || root == "B#";
    }
  }
  EXPECT_GT(rare, 0u);  // 150 tokens in the distinct charts
  for (const char* title : {"African Flower", "Black Narcissus", "Lush Life", "Thelonious"}) {
    SCOPED_TRACE(title);
    const auto& cells = chartOf("jazz-1460-standards.txt", title).cells;
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const IRealCell& c) {
      return c.parsed() && c.parsed()->root == "Cb";
    }));
  }
}

TEST(Corpus, TruncatedLinksNeverFail) {
  const std::string& text = corpusFile("jazz-combo-6.html").text;
  for (std::size_t n = 0; n < text.size(); n += 7) {
    try {
      for (const IRealChart& c : IReal::parse(text.substr(0, n))) {
        expandForm(c.cells, 1, TimeSignature::DEFAULT);
      }
    } catch (const ChartNotFound&) {
    }
  }
}

}  // namespace
}  // namespace pindrake::core
