// Every distinct chart of the corpus reads and expands exactly as it did when the
// fixture was written: a 64-bit FNV-1a hash of each chart's full text dump (its
// cells, and its timeline over three choruses at each bar length), and the whole
// dump of a few charts, whose first differing line a failure shows.
//
// To write the fixture again, after a change meant to alter what charts read as:
//   PINDRAKE_WRITE_CORPUS_DUMP=1 build/core/chart/pindrake_chart_tests --gtest_filter='CorpusDump.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <unordered_set>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "testing/corpus.h"
#include "testing/corpus_links.h"

namespace pindrake::core {
namespace {

const std::string kHashFile = std::string(PINDRAKE_CHART_TESTDATA) + "/corpus_dump_hashes.txt";
const std::string kSampleFile = std::string(PINDRAKE_CHART_TESTDATA) + "/corpus_dump_sample.txt";
// Charts whose whole dump is kept: odd meters and every chord quality.
const std::vector<std::string> kSampleFiles = {"strange-times-single.html",
                                               "test-page-chord-qualities.html"};

uint64_t fnv1a(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

void dumpTimeline(std::ostringstream& out, const std::string& name, const PlaybackTimeline& t) {
  out << name << " totalBeats=" << t.totalBeats << " choruses=" << t.choruses << '\n';
  for (const TimelineBar& bar : t.bars) out << "  " << bar << '\n';
  for (const std::string& w : t.warnings) out << "  warning " << w << '\n';
}

// The chart's metadata, cells and link, one line each, then its timelines.
std::string dumpOf(const IRealChart& chart) {
  std::ostringstream out;
  out << chart.meta << '\n';
  for (std::size_t i = 0; i < chart.cells.size(); ++i) out << i << ' ' << chart.cells[i] << '\n';
  out << chart.url << '\n';
  const PlaybackTimeline t = expandForm(chart.cells, 3, chart.meta.timeSignature);
  dumpTimeline(out, "normal", t);
  dumpTimeline(out, "half", t.withBarLength(BarLength::HALF));
  dumpTimeline(out, "double", t.withBarLength(BarLength::DOUBLE));
  return out.str();
}

struct Dumps {
  std::vector<std::pair<std::string, std::string>> hashes;  // url hash, dump hash
  std::string sample;
};

Dumps corpusDumps() {
  Dumps d;
  std::unordered_set<std::string> seen;
  for (const auto& file : testing::corpusFiles()) {
    bool sampled = false;
    for (const std::string& link : testing::corpusLinks(file)) {
      for (const IRealChart& c : IReal::parsePlaylist(link)) {
        if (!seen.insert(c.url).second) continue;
        const std::string dump = dumpOf(c);
        d.hashes.emplace_back(hex(fnv1a(c.url)), hex(fnv1a(dump)));
        const bool wanted = std::find(kSampleFiles.begin(), kSampleFiles.end(), file.name) !=
                            kSampleFiles.end();
        if (wanted && !sampled) {
          d.sample += "=== " + file.name + '\n' + dump;
          sampled = true;
        }
      }
    }
  }
  return d;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string hashText(const Dumps& d) {
  std::string out;
  for (const auto& [url, dump] : d.hashes) out += url + ' ' + dump + '\n';
  return out;
}

// The first line where the two texts differ, with its number.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(a, la));
    const bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "no difference";
    if (!ha || !hb || la != lb) {
      return "line " + std::to_string(line) + "\nexpected: " + (ha ? la : "<end>") +
             "\nactual:   " + (hb ? lb : "<end>");
    }
  }
}

TEST(CorpusDump, EveryChartReadsAndExpandsAsTheFixtureSays) {
  const Dumps d = corpusDumps();
  ASSERT_GT(d.hashes.size(), 1000u);
  if (std::getenv("PINDRAKE_WRITE_CORPUS_DUMP")) {
    std::ofstream(kHashFile, std::ios::binary) << hashText(d);
    std::ofstream(kSampleFile, std::ios::binary) << d.sample;
    GTEST_SKIP() << "fixture written";
  }
  const std::string sample = fileText(kSampleFile);
  ASSERT_FALSE(sample.empty()) << kSampleFile;
  EXPECT_EQ(sample, d.sample) << firstDifference(sample, d.sample);

  std::map<std::string, std::string> expected;
  std::istringstream in(fileText(kHashFile));
  std::string url, dump;
  while (in >> url >> dump) expected[url] = dump;
  ASSERT_EQ(expected.size(), d.hashes.size());
  int differing = 0;
  for (const auto& [u, h] : d.hashes) {
    auto it = expected.find(u);
    if (it == expected.end() || it->second != h) ++differing;
  }
  EXPECT_EQ(differing, 0) << "charts whose dump differs from the fixture's";
}

}  // namespace
}  // namespace pindrake::core
