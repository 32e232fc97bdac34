// Whole-corpus properties over the real chart collections of ../shared/corpus.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <unordered_set>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/regex.h"
#include "core/chart/timeline.h"
#include "testing/corpus.h"

namespace pindrake::core {
namespace {

using testing::corpusFile;
using testing::corpusFiles;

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

// The link finder picks one link per file: of the pages with several, the first.
const std::map<std::string, std::size_t> kFirstLinkSongs = {
    {"dixieland-band-mixed-links.html", 1},
    {"test-pages-multilink.html", 2},
};

// Every link a file holds: the whole text of a .txt file, else each href that holds one.
std::vector<std::string> linksOf(const testing::CorpusFile& file) {
  if (file.name.ends_with(".txt")) return {file.text};
  static const Regex href(R"re(href=(["'])(irealb(?:ook)?://.*?)\1)re", Regex::CASELESS);
  std::vector<std::string> links;
  std::size_t pos = 0;
  while (auto m = href.search(file.text, pos)) {
    links.emplace_back(m->group(2));
    pos = m->end();
  }
  return links;
}

// Every distinct chart of the corpus, read once.
const std::vector<IRealChart>& distinctCharts() {
  static const std::vector<IRealChart> charts = [] {
    std::vector<IRealChart> out;
    std::unordered_set<std::string> seen;
    for (const auto& file : corpusFiles()) {
      for (const std::string& link : linksOf(file)) {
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

TEST(Corpus, LinkFinderTakesTheLinkOfEachFile) {
  for (const auto& file : corpusFiles()) {
    SCOPED_TRACE(file.name);
    std::size_t expected = kSongs.at(file.name);
    if (auto it = kFirstLinkSongs.find(file.name); it != kFirstLinkSongs.end()) {
      expected = it->second;
    }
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
    for (const std::string& link : linksOf(file)) songs += IReal::parsePlaylist(link).size();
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
    ASSERT_EQ(bar.startBeat, start);
    ASSERT_FALSE(bar.events.empty());
    double at = 0;
    for (const TimelineEvent& e : bar.events) {
      ASSERT_NEAR(e.beatInBar, at, 1e-9);
      ASSERT_GT(e.durationBeats, 0);
      at += e.durationBeats;
    }
    ASSERT_NEAR(at, bar.lengthBeats, 1e-9);
    start += bar.lengthBeats;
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
