// The chart writer: cells back to an unscrambled music string, and a chart back to
// a single-song irealb:// link that the reader reads again.
//
//   std::string link = IRealExport::url(chart.meta, chart.cells);  // may throw ChartNotWritable
//   IRealChart saved = IRealExport::save(edit.meta, edit.cells);     // the chart to store
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core {

// A written link read back to no chart (a text field held "===", say).
class ReadBackFailed : public std::logic_error {
 public:
  ReadBackFailed() : std::logic_error(std::string(MESSAGE)) {}
  static constexpr std::string_view MESSAGE =
      "IRealExport.url produced a URL IReal.parse could not read back";
};

// A chart holds text that an iReal link cannot carry (a key that is no note name,
// ">" or a line break in a comment, "=" in a cell), or a field that does not read
// back as it was written. The message names the field.
class ChartNotWritable : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct IRealExport {
  // The reader splits a song record at every "=", so the title, composer, style and
  // comp style are written with U+FF1D FULLWIDTH EQUALS SIGN in its place, and read
  // back with it.
  static constexpr std::string_view EQUALS_STAND_IN = "\uFF1D";

  // `text` as a free-text field of a link holds it: each "=" as EQUALS_STAND_IN.
  static std::string fieldText(std::string_view text);

  // The cells as plain music text, tokens joined with ","; never fails. Reading it
  // back with IReal::parseCells restores the cells, closing ")" barlines included
  // where the next cell opens one.
  static std::string musicString(std::span<const IRealCell> cells);
  static std::string musicString(const std::vector<IRealCell>& cells) {
    return musicString(std::span<const IRealCell>(cells));
  }

  // "irealb://" + title, composer (family name first), "", style, key ("-" when
  // minor), transpose, scrambled music, comp style, tempo, repeats, joined by "=".
  // Missing title, composer and style are written "Untitled", "Unknown",
  // "Medium Swing"; the free-text fields as fieldText gives them. Throws
  // ChartNotWritable when a text cannot be carried.
  static std::string url(const ChartMeta& meta, const std::vector<IRealCell>& cells);

  // The first chart that `link` reads back to; throws ReadBackFailed when none.
  static IRealChart readBack(std::string_view link);

  // The save check: writes the chart as a link, reads it back and returns the chart
  // read back, which is the chart to store. It must equal the edit but for the
  // defaults the writer puts in (title, composer, style; 0 as no tempo, transpose or
  // repeat count; the meter of the first time-signature mark) and the stand-in for
  // "=" in the free-text fields. Throws
  // ChartNotWritable naming the first field that does not, or ReadBackFailed.
  static IRealChart save(const ChartMeta& meta, const std::vector<IRealCell>& cells);
};

}  // namespace pindrake::core
