// Reading and expanding real charts: songs per second for the whole corpus and for
// the 1,460-song jazz playlist.
#include <benchmark/benchmark.h>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "testing/corpus.h"

namespace {

using namespace pindrake::core;
using pindrake::testing::corpusFile;
using pindrake::testing::corpusFiles;

// Every link of every corpus file, found, decoded and parsed.
void BM_ParseCorpus(benchmark::State& state) {
  std::size_t songs = 0;
  for (auto _ : state) {
    songs = 0;
    for (const auto& file : corpusFiles()) {
      try {
        songs += IReal::parse(file.text).size();
      } catch (const ChartNotFound&) {
      }
    }
  }
  state.counters["songs/s"] =
      benchmark::Counter(static_cast<double>(songs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond);

void BM_ParseJazz1460(benchmark::State& state) {
  const std::string& text = corpusFile("jazz-1460-standards.txt").text;
  std::size_t songs = 0;
  for (auto _ : state) {
    auto charts = IReal::parse(text);
    songs = charts.size();
    benchmark::DoNotOptimize(charts);
  }
  state.counters["songs/s"] =
      benchmark::Counter(static_cast<double>(songs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseJazz1460)->Unit(benchmark::kMillisecond);

std::vector<IRealChart> corpusCharts() {
  std::vector<IRealChart> all;
  for (const auto& file : corpusFiles()) {
    try {
      for (auto& c : IReal::parse(file.text)) all.push_back(std::move(c));
    } catch (const ChartNotFound&) {
    }
  }
  return all;
}

void expandAll(benchmark::State& state, const std::vector<IRealChart>& charts) {
  for (auto _ : state) {
    for (const IRealChart& chart : charts) {
      benchmark::DoNotOptimize(expandForm(chart.cells, 1, TimeSignature::DEFAULT));
    }
  }
  state.counters["songs/s"] = benchmark::Counter(static_cast<double>(charts.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The form of every parsed chart, one chorus each.
void BM_ExpandCorpus(benchmark::State& state) {
  static const std::vector<IRealChart> charts = corpusCharts();
  expandAll(state, charts);
}
BENCHMARK(BM_ExpandCorpus)->Unit(benchmark::kMillisecond);

void BM_ExpandJazz1460(benchmark::State& state) {
  static const std::vector<IRealChart> charts =
      IReal::parse(corpusFile("jazz-1460-standards.txt").text);
  expandAll(state, charts);
}
BENCHMARK(BM_ExpandJazz1460)->Unit(benchmark::kMillisecond);

}  // namespace
