/*
 * Checks the conversion from beats to pulses and the lookup of events by pulse. Most conversion
 * tests build small drafts with the helpers below, turn them into a timeline and compare the
 * pulses exactly; two others expand chart text instead. The lookup tests skip the conversion and
 * build timed events by hand, so that they control starts and chord references directly.
 */
#include "core/play/timed_timeline.h"

#include <gtest/gtest.h>

#include "core/chart/ireal.h"

namespace pindrake::core::play {
namespace {

// The root stays "C" whatever symbol is passed, even "F7"; the conversion copies events without
// looking at their chords.
EventDraft event(double beat, double duration, const char* chord = "C7") {
  return EventDraft{0,     beat,         duration, Chord{"C", chord, std::nullopt},
                    chord, std::nullopt, false,    false};
}

// The length is given apart from the meter, so a test can make a bar longer or shorter than its
// time signature says.
BarDraft bar(TimeSignature meter, int32_t lengthBeats, std::vector<EventDraft> events) {
  return BarDraft{
      0,     0,    0, meter, 0.0, lengthBeats, std::move(events), std::nullopt, std::nullopt,
      false, false};
}

// The total here is in beats. toPulses does not read it and sums the converted bars instead.
PlaybackTimeline timeline(std::vector<BarDraft> bars) {
  double total = 0;
  for (const auto& b : bars) total += b.lengthBeats;
  return PlaybackTimeline::of(bars, total, 1, {});
}

TEST(Pulses, BarLengthsFollowThePulseRule) {
  struct Case {
    TimeSignature meter;
    double pulses;
  };
  // Each value is beats times pulses per beat: 15/8 is compound and gives 15 / 3 = 5, 3/8 falls
  // below the compound limit and gives 3 * 0.5 = 1.5, and 7/16 gives 7 * 0.25 = 1.75.
  const Case cases[] = {
      {{4, 4}, 4.0}, {{3, 4}, 3.0}, {{2, 4}, 2.0}, {{2, 2}, 4.0},  {{3, 2}, 6.0},   {{6, 4}, 6.0},
      {{5, 4}, 5.0}, {{6, 8}, 2.0}, {{9, 8}, 3.0}, {{12, 8}, 4.0}, {{15, 8}, 5.0},  {{3, 8}, 1.5},
      {{5, 8}, 2.5}, {{7, 8}, 3.5}, {{4, 8}, 2.0}, {{1, 4}, 1.0},  {{7, 16}, 1.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter.toString());
    const TimedTimeline t = toPulses(timeline({bar(c.meter, c.meter.beats, {})}));
    ASSERT_EQ(t.bars.size(), 1u);
    EXPECT_EQ(t.bars[0].first, 0.0);
    // Exact comparison works even for thirds, because the product with 1.0 / 3.0 rounds back to
    // the whole number in these cases.
    EXPECT_EQ(t.bars[0].second, c.pulses);
    EXPECT_EQ(t.totalSec, c.pulses);
  }
}

TEST(Pulses, EventsAreMeasuredWithTheirBarsMeter) {
  const TimedTimeline t = toPulses(timeline({
      bar({6, 8}, 6, {event(0, 3), event(3, 3)}),  // compound: a beat is a third of a pulse
      bar({2, 2}, 2, {event(0, 1), event(1, 1)}),  // a half note is two pulses
      bar({3, 8}, 3, {event(0, 3)}),               // simple: an eighth is half a pulse
      bar({5, 8}, 5, {event(2, 3)}),
  }));
  ASSERT_EQ(t.bars.size(), 4u);
  EXPECT_EQ(t.bars[0], std::pair(0.0, 2.0));
  EXPECT_EQ(t.bars[1], std::pair(2.0, 4.0));
  EXPECT_EQ(t.bars[2], std::pair(6.0, 1.5));
  EXPECT_EQ(t.bars[3], std::pair(7.5, 2.5));
  EXPECT_EQ(t.totalSec, 10.0);

  ASSERT_EQ(t.events.size(), 6u);
  // The last event shows the whole sum: its 5/8 bar starts at 7.5, so beat 2 falls at 7.5 + 2 *
  // 0.5 = 8.5, and 3 beats last 1.5.
  const double starts[] = {0.0, 1.0, 2.0, 4.0, 6.0, 8.5};
  const double lengths[] = {1.0, 1.0, 2.0, 2.0, 1.5, 1.5};
  const int32_t barIndex[] = {0, 0, 1, 1, 2, 3};
  for (std::size_t i = 0; i < t.events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.events[i].startSec, starts[i]);
    EXPECT_EQ(t.events[i].durationSec, lengths[i]);
    EXPECT_EQ(t.events[i].barIndex, barIndex[i]);
  }
}

TEST(Pulses, BarsWithoutEventsStillCountAndEventsKeepTheirBarIndex) {
  const TimedTimeline t = toPulses(timeline({
      bar({4, 4}, 4, {}),
      bar({4, 4}, 4, {}),
      bar({4, 4}, 4, {event(2, 2, "F7")}),
  }));
  ASSERT_EQ(t.bars.size(), 3u);
  EXPECT_EQ(t.bars[2], std::pair(8.0, 4.0));
  ASSERT_EQ(t.events.size(), 1u);
  // The index counts bars, not events: the only event is at position 0 in the list but belongs to
  // bar 2, which the two empty bars push to pulse 8.
  EXPECT_EQ(t.events[0].barIndex, 2);
  EXPECT_EQ(t.events[0].startSec, 10.0);
  // The embedded event keeps its own beat values; only the fields around it are in pulses.
  EXPECT_EQ(draftOf(t.events[0].event), event(2, 2, "F7"));
}

TEST(Pulses, BarStartsAreRunningSumsNotTheTimelinesStartBeats) {
  std::vector<BarDraft> bars = {bar({6, 8}, 6, {}), bar({4, 4}, 4, {})};
  bars[0].startBeat = 100;  // notated beats; never read
  // Six is where the second bar starts in eighths; in pulses the 6/8 bar before it lasts 2.
  bars[1].startBeat = 6;
  const TimedTimeline t = toPulses(timeline(bars));
  EXPECT_EQ(t.bars[0].first, 0.0);
  EXPECT_EQ(t.bars[1].first, 2.0);
}

TEST(Pulses, ScaledBarsUseTheirLengthInBeats) {
  // A bar played at twice its written length holds twice the meter's beats.
  const TimedTimeline t = toPulses(timeline({bar({4, 4}, 8, {event(4, 4)}), bar({6, 8}, 3, {})}));
  // Eight quarter beats give 8 pulses, and three eighths of a 6/8 bar give 3 / 3 = 1 in the next
  // bar.
  EXPECT_EQ(t.bars[0], std::pair(0.0, 8.0));
  EXPECT_EQ(t.events[0].startSec, 4.0);
  EXPECT_EQ(t.bars[1], std::pair(8.0, 1.0));
}

TEST(Pulses, EmptyTimelineGivesNothing) {
  const TimedTimeline t = toPulses(PlaybackTimeline{{}, 0.0, 1, {}, nullptr});
  EXPECT_TRUE(t.bars.empty());
  EXPECT_TRUE(t.events.empty());
  EXPECT_EQ(t.totalSec, 0.0);
}

TEST(Pulses, ExpandedChartInSixEight) {
  // Two bars of 6/8 and a bar of 4/4, one chorus.
  const auto cells = IReal::parseCells("[T68C   |F   |T44G7   Z");
  const PlaybackTimeline tl = expandForm(cells, 1, TimeSignature::DEFAULT);
  const TimedTimeline t = toPulses(tl);
  ASSERT_EQ(t.bars.size(), 3u);
  EXPECT_EQ(t.bars[1], std::pair(2.0, 2.0));
  EXPECT_EQ(t.bars[2], std::pair(4.0, 4.0));
  EXPECT_EQ(t.totalSec, 8.0);
  ASSERT_FALSE(t.events.empty());
  EXPECT_EQ(t.events.back().barIndex, 2);
  // The last chord opens the 4/4 bar, after two 6/8 bars of 2 pulses each.
  EXPECT_EQ(t.events.back().startSec, 4.0);
}

TEST(Pulses, PulsesPerBeat) {
  EXPECT_EQ(pulsesPerBeat({6, 8}), 1.0 / 3.0);
  EXPECT_EQ(pulsesPerBeat({3, 8}), 0.5);
  EXPECT_EQ(pulsesPerBeat({4, 4}), 1.0);
  EXPECT_EQ(pulsesPerBeat({2, 2}), 2.0);
}

TEST(EventAt, LastEventStartingWithinTolerance) {
  // The events hold pointers to the chord references, so those locals must outlive the list.
  auto event = [](double start, const ChordRefs* chords, bool noChord = false) {
    return TimedEvent{start, 1.0, 0, TimelineEvent{0, start, 1.0, chords, false, noChord}};
  };
  const Chord c{"C", "C7", std::nullopt};
  const ChordRefs withC{&c, nullptr, nullptr};
  const std::vector<TimedEvent> events = {event(1.0, &withC), event(2.0, &ChordRefs::NONE, true),
                                          event(3.0, &ChordRefs::NONE)};
  EXPECT_EQ(eventAt(events, 0.5), nullptr);
  // 5e-7 early is inside the 1e-6 tolerance, so the event already counts as started.
  EXPECT_EQ(eventAt(events, 1.0 - 5e-7), &events[0]);
  EXPECT_EQ(eventAt(events, 1.9), &events[0]);
  EXPECT_EQ(eventAt(events, 2.0), &events[1]);
  // Far past the last event's end, the lookup still returns it.
  EXPECT_EQ(eventAt(events, 99.0), &events[2]);
  EXPECT_EQ(eventAt({}, 1.0), nullptr);
  EXPECT_EQ(*chordAt(events, 1.5), c);
  // The two null results differ in cause: the event at 2 is flagged as no-chord, while the one at
  // 3 is not flagged but holds no chord.
  EXPECT_EQ(chordAt(events, 2.5), nullptr);
  EXPECT_EQ(chordAt(events, 3.5), nullptr);
}

TEST(EventAt, TheLastOfEqualStartsSounds) {
  const Chord chords[] = {{"C", "C", std::nullopt},   {"C", "C7", std::nullopt},
                          {"C", "C6", std::nullopt},  {"C", "C^7", std::nullopt},
                          {"C", "C-", std::nullopt}};
  const ChordRefs refs[] = {{&chords[0]}, {&chords[1]}, {&chords[2]}, {&chords[3]}, {&chords[4]}};
  auto event = [](double start, const ChordRefs& refsOfChord) {
    return TimedEvent{start, 0.0, 0, TimelineEvent{0, start, 0.0, &refsOfChord, false, false}};
  };
  const std::vector<TimedEvent> events = {event(0, refs[0]), event(1, refs[1]), event(1, refs[2]),
                                          event(1, refs[3]), event(2, refs[4])};
  // Three events start at 1; the search must land on the last of them, index 3, also when t is
  // slightly early.
  EXPECT_EQ(eventAt(events, 1.0), &events[3]);
  EXPECT_EQ(eventAt(events, 0.9999995), &events[3]);
  EXPECT_EQ(eventAt(events, 0.99), &events[0]);
  EXPECT_EQ(eventAt(events, 2.0), &events[4]);
}

TEST(Pulses, BarsAloneMatchTheFullConversion) {
  // The closing 0/4 bar has no beats, so a bar of zero length must still get its pair.
  const PlaybackTimeline t = timeline({bar({6, 8}, 6, {event(0, 3)}), bar({5, 4}, 5, {}),
                                       bar({7, 8}, 7, {event(0, 7)}), bar({0, 4}, 0, {})});
  EXPECT_EQ(pulseBars(t), toPulses(t).bars);
  EXPECT_TRUE(pulseBars(timeline({})).empty());
}

TEST(Pulses, EventsKeepTheirChordsWhenTheTimelineIsGone) {
  // The expanded timeline is a temporary destroyed at the end of this statement. The chord reads
  // below work only because the result shares ownership of the store.
  const TimedTimeline t = toPulses(expandForm(IReal::parseCells("C7 |F7(Bb7) |"), 1, {4, 4}));
  ASSERT_EQ(t.events.size(), 2u);
  ASSERT_NE(t.events[1].event.chord(), nullptr);
  EXPECT_EQ(t.events[1].event.chord()->symbol, "F7");
  EXPECT_EQ(*t.events[1].event.rawToken(), "F7(Bb7)");
  EXPECT_EQ(t.events[1].event.alternate()->symbol, "Bb7");
  EXPECT_EQ(*chordAt(t.events, 0.5), (Chord{"C", "C7", std::nullopt}));
}

}  // namespace
}  // namespace pindrake::core::play
