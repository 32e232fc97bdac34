// What the editor reads and writes of one cell's markings: barlines, measures,
// the chart's end, time-signature annotations and comments with their offset.
//
//   IndexRange m = measureRange(cells, 5);          // the measure holding cell 5
//   std::string text = commentTextOf(cells[0]);     // "Fine" of "*24Fine"
//
// The functions taking a mutable list change it in place; the editor calls them
// on its working copy of the cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core::edit {

// An inclusive range of cell indices; empty when last < first.
struct IndexRange {
  int32_t first;
  int32_t last;

  bool operator==(const IndexRange&) const = default;
  int32_t count() const { return last < first ? 0 : last - first + 1; }
};

// The opening barline "(", "[" or "{" that starts `bars`, or "".
std::string leftBarOf(std::string_view bars);
// `bars` after its opening barline: the closing part.
std::string closingPartOf(std::string_view bars);
bool hasLeftBar(const IRealCell& cell);

// The measure holding `index`: from the nearest cell at or before it that opens a
// barline (else 0) to the cell before the next one that does (else the last).
// Empty (0..-1) for no cells.
IndexRange measureRange(const std::vector<IRealCell>& cells, int32_t index);

// A cell with no token, barline, spacer, annotation or comment.
bool isEndCell(const IRealCell& cell);

// Takes the chart's end off before a structural edit: when the last cell is an
// end cell it is removed and the new last cell loses one trailing "Z". Returns
// whether it did so.
bool openChartEnd(std::vector<IRealCell>& cells);
// Puts the end back: "Z" on the last cell (when there is one), then an end cell.
// A last cell that already closes with "]" or "}" keeps that barline instead: the
// chart text holds one of "]", "}" and "Z" per cell and would drop the "Z".
void closeChartEnd(std::vector<IRealCell>& cells);
// True when the cells end as closeChartEnd leaves them: an end cell after a cell
// that closes with "Z", "]" or "}".
bool hasChartEnd(const std::vector<IRealCell>& cells);

// "T12" for 12/8, else "T", the beats and the unit ("T34").
std::string encodeTimeSigAnnot(const TimeSignature& ts);
// Exactly three characters: "T" and two decimal digits (of any script).
bool isTimeSigAnnot(std::string_view text);

// The vertical-offset prefix "*<digits>" that starts a comment, or "".
std::string offsetPrefixOf(const std::optional<std::string>& comment);
// The cell's first comment without its offset prefix (and the one space that may
// follow it), or "".
std::string commentTextOf(const IRealCell& cell);
// A comment of offset prefix `prefix` ("*16" or "") and text `text`. Where the text
// starts with a digit or a space, one space keeps the two apart ("*8 3x", not "*83x",
// which reads as offset 83); the chart reader drops it with the offset.
std::string withOffsetPrefix(std::string_view prefix, std::string_view text);
// The cell's comments become one comment, its old offset prefix followed by
// `text`; a missing or blank text removes them. `index` must name a cell.
void setComment(std::vector<IRealCell>& cells, int32_t index,
                const std::optional<std::string>& text);

}  // namespace pindrake::core::edit
