// The editing engine on a real 64-bar chart: 10,000 mixed actions (typing,
// chord fields, chord entry, barlines and marks, moves, cell inserts and
// deletes, header edits, undo and redo), normalisation included.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

#include "core/chart/bar_grouping.h"
#include "core/chart/ireal.h"
#include "core/edit/dispatch.h"
#include "testing/corpus.h"
#include "testing/edit_actions.h"

namespace {

using namespace pindrake::core;
using namespace pindrake::core::edit;

constexpr int ACTIONS = 10000;

// The first chart of the jazz playlist with exactly 64 bars.
IRealChart chartOf64Bars() {
  for (IRealChart& chart : IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text)) {
    if (groupBars(chart.cells).size() == 64) return chart;
  }
  throw std::runtime_error("no 64-bar chart in the corpus");
}

// Edits that keep the chart near its size: whole rows, measures, clipboard blocks
// and inserts over a selection are left out, single cells come and go.
bool keepsTheSizeNear(const EditAction& a, const EditorState& s) {
  if (std::holds_alternative<action::InsertCell>(a)) return !s.anchor;
  return !pindrake::testing::isStructuralEdit(a) || std::holds_alternative<action::DeleteCell>(a);
}

std::vector<EditAction> mixedActions(const StatePtr& start) {
  pindrake::testing::SeededDraw draw(64);
  std::vector<EditAction> actions;
  StatePtr s = start;
  while (actions.size() < ACTIONS) {
    const EditAction a = pindrake::testing::randomAction(draw, *s);
    if (!keepsTheSizeNear(a, *s)) continue;
    actions.push_back(a);
    s = dispatch(s, a);
  }
  return actions;
}

void BM_MixedActions64Bars(benchmark::State& state) {
  static const IRealChart chart = chartOf64Bars();
  const StatePtr start = EditorState::open(chart);
  static const std::vector<EditAction> actions = mixedActions(start);
  for (auto _ : state) {
    StatePtr s = start;
    for (const EditAction& a : actions) s = dispatch(s, a);
    benchmark::DoNotOptimize(s);
  }
  state.counters["cells"] = static_cast<double>(chart.cells.size());
  state.counters["actions/s"] = benchmark::Counter(static_cast<double>(actions.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  state.counters["us/action"] = benchmark::Counter(
      static_cast<double>(actions.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixedActions64Bars)->Unit(benchmark::kMillisecond);

// One chord-quality edit, the common case: one normalisation of the whole chart.
void BM_OneQualityEdit64Bars(benchmark::State& state) {
  static const IRealChart chart = chartOf64Bars();
  const StatePtr start = EditorState::open(chart);
  bool flip = false;
  StatePtr s = start;
  for (auto _ : state) {
    s = dispatch(s, action::Quality{flip ? "7" : "-7"});
    flip = !flip;
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_OneQualityEdit64Bars)->Unit(benchmark::kMicrosecond);

}  // namespace
