// Bytes read as a sequence of edit actions on a real chart: the reducer must never
// fail, and every step must keep the editor's invariants (normalised cells, no
// shifted cells, the chart's end, identity when nothing changes).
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

// Enough to reach every rule; a selection inserted over and over doubles the
// chart, so sequences stop once it has grown large.
constexpr int MAX_ACTIONS = 200;
constexpr std::size_t MAX_CELLS = 2048;

const std::vector<IRealChart>& charts() {
  static const std::vector<IRealChart> all = [] {
    std::vector<IRealChart> out;
    for (const char* name : {"blues-50.txt", "strange-times-single.html", "jazz-combo-6.html",
                             "test-page-chord-qualities.html", "malformed-generated-single.html"}) {
      try {
        for (IRealChart& c : IReal::parse(pindrake::testing::corpusFile(name).text)) {
          c.cells = normalize(c.cells);
          out.push_back(std::move(c));
        }
      } catch (const ChartNotFound&) {
      }
    }
    return out;
  }();
  return all;
}

[[noreturn]] void fail(const char* what, const EditAction& a, const StatePtr& before) {
  std::fprintf(stderr, "%s after %s on focus %s, anchor %s, cells\n%s\n", what,
               toString(a).c_str(), before->focus ? std::to_string(*before->focus).c_str() : "none",
               before->anchor ? std::to_string(*before->anchor).c_str() : "none",
               IRealExport::musicString(*before->cells).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<IRealChart>& all = charts();
  pindrake::testing::ByteDraw draw(data + 1, size - 1);
  StatePtr s = EditorState::open(all[data[0] % all.size()]);
  for (int i = 0; i < MAX_ACTIONS && !draw.exhausted() && s->cells->size() <= MAX_CELLS; ++i) {
    const EditAction a = pindrake::testing::randomAction(draw, *s);
    StatePtr next;
    try {
      next = dispatch(s, a);
    } catch (const std::exception& e) {
      fail(e.what(), a, s);
    }
    const std::string broken = pindrake::testing::brokenInvariant(a, s, next);
    if (!broken.empty()) fail(broken.c_str(), a, s);
    s = next;
  }
  return 0;
}
