/*
 * Cuts links out of the corpus files' text and parses them into one list of charts, which is built
 * on first use and kept. A second kept list drops repeated links, and a list of a wanted length is
 * grown from that one by retitling its charts. Apart from this, a pair of functions saves the
 * charts' listing fields as text and reads them back, and both must go through the fields in the
 * same order.
 */
#include "testing/app/corpus_charts.h"

#include <fstream>
#include <iterator>
#include <unordered_set>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/corpus.h"

namespace pindrake::app::library::testing {

namespace {

// Every link of a file: the whole text of a .txt file, else each href that holds one.
std::vector<std::string> linksOf(const pindrake::testing::CorpusFile& file) {
  if (file.name.ends_with(".txt")) return {file.text};
  std::vector<std::string> links;
  const std::string& t = file.text;
  for (size_t pos = t.find("href="); pos != std::string::npos; pos = t.find("href=", pos + 5)) {
    const size_t open = pos + 5;
    // The closing quote must match the opening one, so the other kind may stand inside the link.
    // An unquoted href is passed over; an unclosed one ends the search and keeps the links found
    // so far.
    if (open >= t.size() || (t[open] != '"' && t[open] != '\'')) continue;
    const size_t close = t.find(t[open], open + 1);
    if (close == std::string::npos) break;
    std::string link = t.substr(open + 1, close - open - 1);
    if (!link.starts_with("irealb")) continue;
    // Going on from amp + 1 steps past the "&" just written, so text is decoded only once:
    // "&amp;amp;" ends as "&amp;".
    for (size_t amp = link.find("&amp;"); amp != std::string::npos; amp = link.find("&amp;", amp + 1)) {
      link.replace(amp, 5, "&");
    }
    links.push_back(std::move(link));
  }
  return links;
}

}  // namespace

const std::vector<core::IRealChart>& corpusCharts() {
  static const std::vector<core::IRealChart> charts = [] {
    std::vector<core::IRealChart> all;
    for (const pindrake::testing::CorpusFile& f : pindrake::testing::corpusFiles()) {
      for (const std::string& link : linksOf(f)) {
        for (core::IRealChart& c : core::IReal::parsePlaylist(link)) all.push_back(std::move(c));
      }
    }
    return all;
  }();
  return charts;
}

const std::vector<core::IRealChart>& distinctCorpusCharts() {
  static const std::vector<core::IRealChart> charts = [] {
    std::vector<core::IRealChart> out;
    std::unordered_set<std::string> seen;
    for (const core::IRealChart& c : corpusCharts()) {
      if (seen.insert(c.url).second) out.push_back(c);
    }
    return out;
  }();
  return charts;
}

std::vector<std::vector<core::IRealChart>> chunksOf(const std::vector<core::IRealChart>& charts, size_t size) {
  std::vector<std::vector<core::IRealChart>> chunks;
  // The last chunk holds what is left: 450 charts in chunks of 200 give 200, 200 and 50.
  for (size_t i = 0; i < charts.size(); i += size) {
    chunks.emplace_back(charts.begin() + static_cast<ptrdiff_t>(i),
                        charts.begin() + static_cast<ptrdiff_t>(std::min(charts.size(), i + size)));
  }
  return chunks;
}

std::vector<core::IRealChart> manyCharts(size_t count) {
  const std::vector<core::IRealChart>& corpus = distinctCorpusCharts();
  std::vector<core::IRealChart> out;
  std::unordered_set<std::string> seen;
  // If every copy succeeds, 3 corpus charts and a count of 7 give the three as they are, three
  // ending in " (2)" and one in " (3)". An empty corpus gives an empty list instead of looping for
  // ever.
  for (int round = 0; out.size() < count && !corpus.empty(); ++round) {
    for (const core::IRealChart& c : corpus) {
      if (out.size() >= count) break;
      if (round == 0) {
        seen.insert(c.url);
        out.push_back(c);
        continue;
      }
      core::ChartMeta meta = c.meta;
      meta.title += " (" + std::to_string(round + 1) + ")";
      try {
        // Writing a link and reading it back gives the copy a url that matches its new title; a
        // changed title alone would keep the old url.
        core::IRealChart copy = core::IRealExport::readBack(core::IRealExport::url(meta, c.cells));
        if (seen.insert(copy.url).second) out.push_back(std::move(copy));
      } catch (const std::exception&) {
        // a chart the writer cannot carry is left out
      }
    }
  }
  return out;
}

namespace {

// "Solar" is written as "5:Solar". The length lets a field hold colons and newlines, and an empty
// field, "0:", stays distinct from an absent one.
void put(std::string& out, const std::optional<std::string>& field) {
  if (!field) {
    out += "-\n";
    return;
  }
  out += std::to_string(field->size()) + ":" + *field;
}

// Moves pos past the field it reads: for "5:Solar" at 0 the colon is at 1, and pos ends at 7,
// where the next field starts.
std::optional<std::string> take(const std::string& in, size_t& pos) {
  if (in.compare(pos, 2, "-\n") == 0) {
    pos += 2;
    return std::nullopt;
  }
  const size_t colon = in.find(':', pos);
  const size_t n = std::stoul(in.substr(pos, colon - pos));
  std::string field = in.substr(colon + 1, n);
  pos = colon + 1 + n;
  return field;
}

}  // namespace

void writeChartList(const std::string& path, const std::vector<core::IRealChart>& charts) {
  std::string out;
  for (const core::IRealChart& c : charts) {
    put(out, c.url);
    put(out, c.meta.title);
    put(out, c.meta.composer);
    put(out, c.meta.style);
    put(out, c.meta.key);
    put(out, std::string(c.meta.minor ? "1" : "0"));
    put(out, c.meta.tempo ? std::optional<std::string>(std::to_string(*c.meta.tempo)) : std::nullopt);
  }
  // Binary mode keeps newlines as they are, so the byte counts still hold when the file is read.
  std::ofstream(path, std::ios::binary) << out;
}

std::vector<core::IRealChart> readChartList(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<core::IRealChart> charts;
  for (size_t pos = 0; pos < in.size();) {
    core::IRealChart c;
    c.url = *take(in, pos);
    c.meta.title = *take(in, pos);
    c.meta.composer = take(in, pos);
    c.meta.style = take(in, pos);
    c.meta.key = *take(in, pos);
    c.meta.minor = *take(in, pos) == "1";
    if (auto tempo = take(in, pos)) c.meta.tempo = std::stoi(*tempo);
    charts.push_back(std::move(c));
  }
  return charts;
}

}  // namespace pindrake::app::library::testing
