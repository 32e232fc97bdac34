// Arranging real charts: every chart of the 1,460-song jazz playlist expanded over
// three choruses and arranged by the style arranger in its own style, tempo and meter
// with a fixed seed, as the player does at every play. Reports takes and notes per
// second; a second run leaves the form expansion out.
//
// The grooves: every chart of the jazz playlist and of the latin, brazilian and pop
// collections arranged with a groove row of the style table, the rows taken in turn
// among those whose groove plays the chart's meter (charts in a meter no groove plays
// take the rows in turn and fall back as the player would); a last run times the
// pattern engine alone on the charts it plays. Last, each groove on its own over every
// chart of those collections written in a meter it plays, one run per groove.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/style_table.h"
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

void report(benchmark::State& state, std::size_t notes, std::size_t count) {
  const auto takes = static_cast<double>(count);
  state.counters["takes/s"] =
      benchmark::Counter(takes, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["notes/s"] =
      benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["s/take"] = benchmark::Counter(
      takes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExpandAndArrangeJazz1460(benchmark::State& state) {
  const std::vector<IRealChart>& charts = jazzCharts();
  StyleArranger arranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = 0;
    for (const IRealChart& chart : charts) {
      const Take take = arranger.arrange(timelineOf(chart), setupOf(chart));
      notes += take.notes.size();
      benchmark::DoNotOptimize(take);
    }
  }
  report(state, notes, charts.size());
}
BENCHMARK(BM_ExpandAndArrangeJazz1460)->Unit(benchmark::kMillisecond);

void BM_ArrangeJazz1460(benchmark::State& state) {
  const std::vector<IRealChart>& charts = jazzCharts();
  std::vector<std::pair<PlaybackTimeline, ArrangeSetup>> inputs;
  for (const IRealChart& chart : charts) inputs.emplace_back(timelineOf(chart), setupOf(chart));
  StyleArranger arranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = 0;
    for (const auto& [timeline, setup] : inputs) {
      const Take take = arranger.arrange(timeline, setup);
      notes += take.notes.size();
      benchmark::DoNotOptimize(take);
    }
  }
  report(state, notes, charts.size());
}
BENCHMARK(BM_ArrangeJazz1460)->Unit(benchmark::kMillisecond);

// One chart arranged with a groove row.
struct GrooveTake {
  PlaybackTimeline timeline;
  ArrangeSetup setup;
  const pattern::PatternStyle* groove;  // null when the row's groove lacks the chart's meter
};

bool plays(const pattern::PatternStyle& groove, TimeSignature meter) {
  return std::any_of(groove.patterns.begin(), groove.patterns.end(),
                     [meter](const pattern::StylePattern& p) { return p.meter == meter; });
}

const std::vector<GrooveTake>& grooveTakes() {
  static const std::vector<GrooveTake> takes = [] {
    std::vector<const StyleDef*> rows;
    for (const StyleDef& row : STYLE_DEFS()) {
      if (row.engine == StyleEngine::PATTERN) rows.push_back(&row);
    }
    std::vector<GrooveTake> out;
    std::size_t turn = 0;
    for (const char* file :
         {"jazz-1460-standards.txt", "latin-50.txt", "brazilian-150.txt", "pop-400.txt"}) {
      for (const IRealChart& chart : IReal::parse(pindrake::testing::corpusFile(file).text)) {
        const TimeSignature meter = chart.meta.timeSignature;
        const std::size_t first = turn++;
        const StyleDef* row = rows[first % rows.size()];
        for (std::size_t i = 0; i < rows.size(); ++i) {
          const StyleDef* candidate = rows[(first + i) % rows.size()];
          if (plays(*pattern::styles::patternStyle(*candidate->patternId), meter)) {
            row = candidate;
            break;
          }
        }
        const pattern::PatternStyle* groove = pattern::styles::patternStyle(*row->patternId);
        ArrangeSetup setup = setupOf(chart);
        setup.style = row->irealNames.front();
        out.push_back(GrooveTake{timelineOf(chart), setup, plays(*groove, meter) ? groove : nullptr});
      }
    }
    return out;
  }();
  return takes;
}

void BM_ArrangeGrooveRows(benchmark::State& state) {
  const std::vector<GrooveTake>& charts = grooveTakes();
  StyleArranger arranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = 0;
    for (const GrooveTake& t : charts) {
      const Take take = arranger.arrange(t.timeline, t.setup);
      notes += take.notes.size();
      benchmark::DoNotOptimize(take);
    }
  }
  report(state, notes, charts.size());
}
BENCHMARK(BM_ArrangeGrooveRows)->Unit(benchmark::kMillisecond);

void BM_PatternEngine(benchmark::State& state) {
  std::vector<const GrooveTake*> charts;
  for (const GrooveTake& t : grooveTakes()) {
    if (t.groove != nullptr) charts.push_back(&t);
  }
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = 0;
    for (const GrooveTake* t : charts) {
      pattern::PatternArranger arranger(*t->groove, VoicingProfile::KEYS(), true);
      const Take take = arranger.arrange(t->timeline, t->setup);
      notes += take.notes.size();
      benchmark::DoNotOptimize(take);
    }
  }
  report(state, notes, charts.size());
}
BENCHMARK(BM_PatternEngine)->Unit(benchmark::kMillisecond);

// The takes of one groove: every chart of the groove collections whose meter it plays,
// in that chart's own style row setup but played by this groove.
std::vector<const GrooveTake*> takesFor(const pattern::PatternStyle& groove) {
  std::vector<const GrooveTake*> out;
  for (const GrooveTake& t : grooveTakes()) {
    if (plays(groove, t.setup.timeSignature)) out.push_back(&t);
  }
  return out;
}

void BM_PatternGroove(benchmark::State& state) {
  const pattern::PatternStyle& groove =
      *pattern::styles::PATTERN_STYLES()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(groove.id);
  const std::vector<const GrooveTake*> charts = takesFor(groove);
  std::size_t notes = 0;
  for (auto _ : state) {
    notes = 0;
    for (const GrooveTake* t : charts) {
      pattern::PatternArranger arranger(groove, VoicingProfile::KEYS(), true);
      const Take take = arranger.arrange(t->timeline, t->setup);
      notes += take.notes.size();
      benchmark::DoNotOptimize(take);
    }
  }
  report(state, notes, charts.size());
}
BENCHMARK(BM_PatternGroove)->DenseRange(0, 23)->Unit(benchmark::kMillisecond);

}  // namespace
