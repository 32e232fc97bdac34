#include "core/chart/bar_grouping.h"

#include <charconv>

#include "core/chart/internal/bar_cells.h"
#include "core/chart/ireal.h"
#include "core/chart/record_text.h"
#include "core/chart/regex.h"
#include "core/chart/text.h"

namespace pindrake::core {
namespace {

// Barline texts are a few characters long: a loop beats a library search.
bool contains(std::string_view s, char c) {
  for (char x : s) {
    if (x == c) return true;
  }
  return false;
}

bool isTimeSigMark(std::string_view a) {
  return a.size() >= 3 && a[0] == 'T' && text::isAsciiDigit(a[1]) && text::isAsciiDigit(a[2]);
}

std::optional<int32_t> endingNumber(std::string_view a) {
  if (a.size() < 2 || a[0] != 'N' || !text::isAsciiDigit(a[1])) return std::nullopt;
  const std::string_view digits = a.substr(1);
  int32_t value = 0;
  auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<std::string> sectionOf(std::string_view a) {
  std::string label = text::toLower(a.substr(1));
  if (label == "i") return std::string("in");
  return text::toUpper(a.substr(1));
}

bool isTrailingEmpty(const IRealCell& c) {
  return !c.chord && c.annots.empty() && c.comments.empty() && !closeBarline(c.bars);
}

SourceBar makeBar(const std::vector<IRealCell>& all, const std::vector<int32_t>& group,
                  const std::vector<SourceBar>& built, bool withCells) {
  SourceBar bar{};
  bar.index = static_cast<int32_t>(built.size());
  bar.cellIndices = group;
  const std::span<const IRealCell> cells(all.data() + group.front(), group.size());
  if (withCells) bar.cells.assign(cells.begin(), cells.end());
  bool haveTime = false, haveEnding = false, haveSection = false;
  for (const IRealCell& cell : cells) {
    for (const std::string& a : cell.annots) {
      if (!haveTime && isTimeSigMark(a)) {
        haveTime = true;
        bar.timeSignature = IReal::decodeTimeSig(a);
      }
      if (!haveEnding && a.size() >= 2 && a[0] == 'N' && text::isAsciiDigit(a[1])) {
        haveEnding = true;
        bar.ending = endingNumber(a);
      }
      if (!haveSection && a.size() >= 2 && a[0] == '*') {
        haveSection = true;
        bar.section = sectionOf(a);
      }
      bar.segno = bar.segno || a == "S";
      bar.coda = bar.coda || a == "Q";
      bar.endMark = bar.endMark || a == "U";
      bar.fermata = bar.fermata || a == "f";
    }
    for (const std::string& c : cell.comments) {
      std::string stripped = stripCommentOffset(c);
      if (!stripped.empty()) bar.comments.push_back(std::move(stripped));
    }
  }
  bar.open = openBarline(cells.front().bars);
  bar.close = closeBarline(cells.back().bars);
  bar.padding = !bar.open && internal::allEmpty(cells) &&
                (built.empty() || isClosing(built.back().close));
  return bar;
}

}  // namespace

std::string_view toString(Barline value) {
  switch (value) {
    case Barline::Single: return "Single";
    case Barline::Double: return "Double";
    case Barline::Final: return "Final";
    case Barline::RepeatLeft: return "RepeatLeft";
    case Barline::RepeatRight: return "RepeatRight";
  }
  return "Single";
}

std::ostream& operator<<(std::ostream& os, Barline value) { return os << toString(value); }

std::string SourceBar::toString() const {
  return RecordText("SourceBar")
      .field("index", index)
      .field("cellIndices", cellIndices)
      .field("cells", cells)
      .field("open", open)
      .field("close", close)
      .field("section", section)
      .field("timeSignature", timeSignature)
      .field("ending", ending)
      .field("segno", segno)
      .field("coda", coda)
      .field("endMark", endMark)
      .field("fermata", fermata)
      .field("comments", comments)
      .field("padding", padding)
      .str();
}

std::optional<Barline> openBarline(std::string_view bars) {
  if (contains(bars, '{')) return Barline::RepeatLeft;
  if (contains(bars, '[')) return Barline::Double;
  if (contains(bars, '(')) return Barline::Single;
  return std::nullopt;
}

std::optional<Barline> closeBarline(std::string_view bars) {
  if (contains(bars, '}')) return Barline::RepeatRight;
  if (contains(bars, 'Z')) return Barline::Final;
  if (contains(bars, ']')) return Barline::Double;
  if (contains(bars, ')')) return Barline::Single;
  return std::nullopt;
}

bool isClosing(std::optional<Barline> b) {
  return b == Barline::RepeatRight || b == Barline::Double || b == Barline::Final;
}

bool allEmpty(const std::vector<IRealCell>& cells) { return internal::allEmpty(cells); }

std::string stripCommentOffset(std::string_view c) {
  if (c.size() >= 2 && c[0] == '*' && text::isAsciiDigit(c[1])) {
    static const Regex offset(R"(^\*(\d+)\s*(.*)$)");
    if (auto m = offset.search(c)) return std::string(text::trim(m->group(2)));
  }
  return std::string(text::trim(c));
}

std::vector<SourceBar> groupBars(const std::vector<IRealCell>& cells) {
  return internal::groupBars(cells, true);
}

bool internal::allEmpty(std::span<const IRealCell> cells) {
  for (const IRealCell& c : cells) {
    if (c.chord || c.alternate || !c.annots.empty() || !c.comments.empty()) return false;
  }
  return true;
}

std::vector<SourceBar> internal::groupBars(const std::vector<IRealCell>& cells, bool withCells) {
  std::size_t kept = cells.size();
  while (kept > 0 && isTrailingEmpty(cells[kept - 1])) --kept;
  std::vector<SourceBar> bars;
  if (kept == 0) return bars;
  std::vector<int32_t> group{0};
  for (std::size_t i = 1; i < kept; ++i) {
    if (openBarline(cells[i].bars) || closeBarline(cells[i - 1].bars)) {
      bars.push_back(makeBar(cells, group, bars, withCells));
      group.clear();
    }
    group.push_back(static_cast<int32_t>(i));
  }
  bars.push_back(makeBar(cells, group, bars, withCells));
  return bars;
}

}  // namespace pindrake::core
