// Any bytes, read as UTF-8 text, through the link finder, the reader, the writer
// and form expansion: nothing may crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/chart/bar_grouping.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/timeline.h"

using namespace pindrake::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const IRealChart& chart : IReal::parse(text)) {
      PlaybackTimeline timeline = expandForm(chart.cells, 2, TimeSignature::DEFAULT);
      timeline.withBarLength(BarLength::HALF);
      timeline.withBarLength(BarLength::DOUBLE);
      const std::string link = IRealExport::url(chart.meta, chart.cells);
      IReal::parsePlaylist(link);
      groupBars(chart.cells);
    }
  } catch (const ChartNotFound&) {
  }
  // The music string reader on its own, as the editor uses it.
  const auto cells = IReal::parseCells(text);
  IReal::parseCells(IRealExport::musicString(cells));
  expandForm(cells, 1, TimeSignature::DEFAULT);
  return 0;
}
