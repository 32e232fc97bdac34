// Real charts of every meter for the grooves' corpus tests: two charts of each meter of
// a few collections, a chart with a no-chord bar among them where the corpus has one.
//
//   const Sample& waltz = samplesByMeter().at("3/4").front();
//   arranger.arrange(waltz.timeline, sampleSetup(waltz.chart, 5));
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/pattern/pattern_runtime.h"
#include "testing/arrange_fixtures.h"
#include "testing/corpus.h"

namespace pindrake::core::play::pattern::testing {

struct Sample {
  IRealChart chart;
  PlaybackTimeline timeline;  // one chorus
};

inline bool hasSilentBar(const PlaybackTimeline& t) {
  return std::any_of(t.bars.begin(), t.bars.end(), PatternRuntime::isSilentBar);
}

// Two real charts of each meter (a chart with a no-chord bar among them where the
// corpus has one), the shortest first: each file is read once.
inline const std::map<std::string, std::vector<Sample>>& samplesByMeter() {
  static const auto byMeter = [] {
    std::map<std::string, std::vector<Sample>> all;
    for (const char* file : {"blues-50.txt", "brazilian-150.txt", "latin-50.txt", "pop-400.txt"}) {
      for (IRealChart& c : IReal::parse(pindrake::testing::corpusFile(file).text)) {
        PlaybackTimeline t = expandForm(c.cells, 1, c.meta.timeSignature).withBarLength(c.meta.barLength());
        if (t.bars.empty()) continue;
        all[c.meta.timeSignature.toString()].push_back(Sample{std::move(c), std::move(t)});
      }
    }
    std::map<std::string, std::vector<Sample>> out;
    for (auto& [meter, list] : all) {
      std::stable_sort(list.begin(), list.end(), [](const Sample& a, const Sample& b) {
        return a.timeline.bars.size() < b.timeline.bars.size();
      });
      std::vector<Sample>& picked = out[meter];
      const auto silent = std::find_if(list.begin(), list.end(), [](const Sample& s) {
        return hasSilentBar(s.timeline) && s.timeline.bars.size() <= 64;
      });
      if (silent != list.end()) picked.push_back(*silent);
      for (const Sample& s : list) {
        if (picked.size() >= 2) break;
        if (picked.empty() || picked.front().chart.meta.title != s.chart.meta.title) picked.push_back(s);
      }
    }
    return out;
  }();
  return byMeter;
}

// The chart's setup with `seed`, transposed up three semitones.
inline ArrangeSetup sampleSetup(const IRealChart& chart, int64_t seed) {
  ArrangeSetup s = play::testing::setupFor(chart, seed);
  s.transposition = Transposition{3, true};
  return s;
}

}  // namespace pindrake::core::play::pattern::testing
