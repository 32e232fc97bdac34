#include "core/chart/bar_grouping.h"

#include <charconv>
#include <numeric>

#include "core/chart/internal/bar_cells.h"
#include "core/chart/ireal.h"
#include "core/chart/record_text.h"
#include "core/chart/regex.h"
#include "core/chart/text.h"

namespace pindrake::core {
namespace {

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

bool isTrailingEmpty(const internal::CellFacts& f) { return !f.chord && !f.marks && !f.close; }

// A new bar starts at cell i (i > 0) when it opens one or the cell before closes one.
bool startsBar(std::span<const internal::CellFacts> facts, std::size_t i) {
  return facts[i].open || facts[i - 1].close;
}

// Row filler that holds nothing but coda marks: the cells that fill a row before the
// coda's own row, with the coda sign written on them.
bool onlyCodaMarks(std::span<const IRealCell> cells) {
  bool coda = false;
  for (const IRealCell& c : cells) {
    if (c.chord() || c.alternate() || !c.comments().empty()) return false;
    for (const std::string& a : c.annots()) {
      if (a != "Q") return false;
      coda = true;
    }
  }
  return coda;
}

// The bar over `span`, without its cells and cell indices.
SourceBar makeBar(const std::vector<IRealCell>& all, std::span<const internal::CellFacts> allFacts,
                  internal::CellSpan span, const std::vector<SourceBar>& built) {
  SourceBar bar{};
  bar.index = static_cast<int32_t>(built.size());
  const std::span<const IRealCell> cells = internal::cellsOf(all, span);
  const std::span<const internal::CellFacts> facts =
      allFacts.subspan(static_cast<std::size_t>(span.first), cells.size());
  bool haveTime = false, haveEnding = false, haveSection = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!facts[i].marks) continue;
    const IRealCell& cell = cells[i];
    for (const std::string& a : cell.annots()) {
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
    for (const std::string& c : cell.comments()) {
      std::string stripped = stripCommentOffset(c);
      if (!stripped.empty()) bar.comments.push_back(std::move(stripped));
    }
  }
  bar.open = facts.front().open;
  bar.close = facts.back().close;
  bar.padding = !bar.open && (internal::allEmpty(facts) || onlyCodaMarks(cells)) &&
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
  bool repeat = false, doubleBar = false, single = false;
  for (char c : bars) {
    repeat = repeat || c == '{';
    doubleBar = doubleBar || c == '[';
    single = single || c == '(';
  }
  if (repeat) return Barline::RepeatLeft;
  if (doubleBar) return Barline::Double;
  if (single) return Barline::Single;
  return std::nullopt;
}

std::optional<Barline> closeBarline(std::string_view bars) {
  bool repeat = false, finalBar = false, doubleBar = false, single = false;
  for (char c : bars) {
    repeat = repeat || c == '}';
    finalBar = finalBar || c == 'Z';
    doubleBar = doubleBar || c == ']';
    single = single || c == ')';
  }
  if (repeat) return Barline::RepeatRight;
  if (finalBar) return Barline::Final;
  if (doubleBar) return Barline::Double;
  if (single) return Barline::Single;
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
  std::vector<internal::CellSpan> spans;
  std::vector<SourceBar> bars = internal::groupBars(cells, internal::cellFacts(cells), spans);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const std::span<const IRealCell> barCells = internal::cellsOf(cells, spans[i]);
    bars[i].cellIndices.resize(barCells.size());
    std::iota(bars[i].cellIndices.begin(), bars[i].cellIndices.end(), spans[i].first);
    bars[i].cells.assign(barCells.begin(), barCells.end());
  }
  return bars;
}

bool internal::allEmpty(std::span<const IRealCell> cells) {
  for (const IRealCell& c : cells) {
    if (c.chord() || c.alternate() || !c.annots().empty() || !c.comments().empty()) return false;
  }
  return true;
}

bool internal::allEmpty(std::span<const CellFacts> facts) {
  for (const CellFacts& f : facts) {
    if (!f.empty()) return false;
  }
  return true;
}

std::vector<SourceBar> internal::groupBars(const std::vector<IRealCell>& cells,
                                           std::span<const CellFacts> facts,
                                           std::vector<CellSpan>& spans) {
  std::size_t kept = cells.size();
  while (kept > 0 && isTrailingEmpty(facts[kept - 1])) --kept;
  std::vector<SourceBar> bars;
  spans.clear();
  if (kept == 0) return bars;
  spans.reserve(kept);  // at most one bar per cell
  std::size_t first = 0;
  for (std::size_t i = 1; i < kept; ++i) {
    if (!startsBar(facts, i)) continue;
    spans.push_back(CellSpan{static_cast<int32_t>(first), static_cast<int32_t>(i - first)});
    first = i;
  }
  spans.push_back(CellSpan{static_cast<int32_t>(first), static_cast<int32_t>(kept - first)});
  bars.reserve(spans.size());
  bool carriedCoda = false;  // a coda sign on row filler marks the bar after it
  for (const CellSpan& span : spans) {
    SourceBar bar = makeBar(cells, facts, span, bars);
    if (carriedCoda) bar.coda = true;
    carriedCoda = bar.padding && bar.coda;
    if (carriedCoda) bar.coda = false;
    bars.push_back(std::move(bar));
  }
  return bars;
}

}  // namespace pindrake::core
