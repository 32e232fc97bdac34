// Arranging real charts: every chart of the 1,460-song jazz playlist expanded over
// three choruses and arranged by the style arranger in its own style, tempo and meter
// with a fixed seed, as the player does at every play. Reports takes and notes per
// second; a second run leaves the form expansion out.
#include <benchmark/benchmark.h>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/style_arranger.h"
#include "testing/corpus.h"

namespace {

using namespace pindrake::core;
using namespace pindrake::core::play;

constexpr int32_t CHORUSES = 3;
constexpr int64_t SEED = 20240601;

const std::vector<IRealChart>& jazzCharts() {
  static const std::vector<IRealChart> charts =
      IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text);
  return charts;
}

PlaybackTimeline timelineOf(const IRealChart& chart) {
  return expandForm(chart.cells, CHORUSES, chart.meta.timeSignature)
      .withBarLength(chart.meta.barLength());
}

ArrangeSetup setupOf(const IRealChart& chart) {
  const int32_t tempo = chart.meta.tempo.value_or(0) > 0 ? *chart.meta.tempo : 120;
  return ArrangeSetup{chart.meta.title,
                      chart.meta.playbackStyle(),
                      tempo,
                      chart.meta.timeSignature,
                      Transposition::IDENTITY,
                      SEED,
                      chart.meta.key + (chart.meta.minor ? "-" : "")};
}

void report(benchmark::State& state, std::size_t notes) {
  const auto takes = static_cast<double>(jazzCharts().size());
  state.counters["takes/s"] =
      benchmark::Counter(takes, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["notes/s"] =
      benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s/take"] = benchmark::Counter(
      takes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExpandAndArrangeJazz1460(benchmark::State& state) {
  const std::vector<IRealChart>& charts = jazzCharts();
  StyleArranger arranger(VoicingProfile::KEYS(), noPatternStyles, false, true);
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = 0;
    for (const IRealChart& chart : charts) {
      const Take take = arranger.arrange(timelineOf(chart), setupOf(chart));
      notes += take.notes.size();
      benchmark::DoNotOptimize(take);
    }
  }
  report(state, notes);
}
BENCHMARK(BM_ExpandAndArrangeJazz1460)->Unit(benchmark::kMillisecond);

void BM_ArrangeJazz1460(benchmark::State& state) {
  const std::vector<IRealChart>& charts = jazzCharts();
  std::vector<std::pair<PlaybackTimeline, ArrangeSetup>> inputs;
  for (const IRealChart& chart : charts) inputs.emplace_back(timelineOf(chart), setupOf(chart));
  StyleArranger arranger(VoicingProfile::KEYS(), noPatternStyles, false, true);
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = 0;
    for (const auto& [timeline, setup] : inputs) {
      const Take take = arranger.arrange(timeline, setup);
      notes += take.notes.size();
      benchmark::DoNotOptimize(take);
    }
  }
  report(state, notes);
}
BENCHMARK(BM_ArrangeJazz1460)->Unit(benchmark::kMillisecond);

}  // namespace
