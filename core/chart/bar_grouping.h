// Bar grouping: the chart's flat cell list cut into bars, each with its barlines
// and the marks its cells carry.
//
//   for (const SourceBar& bar : groupBars(chart.cells)) draw(bar.cellIndices);
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core {

std::string_view toString(Barline value);
std::ostream& operator<<(std::ostream& os, Barline value);

// One chart bar as grouped from the grid.
struct SourceBar {
  int32_t index;                     // position in the list groupBars returns
  std::vector<int32_t> cellIndices;  // ascending, contiguous, never empty
  std::vector<IRealCell> cells;
  std::optional<Barline> open;
  std::optional<Barline> close;
  std::optional<std::string> section;  // "A", "B", ... or "in" for an intro
  std::optional<TimeSignature> timeSignature;
  std::optional<int32_t> ending;
  bool segno;
  bool coda;
  bool endMark;
  bool fermata;
  std::vector<std::string> comments;  // offset prefix removed, trimmed, none empty
  bool padding;  // plays nothing: row filler, or a note after the final barline

  bool operator==(const SourceBar&) const = default;
  std::string toString() const;
};

// The opening barline of a cell's `bars` text: "{" RepeatLeft, "[" Double, "(" Single.
// Inline and constexpr: a cell works out its barlines each time its text is set.
constexpr std::optional<Barline> openBarline(std::string_view bars) {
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
// The closing barline: "}" RepeatRight, "Z" Final, "]" Double, ")" Single.
constexpr std::optional<Barline> closeBarline(std::string_view bars) {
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
// True for the barlines that end a section: RepeatRight, Double, Final. Inline:
// form expansion asks it of bar after bar.
inline bool isClosing(std::optional<Barline> b) {
  return b == Barline::RepeatRight || b == Barline::Double || b == Barline::Final;
}
// True when no cell holds a chord token, an alternate, an annotation or a comment.
bool allEmpty(const std::vector<IRealCell>& cells);

// The chart's bars in reading order; trailing empty cells belong to no bar.
std::vector<SourceBar> groupBars(const std::vector<IRealCell>& cells);

// A comment without its "*<digits>" vertical-offset prefix, trimmed.
std::string stripCommentOffset(std::string_view comment);

}  // namespace pindrake::core
