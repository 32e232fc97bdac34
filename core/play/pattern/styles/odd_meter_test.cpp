// Every groove plays through a bar in a meter it has no pattern for: such a bar plays
// the pattern of the chart's own meter, cut to the bar or continued from its start,
// with the bar's own chords, and the bars around it play as they would without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/chart/ireal.h"
#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/timed_timeline.h"
#include "testing/arrange_fixtures.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using play::testing::barOf;
using play::testing::chordEvent;
using play::testing::timelineOfBars;
using testing::partsIn;

bool hasMeter(const PatternStyle& groove, TimeSignature meter) {
  return std::any_of(groove.patterns.begin(), groove.patterns.end(),
                     [meter](const StylePattern& p) { return p.meter == meter; });
}

// The first meter of `beats` over the unit of `main` that the groove has no pattern for.
TimeSignature lacking(const PatternStyle& groove, TimeSignature main,
                      std::initializer_list<int32_t> beats) {
  for (const int32_t b : beats) {
    const TimeSignature m{b, main.unit};
    if (!hasMeter(groove, m)) return m;
  }
  ADD_FAILURE() << groove.id << " has every meter tried";
  return main;
}

BarDraft chordBar(TimeSignature meter, const char* chord) {
  return barOf(meter, meter.beats, {chordEvent(0, meter.beats, chord)});
}

// The groove's main meter with a short bar third and a long bar fifth, both in meters
// the groove lacks; `shortBar` replaces the short one when given.
PlaybackTimeline chartOf(TimeSignature main, BarDraft shortBar, TimeSignature longMeter) {
  return timelineOfBars({chordBar(main, "C7"), chordBar(main, "F7"), std::move(shortBar),
                         chordBar(main, "G7"), chordBar(longMeter, "C7"), chordBar(main, "A-7")});
}

ArrangeSetup setupIn(TimeSignature meter) {
  ArrangeSetup setup{"Odd bars", "Test", 120, meter, Transposition{2, false}, 77, "C"};
  return setup;
}

Take arrange(const PatternStyle& groove, const PlaybackTimeline& timeline, TimeSignature meter) {
  return PatternArranger(groove, VoicingProfile::KEYS(), true).arrange(timeline, setupIn(meter));
}

// The parts the groove's pattern of `meter` plays in its main part set.
std::set<Part> partsOf(const PatternStyle& groove, TimeSignature meter) {
  const auto p = std::find_if(groove.patterns.begin(), groove.patterns.end(),
                              [meter](const StylePattern& s) { return s.meter == meter; });
  std::set<Part> parts;
  const PartSet& set = p->sections.main;
  if (!set.drums.empty() || !set.perc.empty()) parts.insert(Part::DRUMS);
  if (!set.bass.empty()) parts.insert(Part::BASS);
  if (!set.harmony.empty() || !set.harmony2.empty() || groove.chain.figures) parts.insert(Part::PIANO);
  return parts;
}

std::vector<Note> drumsIn(const std::vector<Note>& notes, double from, double to) {
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (n.part == Part::DRUMS && n.startBeat >= from && n.startBeat < to) out.push_back(n);
  }
  return out;
}

// The notes outside bars `a` and `b` of the timeline.
std::vector<Note> outside(const std::vector<Note>& notes, const PlaybackTimeline& timeline,
                          std::size_t a, std::size_t b) {
  const std::vector<std::pair<double, double>> bars = pulseBars(timeline);
  const auto in = [&](const Note& n, std::size_t i) {
    return n.startBeat >= bars[i].first && n.startBeat < bars[i].first + bars[i].second;
  };
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (!in(n, a) && !in(n, b)) out.push_back(n);
  }
  return out;
}

TEST(OddMeterBars, EveryGroovePlaysThroughAShortAndALongBar) {
  // A meter no groove plays: the chart's meter then has no pattern either, and a bar
  // without a pattern of its own stays silent, as every bar did before this rule.
  const TimeSignature none{7, 16};
  for (const PatternStyle* groove : PATTERN_STYLES()) {
    const TimeSignature main = groove->patterns.front().meter;
    // Whole pulses: dotted quarters in a compound meter, quarters in the others.
    const int32_t pulse = isCompound(main) ? 3 : 1;
    const TimeSignature shortMeter = lacking(*groove, main, {main.beats / 2, main.beats - pulse});
    const TimeSignature longMeter = lacking(*groove, main, {main.beats + pulse, main.beats + 2 * pulse});
    SCOPED_TRACE(groove->id + " in " + main.toString() + " with " + shortMeter.toString() +
                 " and " + longMeter.toString());
    const PlaybackTimeline timeline = chartOf(main, chordBar(shortMeter, "D7"), longMeter);
    const Take take = arrange(*groove, timeline, main);
    play::testing::expectWellFormed(take.notes, take.totalBeats);
    const std::vector<std::pair<double, double>> bars = pulseBars(timeline);

    // Every bar holds every part the groove plays in its own meter.
    for (std::size_t b = 0; b < bars.size(); ++b) {
      SCOPED_TRACE("bar " + std::to_string(b));
      EXPECT_EQ(partsIn(take.notes, bars[b].first, bars[b].first + bars[b].second),
                partsOf(*groove, main));
    }

    // The other bars play as they do when the odd bars are silent.
    const Take silent = arrange(*groove, timeline, none);
    EXPECT_TRUE(partsIn(silent.notes, bars[2].first, bars[2].first + bars[2].second).empty());
    EXPECT_EQ(outside(take.notes, timeline, 2, 4), outside(silent.notes, timeline, 2, 4));

    // The short bar's drums are the first beats of a whole bar's, with the same chord.
    const Take whole = arrange(*groove, chartOf(main, chordBar(main, "D7"), longMeter), main);
    const auto [start, length] = bars[2];
    EXPECT_EQ(drumsIn(take.notes, start, start + length), drumsIn(whole.notes, start, start + length));
  }
}

TEST(OddMeterBars, ASixEightBarInFourFourPlaysAsATwoFourBar) {
  // Both last two pulses, so they are played as two beats of the 4/4 pattern, the
  // second chord a pulse in.
  const BarDraft sixEight = barOf({6, 8}, 6, {chordEvent(0, 3, "D7"), chordEvent(3, 3, "Ab7")});
  const BarDraft twoFour = barOf({2, 4}, 2, {chordEvent(0, 1, "D7"), chordEvent(1, 1, "Ab7")});
  for (const char* id : {"rock", "bossa-pattern", "funk", "ballad-swing-pattern", "samba"}) {
    SCOPED_TRACE(id);
    const PatternStyle& groove = *patternStyle(id);
    const Take a = arrange(groove, chartOf({4, 4}, sixEight, {5, 4}), {4, 4});
    const Take b = arrange(groove, chartOf({4, 4}, twoFour, {5, 4}), {4, 4});
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_FALSE(drumsIn(a.notes, 8, 10).empty());
  }
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
