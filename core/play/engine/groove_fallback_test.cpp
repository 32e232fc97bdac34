// The style arranger over real charts with the registered grooves: every groove row
// plays its groove in the meters the groove has, and falls back in the others, to the
// band with the reason or, outside the band's meters, to the block chords; a groove
// plays through the odd bars of a real chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/chart/ireal.h"
#include "core/play/engine/style_arranger.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/style_table.h"
#include "core/play/timed_timeline.h"
#include "testing/arrange_fixtures.h"
#include "testing/corpus.h"
#include "testing/groove_samples.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play {
namespace {

using pattern::PatternStyle;
using pattern::StylePattern;
using pattern::styles::patternStyle;
using namespace pattern::testing;

TEST(GrooveCorpus, StyleRowsPlayTheirGroovesAndFallBackInOtherMeters) {
  StyleArranger arranger(VoicingProfile::KEYS(), patternStyle, false, true);
  for (const StyleDef& row : STYLE_DEFS()) {
    if (row.engine != StyleEngine::PATTERN) continue;
    const PatternStyle* groove = patternStyle(*row.patternId);
    ASSERT_NE(groove, nullptr) << row.id;
    for (const auto& [meter, list] : samplesByMeter()) {
      const Sample& sample = list.front();
      const TimeSignature sig = sample.chart.meta.timeSignature;
      ArrangeSetup setup = sampleSetup(sample.chart, 17);
      setup.style = row.irealNames.front();
      SCOPED_TRACE(row.id + " in " + meter);
      const Take take = arranger.arrange(sample.timeline, setup);
      play::testing::expectWellFormed(take.notes, take.totalBeats);
      const EngineResolution& r = *arranger.lastResolution();
      const bool playable = std::any_of(groove->patterns.begin(), groove->patterns.end(),
                                        [sig](const StylePattern& p) { return p.meter == sig; });
      if (playable) {
        EXPECT_EQ(r.engine, StyleEngine::PATTERN);
        EXPECT_FALSE(r.fallbackReason);
      } else if (isBandMeter(sig)) {
        EXPECT_EQ(r.engine, StyleEngine::BAND);
        EXPECT_EQ(r.fallbackReason, EngineFallbackReason::UNPLAYABLE_METER);
      } else {
        EXPECT_EQ(r.engine, StyleEngine::BASIC);
        EXPECT_EQ(r.fallbackReason, EngineFallbackReason::ODD_METER);
      }
    }
  }
}

TEST(OddMeterBars, TheRealChartsTwoFourBarsAreNoLongerHoles) {
  // Rock Pop plays the rock groove, which has only a 4/4 pattern; the chart has three
  // bars of 2/4 a chorus.
  const std::vector<IRealChart> charts =
      IReal::parse(pindrake::testing::corpusFile("pop-400.txt").text);
  const auto chart = std::find_if(charts.begin(), charts.end(), [](const IRealChart& c) {
    return c.meta.title == "Every Little Thing She Does Is Magic";
  });
  ASSERT_NE(chart, charts.end());
  const PlaybackTimeline timeline = expandForm(chart->cells, 2, chart->meta.timeSignature);
  StyleArranger arranger(VoicingProfile::KEYS(), patternStyle, false, true);
  const Take take = arranger.arrange(timeline, play::testing::setupFor(*chart, 3));
  ASSERT_EQ(arranger.lastResolution()->engine, StyleEngine::PATTERN);
  const std::vector<std::pair<double, double>> bars = pulseBars(timeline);
  int32_t twoFour = 0;
  for (std::size_t b = 0; b < bars.size(); ++b) {
    if (timeline.bars[b].timeSignature() != TimeSignature{2, 4}) continue;
    ++twoFour;
    SCOPED_TRACE("bar " + std::to_string(b));
    EXPECT_EQ(partsIn(take.notes, bars[b].first, bars[b].first + bars[b].second),
              (std::set<Part>{Part::PIANO, Part::BASS, Part::DRUMS}));
  }
  EXPECT_EQ(twoFour, 6);
}

}  // namespace
}  // namespace pindrake::core::play
