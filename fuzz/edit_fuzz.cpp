// Bytes read as a sequence of edit actions on a small real chart: the reducer must
// never fail, and every step must keep the editor's invariants (no shifted cells,
// the chart's end, identity when nothing changes); the cells must be in their
// normalised form at the end of the run, and when they are not, the run is played
// again to name the step that broke them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/edit/dispatch.h"
#include "testing/corpus.h"
#include "testing/edit_actions.h"

using namespace pindrake::core;
using namespace pindrake::core::edit;

namespace {

// Every rule is reached on small charts, and each step costs as much as the chart
// is long: the charts are short ones whole and the first row of longer ones.
// A selection inserted over and over doubles the chart, so runs stop once it has
// grown large.
constexpr int MAX_ACTIONS = 100;
constexpr std::size_t SHORT_CHART = 32;
constexpr std::size_t ONE_ROW = 16;
constexpr std::size_t MAX_CELLS = 96;

// The opened charts, built once: states are immutable, so every run starts from one.
const std::vector<StatePtr>& openedCharts() {
  static const std::vector<StatePtr> all = [] {
    std::vector<StatePtr> out;
    for (const char* name : {"blues-50.txt", "strange-times-single.html", "jazz-combo-6.html",
                             "test-page-chord-qualities.html", "malformed-generated-single.html"}) {
      try {
        for (IRealChart& c : IReal::parse(pindrake::testing::corpusFile(name).text)) {
          if (c.cells.size() > SHORT_CHART) c.cells.resize(ONE_ROW);
          c.cells = normalize(c.cells);
          out.push_back(EditorState::open(c));
        }
      } catch (const ChartNotFound&) {
      }
    }
    return out;
  }();
  return all;
}

[[noreturn]] void fail(const std::string& what, const EditAction& a, const StatePtr& before) {
  std::fprintf(stderr, "%s after %s on focus %s, anchor %s, cells\n%s\n", what.c_str(),
               toString(a).c_str(), before->focus ? std::to_string(*before->focus).c_str() : "none",
               before->anchor ? std::to_string(*before->anchor).c_str() : "none",
               IRealExport::musicString(*before->cells).c_str());
  std::abort();
}

// Runs the actions the bytes describe; with `everyRule`, checks the normalised
// cells after each step too. Returns the last state.
StatePtr run(const uint8_t* data, std::size_t size, bool everyRule) {
  const std::vector<StatePtr>& all = openedCharts();
  pindrake::testing::ByteDraw draw(data + 1, size - 1);
  StatePtr s = all[data[0] % all.size()];
  for (int i = 0; i < MAX_ACTIONS && !draw.exhausted() && s->cells->size() <= MAX_CELLS; ++i) {
    const EditAction a = pindrake::testing::randomAction(draw, *s);
    StatePtr next;
    try {
      next = dispatch(s, a);
    } catch (const std::exception& e) {
      fail(e.what(), a, s);
    }
    const std::string broken = everyRule ? pindrake::testing::brokenInvariant(a, s, next)
                                         : pindrake::testing::brokenStepInvariant(a, s, next);
    if (!broken.empty()) fail(broken, a, s);
    s = next;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (!pindrake::testing::hasNormalisedCells(*run(data, size, false))) run(data, size, true);
  return 0;
}
