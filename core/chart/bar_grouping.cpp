#include "core/chart/bar_grouping.h"

#include <algorithm>
#include <charconv>
#include <cstring>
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

bool isTrailingEmpty(const IRealCell& c) { return !c.hasChord() && !c.hasMarks() && !c.closing(); }

// A new bar starts at cell i (i > 0) when it opens one or the cell before closes one
// (both read, without a branch between them).
bool startsBar(std::span<const IRealCell> cells, std::size_t i) {
  return cells[i].opens() | cells[i - 1].closes();
}

// Row filler that holds nothing but coda marks: the cells that fill a row before the
// coda's own row, with the coda sign written on them.
bool onlyCodaMarks(std::span<const IRealCell> cells) {
  for (const IRealCell& c : cells) {
    if (!internal::blank(c)) return false;
  }
  bool coda = false;
  for (const IRealCell& c : cells) {
    if (!c.comments().empty()) return false;
    for (const std::string& a : c.annots()) {
      if (a != "Q") return false;
      coda = true;
    }
  }
  return coda;
}

// Which marks a bar has taken from its first cells: the first time signature and
// ending mark count even where they name no meter or number.
struct MarksSeen {
  bool time = false;
  bool ending = false;
};

// The marks of one of a bar's cells.
void readMarks(internal::ChartBar& bar, MarksSeen& seen, const IRealCell& cell) {
  for (const std::string& a : cell.annots()) {
    if (!seen.time && isTimeSigMark(a)) {
      seen.time = true;
      bar.timeSignature = IReal::decodeTimeSig(a);
    }
    if (!seen.ending && a.size() >= 2 && a[0] == 'N' && text::isAsciiDigit(a[1])) {
      seen.ending = true;
      bar.ending = endingNumber(a);
    }
    if (bar.sectionMark.empty() && a.size() >= 2 && a[0] == '*') bar.sectionMark = a;
    bar.segno = bar.segno || a == "S";
    bar.coda = bar.coda || a == "Q";
    bar.endMark = bar.endMark || a == "U";
    bar.fermata = bar.fermata || a == "f";
  }
  bar.comments = bar.comments || !cell.comments().empty();
}

// `bar`, made empty, becomes the bar over `cells` from cell `first`, and its onsets
// follow those of `out`. `afterClose`: it is the first bar, or the bar before it
// ends a section. It is written where it is kept: written field by field and then
// copied, it would be read back before its last bytes are stored.
void makeBar(internal::ChartBar& bar, std::span<const IRealCell> cells, int32_t first,
             bool afterClose, internal::ChartBars& out) {
  using internal::Onset;
  internal::OnsetCell* const firstOnset = out.onsetEnd();
  internal::OnsetCell* onsets = firstOnset;
  unsigned facts = 0;  // of all the cells
  // Every cell is written as an onset, and the list moves on past onsets only: no
  // branch on what the cells hold.
  for (std::size_t slot = 0; slot < cells.size(); ++slot) {
    const IRealCell& cell = cells[slot];
    const unsigned fact = cell.facts();
    facts |= fact;
    const auto onset = static_cast<Onset>((fact >> IRealCell::kOnsetFact) & 3);
    *onsets = {cell.token(), static_cast<int32_t>(slot), onset};
    onsets += onset != Onset::None ? 1 : 0;
  }
  const auto count = static_cast<std::size_t>(onsets - firstOnset);
  out.keepOnsets(count);
  bar.first = first;
  bar.count = static_cast<int32_t>(cells.size());
  bar.onsets = static_cast<int32_t>(count);
  bar.firstOnset = static_cast<int32_t>(firstOnset - out.onsets().data());
  out.mostOnsets = std::max(out.mostOnsets, bar.onsets);
  const bool anyMarks = (facts & IRealCell::kHoldsMarks) != 0;
  if (anyMarks) {
    MarksSeen seen;
    for (const IRealCell& cell : cells) {
      if (cell.hasMarks()) readMarks(bar, seen, cell);
    }
  }
  const bool allBlank = (facts & (IRealCell::kHoldsText | IRealCell::kHoldsAlternate)) == 0;
  const bool empty = allBlank && !anyMarks;
  bar.empty = empty;
  bar.repeatSign = internal::ChartBar::kNoText;
  if ((facts & IRealCell::kHoldsText) != 0) {
    for (const IRealCell& cell : cells) {
      if (cell.hasChord()) {
        bar.repeatSign = cell.repeatSign();
        break;
      }
    }
  }
  if (count > 0) {
    bar.afresh = firstOnset->onset == Onset::Chord || firstOnset->onset == Onset::NoChord;
  }
  // Where blank cells are counts only where there are onsets to share the bar out.
  if (count >= 2) {
    const auto from = static_cast<std::size_t>(firstOnset->slot);
    const auto to = static_cast<std::size_t>(onsets[-1].slot);
    for (std::size_t slot = 0; slot < cells.size(); ++slot) {
      if (!internal::blank(cells[slot])) continue;
      bar.anyBlank = true;
      bar.blankBetween = bar.blankBetween || (slot > from && slot < to);
    }
  }
  bar.open = cells.front().opening();
  bar.close = cells.back().closing();
  bar.padding = !bar.open && afterClose && (empty || onlyCodaMarks(cells));
}

bool allBlank(std::span<const IRealCell> cells) {
  return std::all_of(cells.begin(), cells.end(), [](const IRealCell& c) { return internal::blank(c); });
}

// Bars after the chart's last final barline that hold no chord, only comments or
// marks ("Solos on C blues"), are a note about the chart: they stay bars to be drawn
// but play as padding, so that a chorus does not gain a bar.
void markNotesAfterTheEnd(std::span<const IRealCell> cells,
                          std::pmr::vector<internal::ChartBar>& bars) {
  std::size_t first = bars.size();
  bool marks = false;
  for (; first > 0 && bars[first - 1].close != Barline::Final; --first) {
    const internal::ChartBar& bar = bars[first - 1];
    if (!allBlank(cells.subspan(static_cast<std::size_t>(bar.first),
                                static_cast<std::size_t>(bar.count)))) {
      return;
    }
    marks = marks || !bar.empty;
  }
  if (first == 0 || !marks) return;
  for (std::size_t b = first; b < bars.size(); ++b) bars[b].padding = true;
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

bool allEmpty(const std::vector<IRealCell>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const IRealCell& c) { return internal::empty(c); });
}

namespace {

// Whether "." and "$" of a pattern read `c` as one line of plain characters.
bool isPlainLine(std::string_view c) {
  for (char ch : c) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 || (b >= '\n' && b <= '\r')) return false;
  }
  return true;
}

}  // namespace

std::string stripCommentOffset(std::string_view c) {
  if (c.size() >= 2 && c[0] == '*' && text::isAsciiDigit(c[1])) {
    if (isPlainLine(c)) {
      // What the pattern below matches in a text of one plain line.
      std::size_t rest = 1;
      while (rest < c.size() && text::isAsciiDigit(c[rest])) ++rest;
      while (rest < c.size() && text::isAsciiSpace(c[rest])) ++rest;
      return std::string(text::trim(c.substr(rest)));
    }
    static const Regex offset(R"(^\*(\d+)\s*(.*)$)");
    if (auto m = offset.search(c)) return std::string(text::trim(m->group(2)));
  }
  return std::string(text::trim(c));
}

std::vector<SourceBar> groupBars(const std::vector<IRealCell>& cells) {
  internal::ChartBars found(std::pmr::get_default_resource());
  internal::readBars(cells, found);
  std::vector<SourceBar> bars;
  bars.reserve(found.bars.size());
  for (const internal::ChartBar& b : found.bars) {
    SourceBar& bar = bars.emplace_back();
    bar.index = static_cast<int32_t>(bars.size() - 1);
    bar.cellIndices.resize(static_cast<std::size_t>(b.count));
    std::iota(bar.cellIndices.begin(), bar.cellIndices.end(), b.first);
    const auto first = cells.begin() + b.first;
    bar.cells.assign(first, first + b.count);
    bar.open = b.open;
    bar.close = b.close;
    if (b.section()) bar.section = internal::sectionName(b.sectionMark);
    bar.timeSignature = b.timeSignature;
    bar.ending = b.ending;
    bar.segno = b.segno;
    bar.coda = b.coda;
    bar.endMark = b.endMark;
    bar.fermata = b.fermata;
    internal::anyComment(cells, b, [&bar](std::string stripped) {
      bar.comments.push_back(std::move(stripped));
      return false;
    });
    bar.padding = b.padding;
  }
  return bars;
}

std::string internal::sectionName(std::string_view mark) {
  if (isIntroMark(mark)) return "in";
  return text::toUpper(mark.substr(1));
}

bool internal::isIntroMark(std::string_view mark) {
  return mark.size() == 2 && (mark[1] == 'i' || mark[1] == 'I');
}

void internal::readBar(std::span<const IRealCell> cells, int32_t first, ChartBars& out) {
  const bool afterClose = out.bars.empty() || isClosing(out.bars.back().close);
  out.reserveOnsets(cells.size());
  ChartBar& bar = out.bars.emplace_back();
  makeBar(bar, cells, first, afterClose, out);
}

void internal::ChartBars::reserveOnsets(std::size_t cells) {
  const std::size_t wanted = size_ + cells + 1;
  if (wanted <= capacity_) return;
  const std::size_t capacity = std::max(wanted, 2 * capacity_);
  auto* room = static_cast<OnsetCell*>(
      arena_->allocate(capacity * sizeof(OnsetCell), alignof(OnsetCell)));
  if (size_ > 0) std::memcpy(room, onsets_, size_ * sizeof(OnsetCell));
  release();
  onsets_ = room;
  capacity_ = capacity;
}

void internal::ChartBars::release() {
  if (onsets_) arena_->deallocate(onsets_, capacity_ * sizeof(OnsetCell), alignof(OnsetCell));
  onsets_ = nullptr;
  capacity_ = 0;
}

void internal::readBars(std::span<const IRealCell> cells, ChartBars& out) {
  std::size_t kept = cells.size();
  while (kept > 0 && isTrailingEmpty(cells[kept - 1])) --kept;
  if (kept == 0) return;
  // Where each bar starts, then the end: written at every cell and kept where one
  // starts, without a branch on where bars start, which nothing foresees.
  std::pmr::vector<uint32_t> starts(kept + 1, out.bars.get_allocator());
  uint32_t* const start = starts.data();  // read once: the cells might alias it
  std::size_t count = 1;  // the first bar starts at cell 0
  for (std::size_t i = 1; i < kept; ++i) {
    start[count] = static_cast<uint32_t>(i);
    count += startsBar(cells, i) ? 1 : 0;
  }
  starts[count] = static_cast<uint32_t>(kept);
  std::pmr::vector<ChartBar>& bars = out.bars;
  bars.reserve(count);
  out.reserveOnsets(kept);
  bool carriedCoda = false;  // a coda sign on row filler marks the bar after it
  for (std::size_t b = 0; b < count; ++b) {
    const std::size_t first = starts[b];
    const std::size_t end = starts[b + 1];
    const bool afterClose = bars.empty() || isClosing(bars.back().close);
    ChartBar& bar = bars.emplace_back();
    makeBar(bar, cells.subspan(first, end - first), static_cast<int32_t>(first), afterClose, out);
    if (carriedCoda) bar.coda = true;
    carriedCoda = bar.padding && bar.coda;
    if (carriedCoda) bar.coda = false;
  }
  markNotesAfterTheEnd(cells, bars);
}

}  // namespace pindrake::core
