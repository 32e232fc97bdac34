// Every style name of the style table arranges a real chart in every meter the
// corpus holds into a well-formed take, and reports its engine fallbacks: every row
// that names a groove finds it registered, so none falls back as unregistered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "core/chart/ireal.h"
#include "testing/arrange_fixtures.h"
#include "core/play/engine/internal/engine_choice.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/style_table.h"
#include "testing/corpus.h"

namespace pindrake::core::play {
namespace {

const TimeSignature CORPUS_METERS[] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {12, 8}, {5, 4},
                                       {6, 4}, {2, 2}, {3, 2}, {7, 4}, {9, 8}};

struct MeterChart {
  IRealChart chart;
  PlaybackTimeline timeline;  // one chorus
};

PlaybackTimeline expanded(const std::vector<IRealCell>& cells, const IRealChart& chart,
                          TimeSignature meter) {
  return expandForm(cells, 1, meter).withBarLength(chart.meta.barLength());
}

bool hasBarIn(const PlaybackTimeline& t, TimeSignature meter) {
  return std::any_of(t.bars.begin(), t.bars.end(),
                     [&](const TimelineBar& b) { return b.timeSignature() == meter; });
}

// `chart` without its meter marks, so that its whole form plays in the fallback meter.
std::vector<IRealCell> withoutMeterMarks(std::vector<IRealCell> cells) {
  for (IRealCell& cell : cells) {
    std::vector<std::string> annots = cell.annots();
    std::erase_if(annots, [](const std::string& a) {
      return a.size() == 3 && a[0] == 'T' && std::isdigit(static_cast<unsigned char>(a[1]));
    });
    cell.setAnnots(std::move(annots));
  }
  return cells;
}

// A real chart for each meter, read from a fixed order of files, short charts (at
// most 32 bars a chorus, to keep the test quick under the sanitizers) first: a chart
// written in that meter; else one holding a bar of it, played with that meter as the
// chart's; else, for a meter the corpus lacks (3/2), a short chart with its meter
// marks taken out.
const std::map<std::string, MeterChart>& chartsByMeter() {
  static const auto charts = [] {
    std::vector<MeterChart> all;
    for (const char* file : {"brazilian-150.txt", "strange-times-single.html", "pop-400.txt"}) {
      for (IRealChart& c : IReal::parse(pindrake::testing::corpusFile(file).text)) {
        PlaybackTimeline t = expanded(c.cells, c, c.meta.timeSignature);
        all.push_back(MeterChart{std::move(c), std::move(t)});
      }
    }
    const auto isShort = [](const MeterChart& c) { return c.timeline.bars.size() <= 32; };
    std::map<std::string, MeterChart> out;
    for (const TimeSignature meter : CORPUS_METERS) {
      const auto pick = [&](auto wanted) {
        auto found = std::find_if(all.begin(), all.end(),
                                  [&](const MeterChart& c) { return isShort(c) && wanted(c); });
        if (found == all.end()) found = std::find_if(all.begin(), all.end(), wanted);
        return found;
      };
      auto found = pick([&](const MeterChart& c) { return c.chart.meta.timeSignature == meter; });
      if (found == all.end())
        found = pick([&](const MeterChart& c) { return hasBarIn(c.timeline, meter); });
      MeterChart mc = found != all.end() ? *found : *std::find_if(all.begin(), all.end(), isShort);
      if (found == all.end()) {
        mc.timeline = expanded(withoutMeterMarks(mc.chart.cells), mc.chart, meter);
      }
      mc.chart.meta.timeSignature = meter;
      out.emplace(meter.toString(), std::move(mc));
    }
    return out;
  }();
  return charts;
}

// The player's setup for the chart, in another style and transposed.
ArrangeSetup setupFor(const IRealChart& chart, const std::string& style) {
  ArrangeSetup s = testing::setupFor(chart, 99);
  s.style = style;
  s.transposition = Transposition{2, true};
  return s;
}

// How the row's groove fits `meter`; rows without a groove count as MISSING, which
// only PATTERN rows read.
internal::GrooveFit grooveFit(const StyleDef& row, TimeSignature meter) {
  if (!row.patternId) return internal::GrooveFit::MISSING;
  const pattern::PatternStyle* groove = pattern::styles::patternStyle(*row.patternId);
  if (groove == nullptr) return internal::GrooveFit::MISSING;
  const bool playable = std::any_of(groove->patterns.begin(), groove->patterns.end(),
                                    [meter](const pattern::StylePattern& p) { return p.meter == meter; });
  return playable ? internal::GrooveFit::PLAYABLE : internal::GrooveFit::NO_PATTERN_IN_METER;
}

TEST(CorpusTakes, EveryGrooveRowNamesARegisteredGroove) {
  for (const StyleDef& row : STYLE_DEFS()) {
    if (row.engine != StyleEngine::PATTERN) continue;
    SCOPED_TRACE(row.id);
    ASSERT_TRUE(row.patternId);
    EXPECT_NE(pattern::styles::patternStyle(*row.patternId), nullptr) << *row.patternId;
  }
}

TEST(CorpusTakes, EveryStyleInEveryMeter) {
  ASSERT_EQ(chartsByMeter().size(), std::size(CORPUS_METERS));
  StyleArranger arranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
  for (const TimeSignature meter : CORPUS_METERS) {
    const auto& [chart, timeline] = chartsByMeter().at(meter.toString());
    ASSERT_TRUE(hasBarIn(timeline, meter));
    for (const StyleDef& row : STYLE_DEFS()) {
      for (const std::string& name : row.irealNames) {
        SCOPED_TRACE(name + " in " + meter.toString() + " (" + chart.meta.title + ")");
        const Take take = arranger.arrange(timeline, setupFor(chart, name));
        ASSERT_FALSE(take.notes.empty());
        testing::expectWellFormed(take.notes, take.totalBeats);
        EXPECT_EQ(take.style, name);

        const EngineResolution& r = *arranger.lastResolution();
        EXPECT_FALSE(r.resolvedStyle.fallback);
        EXPECT_EQ(r.resolvedStyle.def, row);
        const internal::EngineChoice expected =
            internal::chooseEngine(row.engine, grooveFit(row, meter), isBandMeter(meter));
        EXPECT_EQ(r.engine, expected.engine);
        EXPECT_EQ(r.fallbackReason, expected.reason);
        EXPECT_EQ(r.fallbackReason.has_value(), r.engine != row.engine);
        EXPECT_NE(r.fallbackReason, EngineFallbackReason::UNREGISTERED_PATTERN);
      }
    }
  }
}

}  // namespace
}  // namespace pindrake::core::play
