// Every style name of the style table arranges a real chart of every meter the
// corpus holds into a well-formed take, and reports its engine fallbacks.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/chart/ireal.h"
#include "core/play/internal/engine_choice.h"
#include "core/play/style_arranger.h"
#include "core/play/style_table.h"
#include "testing/corpus.h"

namespace pindrake::core::play {
namespace {

const TimeSignature CORPUS_METERS[] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {12, 8}, {5, 4},
                                       {6, 4}, {2, 2}, {3, 2}, {7, 4}, {9, 8}};

// The first chart of each corpus meter, in a fixed order of files, with its form
// expanded over two choruses (so chorus starts and the form's repeats are played).
const std::map<std::string, std::pair<IRealChart, PlaybackTimeline>>& chartsByMeter() {
  static const auto charts = [] {
    std::map<std::string, std::pair<IRealChart, PlaybackTimeline>> out;
    for (const char* file : {"strange-times-single.html", "jazz-1460-standards.txt",
                             "brazilian-150.txt", "pop-400.txt", "latin-50.txt"}) {
      for (IRealChart& chart : IReal::parse(testing::corpusFile(file).text)) {
        const std::string meter = chart.meta.timeSignature.toString();
        if (out.contains(meter)) continue;
        PlaybackTimeline t = expandForm(chart.cells, 2, chart.meta.timeSignature)
                                 .withBarLength(chart.meta.barLength());
        out.emplace(meter, std::pair(std::move(chart), std::move(t)));
      }
    }
    return out;
  }();
  return charts;
}

ArrangeSetup setupFor(const IRealChart& chart, const std::string& style) {
  const int32_t tempo = chart.meta.tempo.value_or(0) > 0 ? *chart.meta.tempo : 120;
  return ArrangeSetup{chart.meta.title, style, tempo, chart.meta.timeSignature,
                      Transposition{2, true}, 99, chart.meta.key + (chart.meta.minor ? "-" : "")};
}

void expectWellFormed(const Take& take) {
  for (std::size_t i = 0; i < take.notes.size(); ++i) {
    const Note& n = take.notes[i];
    SCOPED_TRACE(n.toString());
    ASSERT_GE(n.startBeat, 0.0);
    ASSERT_LT(n.startBeat, take.totalBeats);
    ASSERT_LE(n.startBeat + n.durationBeats, take.totalBeats + 1e-9);
    ASSERT_GT(n.durationBeats, 0.0);
    ASSERT_GE(n.velocity, 1);
    ASSERT_LE(n.velocity, 127);
    if (i == 0) continue;
    const Note& p = take.notes[i - 1];
    ASSERT_TRUE(p.startBeat < n.startBeat ||
                (p.startBeat == n.startBeat &&
                 (p.part < n.part || (p.part == n.part && p.pitch <= n.pitch))))
        << "after " << p.toString();
  }
}

TEST(CorpusTakes, EveryStyleInEveryMeter) {
  ASSERT_EQ(chartsByMeter().size(), std::size(CORPUS_METERS));
  StyleArranger arranger(VoicingProfile::KEYS(), noPatternStyles, false, true);
  for (const TimeSignature meter : CORPUS_METERS) {
    const auto& [chart, timeline] = chartsByMeter().at(meter.toString());
    for (const StyleDef& row : STYLE_DEFS()) {
      for (const std::string& name : row.irealNames) {
        SCOPED_TRACE(name + " in " + meter.toString() + " (" + chart.meta.title + ")");
        const Take take = arranger.arrange(timeline, setupFor(chart, name));
        ASSERT_FALSE(take.notes.empty());
        expectWellFormed(take);
        EXPECT_EQ(take.style, name);

        const EngineResolution& r = *arranger.lastResolution();
        EXPECT_FALSE(r.resolvedStyle.fallback);
        EXPECT_EQ(r.resolvedStyle.def, row);
        // No groove is registered, so a groove row falls back as unregistered.
        const internal::EngineChoice expected =
            internal::chooseEngine(row.engine, internal::GrooveFit::MISSING, isBandMeter(meter));
        EXPECT_EQ(r.engine, expected.engine);
        EXPECT_EQ(r.fallbackReason, expected.reason);
        EXPECT_EQ(r.fallbackReason.has_value(), r.engine != row.engine);
      }
    }
  }
}

}  // namespace
}  // namespace pindrake::core::play
