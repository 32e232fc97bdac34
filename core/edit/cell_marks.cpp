/*
 * Reads and rewrites the markings held in a cell's barline, annotation and comment strings.
 * Barlines are split into an optional opening character and the rest, and measure lookup builds on
 * that split. The chart's end is taken off before a structural edit and put back afterwards, so
 * the two calls belong together as a pair. Comment edits separate the offset prefix from the text
 * and join them again with the same spacing rule.
 */
#include "core/edit/cell_marks.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/chart/regex.h"
#include "core/chart/text.h"

namespace pindrake::core::edit {
namespace {

bool isLeftBarChar(char c) { return c == '(' || c == '[' || c == '{'; }

const Regex& offsetPrefix() {
  // At least one digit is required, so a comment that merely starts with "*" has no offset prefix.
  static const Regex regex(R"(^\*\d+)");
  return regex;
}

}  // namespace

std::string leftBarOf(std::string_view bars) {
  if (!bars.empty() && isLeftBarChar(bars[0])) return std::string(1, bars[0]);
  return "";
}

// The opening part is zero or one character, so joining it to this result always gives `bars`
// back: "[}" splits into "[" and "}", while "]" is all closing part.
std::string closingPartOf(std::string_view bars) {
  return std::string(bars.substr(leftBarOf(bars).size()));
}

bool hasLeftBar(const IRealCell& cell) { return !leftBarOf(cell.bars()).empty(); }

IndexRange measureRange(const std::vector<IRealCell>& cells, int32_t index) {
  const int32_t size = static_cast<int32_t>(cells.size());
  // This must come before the clamp, whose upper bound would be -1 for an empty list.
  if (size == 0) return {0, -1};
  const int32_t at = std::clamp(index, 0, size - 1);
  int32_t first = at;
  while (first > 0 && !hasLeftBar(cells[static_cast<std::size_t>(first)])) --first;
  // The search starts after `at`, because that cell's own opening barline begins the measure and
  // must not end it. With openings at 0 and 4 in eight cells, index 5 gives 4..7.
  int32_t next = at + 1;
  while (next < size && !hasLeftBar(cells[static_cast<std::size_t>(next)])) ++next;
  return {first, next - 1};
}

bool isEndCell(const IRealCell& cell) {
  return !cell.chord() && cell.bars().empty() && cell.spacer() == 0 && cell.annots().empty() &&
         cell.comments().empty();
}

bool openChartEnd(std::vector<IRealCell>& cells) {
  if (cells.empty() || !isEndCell(cells.back())) return false;
  cells.pop_back();
  // The list may have become empty by removing the end cell. A closing "]" or "}" stays, so only a
  // "Z" has to be put back later.
  if (!cells.empty() && !cells.back().bars().empty() && cells.back().bars().back() == 'Z') {
    cells.back().setBars(cells.back().bars().substr(0, cells.back().bars().size() - 1));
  }
  return true;
}

namespace {

bool closesWithBarline(const IRealCell& cell) {
  return !cell.bars().empty() && std::string_view("Z]}").find(cell.bars().back()) != std::string_view::npos;
}

}  // namespace

void closeChartEnd(std::vector<IRealCell>& cells) {
  if (!cells.empty() && !closesWithBarline(cells.back())) {
    cells.back().setBars(std::string(cells.back().bars()) + 'Z');
  }
  cells.emplace_back();
}

bool hasChartEnd(const std::vector<IRealCell>& cells) {
  // The size check comes first because the cell before the last is read, and with fewer than two
  // cells that index would wrap around.
  return cells.size() >= 2 && isEndCell(cells.back()) && closesWithBarline(cells[cells.size() - 2]);
}

std::string encodeTimeSigAnnot(const TimeSignature& ts) {
  // Plain joining would give "T128", four characters, which isTimeSigAnnot rejects.
  if (ts.beats == 12 && ts.unit == 8) return "T12";
  return "T" + std::to_string(ts.beats) + std::to_string(ts.unit);
}

// Characters are decoded rather than bytes counted, since a digit outside ASCII takes several
// bytes. The final position check rejects anything longer than three characters.
bool isTimeSigAnnot(std::string_view s) {
  std::size_t pos = 0;
  char32_t c[3];
  for (char32_t& one : c) {
    if (pos >= s.size()) return false;
    one = text::decodeNext(s, pos);
  }
  return pos == s.size() && c[0] == U'T' && u_isdigit(static_cast<UChar32>(c[1])) &&
         u_isdigit(static_cast<UChar32>(c[2]));
}

std::string offsetPrefixOf(const std::optional<std::string>& comment) {
  if (!comment) return "";
  auto m = offsetPrefix().search(*comment);
  return m ? std::string(m->group(0)) : std::string();
}

std::string commentTextOf(const IRealCell& cell) {
  if (cell.comments().empty()) return "";
  const std::string& first = cell.comments().front();
  const std::size_t prefix = offsetPrefixOf(first).size();
  // Only one space is dropped, so a text that itself starts with a space keeps it: "*8  x" gives "
  // x".
  const bool separated = prefix > 0 && prefix < first.size() && first[prefix] == ' ';
  return first.substr(prefix + (separated ? 1 : 0));
}

std::string withOffsetPrefix(std::string_view prefix, std::string_view text) {
  std::string out(prefix);
  // Without a prefix nothing is inserted, so "3x" stays "3x".
  if (!prefix.empty() && !text.empty() && (text::isAsciiDigit(text[0]) || text[0] == ' ')) {
    out.push_back(' ');
  }
  out.append(text);
  return out;
}

void setComment(std::vector<IRealCell>& cells, int32_t index,
                const std::optional<std::string>& textIn) {
  IRealCell& cell = cells.at(static_cast<std::size_t>(index));
  // Trimming only decides whether the text is blank; the text is stored with its own spaces.
  if (!textIn || text::trim(*textIn).empty()) {
    cell.setComments({});
    return;
  }
  // The old comment is copied for its prefix before the list is replaced: "*24Fine" with new text
  // "Coda" becomes "*24Coda".
  const std::optional<std::string> first =
      cell.comments().empty() ? std::nullopt : std::optional<std::string>(cell.comments().front());
  cell.setComments({withOffsetPrefix(offsetPrefixOf(first), *textIn)});
}

}  // namespace pindrake::core::edit
