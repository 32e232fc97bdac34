// Any bytes, read as UTF-8 text. Text holding a link goes through the link finder,
// the reader and the save check: a chart in the editor's form must save and read
// back as it is. Any other text is music: its cells go through form expansion with
// both bar-length scalings, where every timeline must fill its bars, and through
// the editor's normalisation. A link's music is such a text once unscrambled, so
// each input does each piece of work once. Nothing may crash, hang or touch memory
// it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/timeline.h"

using namespace pindrake::core;

namespace {

[[noreturn]] void stop(const char* what, const PlaybackTimeline& t, std::size_t bar) {
  std::fprintf(stderr, "%s at played bar %zu of %zu: %s\n", what, bar, t.bars.size(),
               bar < t.bars.size() ? t.bars[bar].toString().c_str() : "");
  __builtin_trap();
}

// Every bar's events follow one another from its start and fill it exactly.
void checkFilled(const PlaybackTimeline& t) {
  for (std::size_t i = 0; i < t.bars.size(); ++i) {
    const TimelineBar& bar = t.bars[i];
    double at = 0;
    for (const TimelineEvent& e : bar.events()) {
      if (!(e.durationBeats() > 0) || e.beatInBar() < at - 1e-9) stop("events overlap", t, i);
      at = e.beatInBar() + e.durationBeats();
    }
    if (bar.events().empty() || at > bar.lengthBeats() + 1e-9 || at < bar.lengthBeats() - 1e-9) {
      stop("events do not fill the bar", t, i);
    }
  }
}

[[noreturn]] void fail(const char* what, const std::vector<IRealCell>& cells) {
  std::fprintf(stderr, "%s\n%s\n", what, IRealExport::musicString(cells).c_str());
  __builtin_trap();
}

// The cells as they read back from their own music text (the editor's form).
std::vector<IRealCell> normalised(const std::vector<IRealCell>& cells) {
  return IReal::parseCells(IRealExport::musicString(cells));
}

// Bar-length scaling works bar by bar: the first bars of a long timeline reach every
// rule of it, and a repeat count can make a timeline thousands of bars long.
constexpr std::size_t SCALED_BARS = 64;

void expand(const std::vector<IRealCell>& cells) {
  PlaybackTimeline timeline = expandForm(cells, 2, TimeSignature::DEFAULT);
  if (timeline.bars.size() > 2000) stop("more bars than the cap", timeline, 0);
  checkFilled(timeline);
  if (timeline.bars.size() > SCALED_BARS) timeline.bars.resize(SCALED_BARS);
  checkFilled(timeline.withBarLength(BarLength::HALF));
  checkFilled(timeline.withBarLength(BarLength::DOUBLE));
}

// Every link starts "irealb" in some letter case: without one, the link finder can
// only fail, so the harness spares itself the exception.
bool mayHoldALink(std::string_view text) {
  for (std::size_t i = 0; i + 6 <= text.size(); ++i) {
    if ((text[i] | 0x20) == 'i' && (text[i + 1] | 0x20) == 'r' && (text[i + 2] | 0x20) == 'e' &&
        (text[i + 3] | 0x20) == 'a' && (text[i + 4] | 0x20) == 'l' && (text[i + 5] | 0x20) == 'b') {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<IRealChart> charts;
  if (mayHoldALink(text)) {
    try {
      charts = IReal::parse(text);
    } catch (const ChartNotFound&) {
    }
  }
  if (charts.empty()) {
    // The cells as a link's reader gives them to the player.
    const std::vector<IRealCell> read = IReal::parseCells(text);
    expand(read);
    // As the editor reads them: once read back from their own text, the cells stay
    // as they are (certainly so when they write that same text again).
    const std::string written = IRealExport::musicString(read);
    const std::vector<IRealCell> cells = IReal::parseCells(written);
    if (IRealExport::musicString(cells) != written && normalised(cells) != cells) {
      fail("not normalised", cells);
    }
    return 0;
  }
  for (const IRealChart& chart : charts) {
    // The chart as the editor opens it saves unchanged and reads back as it is.
    const std::vector<IRealCell> cells = normalised(chart.cells);
    try {
      IRealExport::save(chart.meta, cells);
    } catch (const std::exception& e) {
      fail(e.what(), cells);
    }
  }
  return 0;
}
