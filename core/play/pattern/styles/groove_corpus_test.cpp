// Every groove, in every meter it declares, arranges real charts of that meter into a
// well-formed take: notes inside the take, sorted, velocities 1 to 127, pitches in the
// groove's registers, drums only on the groove's own keys, and no-chord bars silent
// but for the time-keeping drums. A groove over a meter it lacks plays only its ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/chart/ireal.h"
#include "core/play/band/walking_bass.h"
#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/pattern_runtime.h"
#include "core/play/pattern/roles.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/style_table.h"
#include "core/play/timed_timeline.h"
#include "testing/arrange_fixtures.h"
#include "testing/corpus.h"
#include "testing/groove_samples.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using testing::hasSilentBar;
using testing::Sample;
using testing::samplesByMeter;
using testing::sampleSetup;

// Every drum key the groove writes, and the standard ending's crash.
std::set<int32_t> kitOf(const PatternStyle& groove) {
  std::set<int32_t> keys = {49};
  const auto add = [&keys](const PartSet& set) {
    for (const DrumHit& h : set.drums) keys.insert(h.gm);
    for (const DrumHit& h : set.perc) keys.insert(h.gm);
  };
  for (const StylePattern& p : groove.patterns) {
    add(p.sections.main);
    for (const auto* s : {&p.sections.fill, &p.sections.ending}) {
      if (*s) add(**s);
    }
    for (const PartSet& v : p.variations) add(v);
  }
  return keys;
}

// The piano's register: the harmony parts' 48..84, widened by the octaves the groove
// moves its voicings by.
IntRange pianoRange(const PatternStyle& groove, const VoicingProfile& profile) {
  int32_t lo = 0;
  int32_t hi = 0;
  const auto add = [&](const std::vector<RoleNote>& notes) {
    for (const RoleNote& n : notes) {
      if (n.role != Role::CHORD_TONES && n.role != Role::GUIDE_TONES) continue;
      lo = std::min(lo, n.octave);
      hi = std::max(hi, n.octave);
    }
  };
  for (const StylePattern& p : groove.patterns) {
    for (const PartSet* set : {&p.sections.main}) {
      add(set->harmony);
      add(set->harmony2);
    }
    for (const auto* s : {&p.sections.fill, &p.sections.ending}) {
      if (*s) {
        add((*s)->harmony);
        add((*s)->harmony2);
      }
    }
    for (const PartSet& v : p.variations) {
      add(v.harmony);
      add(v.harmony2);
    }
  }
  return IntRange{std::min(HARMONY_RANGE.first, profile.low + 12 * lo),
                  std::max(HARMONY_RANGE.last, profile.high + 12 * hi)};
}

void expectPlayable(const PatternStyle& groove, const Sample& sample, const Take& take) {
  play::testing::expectWellFormed(take.notes, take.totalBeats);
  const IntRange bass = groove.chain.bassWindow.value_or(band::BASS_RANGE);
  const IntRange piano = pianoRange(groove, VoicingProfile::KEYS());
  const std::set<int32_t> kit = kitOf(groove);
  for (const Note& n : take.notes) {
    switch (n.part) {
      case Part::BASS: EXPECT_TRUE(bass.contains(n.pitch)) << n.toString(); break;
      case Part::PIANO: EXPECT_TRUE(piano.contains(n.pitch)) << n.toString(); break;
      case Part::DRUMS: EXPECT_TRUE(kit.contains(n.pitch)) << n.toString(); break;
      case Part::GUITAR: ADD_FAILURE() << n.toString();
    }
  }
  const std::vector<std::pair<double, double>> bars = pulseBars(sample.timeline);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    if (!PatternRuntime::isSilentBar(sample.timeline.bars[b])) continue;
    const auto [start, length] = bars[b];
    for (const Note& n : take.notes) {
      if (n.startBeat < start || n.startBeat >= start + length) continue;
      EXPECT_TRUE(groove.ncDrums && n.part == Part::DRUMS && isTimekeeping(n.pitch))
          << "bar " << b << ": " << n.toString();
    }
  }
}

TEST(GrooveCorpus, EveryGrooveArrangesRealChartsOfItsMeters) {
  for (const PatternStyle* groove : PATTERN_STYLES()) {
    for (const StylePattern& p : groove->patterns) {
      const auto found = samplesByMeter().find(p.meter.toString());
      ASSERT_NE(found, samplesByMeter().end()) << p.meter.toString();
      ASSERT_FALSE(found->second.empty());
      for (const Sample& sample : found->second) {
        SCOPED_TRACE(groove->id + " over " + sample.chart.meta.title + " (" + p.meter.toString() + ")");
        const Take take = PatternArranger(*groove, VoicingProfile::KEYS(), true)
                              .arrange(sample.timeline, sampleSetup(sample.chart, 31));
        ASSERT_FALSE(take.notes.empty());
        EXPECT_GT(take.totalBeats, toPulses(sample.timeline).totalSec);
        expectPlayable(*groove, sample, take);
      }
    }
  }
}

TEST(GrooveCorpus, TheCorpusHoldsNoChordBars) {
  // The no-chord rule above is met on real bars, not only on made-up ones.
  std::size_t silent = 0;
  for (const auto& [meter, list] : samplesByMeter()) {
    for (const Sample& s : list) silent += hasSilentBar(s.timeline) ? 1 : 0;
  }
  EXPECT_GT(silent, 0u);
}

TEST(GrooveCorpus, AGrooveOverAMeterItLacksPlaysOnlyItsEnding) {
  const Sample& waltz = samplesByMeter().at("3/4").front();
  const double length = toPulses(waltz.timeline).totalSec;
  for (const char* id : {"ballad-swing-pattern", "calypso", "funk"}) {
    SCOPED_TRACE(id);
    const Take take = PatternArranger(*patternStyle(id), VoicingProfile::KEYS(), true)
                          .arrange(waltz.timeline, sampleSetup(waltz.chart, 5));
    ASSERT_FALSE(take.notes.empty());
    for (const Note& n : take.notes) EXPECT_GE(n.startBeat, length);
  }
}

// Every distinct chart of the corpus, one chorus, that holds a bar in a meter other
// than its own: the charts in which a groove can meet a meter it has no pattern for.
const std::vector<Sample>& mixedMeterCharts() {
  static const auto charts = [] {
    std::vector<Sample> out;
    std::set<std::string> seen;
    for (const pindrake::testing::CorpusFile& f : pindrake::testing::corpusFiles()) {
      std::vector<IRealChart> parsed;
      try {
        parsed = IReal::parse(f.text);
      } catch (const ChartNotFound&) {
        continue;  // a page without a chart
      }
      for (IRealChart& c : parsed) {
        if (!seen.insert(c.url).second) continue;
        PlaybackTimeline t = expandForm(c.cells, 1, c.meta.timeSignature).withBarLength(c.meta.barLength());
        const TimeSignature meter = c.meta.timeSignature;
        if (std::all_of(t.bars.begin(), t.bars.end(),
                        [meter](const TimelineBar& b) { return b.timeSignature() == meter; })) {
          continue;
        }
        out.push_back(Sample{std::move(c), std::move(t)});
      }
    }
    return out;
  }();
  return charts;
}

bool playsMeter(const PatternStyle& groove, TimeSignature meter) {
  return std::any_of(groove.patterns.begin(), groove.patterns.end(),
                     [meter](const StylePattern& p) { return p.meter == meter; });
}

// The parts the groove's pattern of `meter` plays in its main part set.
std::set<Part> mainParts(const PatternStyle& groove, TimeSignature meter) {
  const PartSet& set = std::find_if(groove.patterns.begin(), groove.patterns.end(),
                                    [meter](const StylePattern& p) { return p.meter == meter; })
                           ->sections.main;
  std::set<Part> parts;
  if (!set.drums.empty() || !set.perc.empty()) parts.insert(Part::DRUMS);
  if (!set.bass.empty()) parts.insert(Part::BASS);
  if (!set.harmony.empty() || !set.harmony2.empty() || groove.chain.figures) parts.insert(Part::PIANO);
  return parts;
}

TEST(GrooveCorpus, EveryPlayedBarHoldsEveryPartOfTheGroove) {
  // A played bar: one with a chord sounding from its downbeat that is not a no-chord
  // bar. Bars in the groove's own meters and bars in meters it lacks alike.
  std::size_t oddBars = 0;
  for (const Sample& sample : mixedMeterCharts()) {
    const TimeSignature meter = sample.chart.meta.timeSignature;
    const std::vector<std::pair<double, double>> bars = pulseBars(sample.timeline);
    for (const PatternStyle* groove : PATTERN_STYLES()) {
      if (!playsMeter(*groove, meter)) continue;
      SCOPED_TRACE(groove->id + " over " + sample.chart.meta.title);
      const Take take = PatternArranger(*groove, VoicingProfile::KEYS(), false)
                            .arrange(sample.timeline, sampleSetup(sample.chart, 13));
      const std::set<Part> wanted = mainParts(*groove, meter);
      std::size_t note = 0;  // the notes are sorted: the first of each bar comes next
      bool sounding = false;
      for (std::size_t b = 0; b < bars.size(); ++b) {
        const TimelineBar& bar = sample.timeline.bars[b];
        bool fromDownbeat = sounding;
        for (const TimelineEvent& e : bar.events()) {
          if (soundingChord(e) == nullptr) continue;
          sounding = true;
          fromDownbeat |= e.beatInBar() < 1e-9;
        }
        const double end = bars[b].first + bars[b].second;
        std::set<Part> parts;
        for (; note < take.notes.size() && take.notes[note].startBeat < end; ++note) {
          parts.insert(take.notes[note].part);
        }
        if (!fromDownbeat || PatternRuntime::isSilentBar(bar)) continue;
        const bool odd = !playsMeter(*groove, bar.timeSignature());
        oddBars += odd ? 1 : 0;
        EXPECT_EQ(parts, wanted) << "bar " << b << " in " << bar.timeSignature().toString()
                                 << (odd ? ", a meter the groove lacks" : "");
      }
    }
  }
  EXPECT_GT(oddBars, 1000u);  // the corpus holds such bars, and they were checked
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
