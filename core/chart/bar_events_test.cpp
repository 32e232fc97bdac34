/*
 * Checks how barEvents shares a chart bar's beats among the chords in its cells, and what it hands
 * on to the next bar. The cells helper builds a bar from tokens, eventsOf groups it and runs
 * barEvents, and spans reduces the events to start and length. One bar serves as both arguments
 * there; the repeat test passes two different bars. What is sounding goes in as a parameter and
 * comes back in the result, so a test can chain bars by hand.
 */
#include "core/chart/bar_events.h"

#include <gtest/gtest.h>

#include "core/chart/ireal.h"

namespace pindrake::core {
namespace {

// A chart bar of the given chord tokens (empty text = empty cell); its last cell
// closes with a barline, as in a real chart, so that no empty cell is dropped.
std::vector<IRealCell> cells(std::initializer_list<const char*> tokens) {
  std::vector<IRealCell> out;
  for (const char* t : tokens) {
    IRealCell c;
    if (*t) {
      c.setChord(t);
      c.setParsed(IReal::parseChord(t));
    }
    out.push_back(c);
  }
  // Needs at least one token: back() on an empty vector is undefined.
  out.back().setBars(")");
  return out;
}

struct Span {
  double start;
  double length;
  bool operator==(const Span&) const = default;
};

std::vector<Span> spans(const std::vector<EventDraft>& events) {
  std::vector<Span> out;
  for (const auto& e : events) out.push_back({e.beatInBar, e.durationBeats});
  return out;
}

BarEvents eventsOf(const std::vector<IRealCell>& bar, TimeSignature meter = {4, 4},
                   const Sounding& sounding = {}) {
  const auto bars = groupBars(bar);
  return barEvents(bars.at(0), bars.at(0), meter, sounding);
}

TEST(SlotStarts, WholeBeatsThenFractions) {
  EXPECT_EQ(slotStarts(4, 4), (std::vector<double>{0, 1, 2, 3}));
  // Three slots do not divide four beats evenly, so the first takes two beats and the others one.
  EXPECT_EQ(slotStarts(4, 3), (std::vector<double>{0, 2, 3}));
  EXPECT_EQ(slotStarts(4, 2), (std::vector<double>{0, 2}));
  EXPECT_EQ(slotStarts(2, 4), (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_TRUE(slotStarts(4, 0).empty());
}

TEST(BarEvents, SpreadsChordsOverTheBar) {
  struct Case {
    const char* name;
    std::vector<IRealCell> bar;
    TimeSignature meter;
    std::vector<Span> expected;
  };
  // With five cells, the fourth would fall at 3/5 of the bar, beat 2.4, but is expected on beat 2.
  // A leading blank cell does not delay the first chord, which still starts at 0.
  const Case cases[] = {
      {"side by side", cells({"C", "D", "", ""}), {4, 4}, {{0, 2}, {2, 2}}},
      {"blank between", cells({"C", "", "D", ""}), {4, 4}, {{0, 2}, {2, 2}}},
      {"only in the second cell", cells({"", "C", "", ""}), {4, 4}, {{0, 4}}},
      {"five cells snap", cells({"C", "", "", "D", ""}), {4, 4}, {{0, 2}, {2, 2}}},
      {"four in 3/4", cells({"C", "D", "E", "F"}), {3, 4},
       {{0, 0.75}, {0.75, 0.75}, {1.5, 0.75}, {2.25, 0.75}}},
      {"slashes hold", cells({"C", "p", "p", "p"}), {4, 4}, {{0, 4}}},
      {"chord slash chord slash", cells({"C", "p", "D", "p"}), {4, 4}, {{0, 2}, {2, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spans(eventsOf(c.bar, c.meter).events), c.expected);
  }
}

TEST(BarEvents, EmptyBarHoldsTheSoundingChord) {
  const Chord c7{"C", "C7", std::nullopt};
  auto held = eventsOf(cells({"", ""}), {4, 4}, Sounding{c7, std::nullopt, false});
  ASSERT_EQ(held.events.size(), 1u);
  EXPECT_EQ(held.events[0].chord, c7);
  EXPECT_TRUE(held.events[0].carried);
  EXPECT_EQ(held.events[0].durationBeats, 4);
  // With nothing sounding the bar still yields one event, just without a chord.
  auto nothing = eventsOf(cells({""}));
  ASSERT_EQ(nothing.events.size(), 1u);
  EXPECT_FALSE(nothing.events[0].chord);
}

TEST(BarEvents, NoChordStretchesCarryOn) {
  auto after = eventsOf(cells({"C7", "n"}));
  ASSERT_EQ(after.events.size(), 2u);
  EXPECT_TRUE(after.events[1].noChord);
  EXPECT_FALSE(after.events[1].chord);
  EXPECT_TRUE(after.sounding.noChord);
  // The empty bar knows of the no-chord stretch only through the sounding state passed in here.
  auto next = eventsOf(cells({""}), {4, 4}, after.sounding);
  EXPECT_TRUE(next.events[0].noChord);
  EXPECT_TRUE(next.events[0].carried);
}

TEST(BarEvents, BassChangeOfTheHeldChord) {
  auto bar = eventsOf(cells({"C7", "W/F"}));
  ASSERT_EQ(bar.events.size(), 2u);
  // Root and symbol stay those of the held C7; only the bass is replaced, so the event still
  // counts as carried.
  EXPECT_EQ(bar.events[1].chord, (Chord{"C", "C7", "F"}));
  EXPECT_TRUE(bar.events[1].carried);
  EXPECT_EQ(bar.sounding.chord, (Chord{"C", "C7", "F"}));
  // No chord is held here, so there is nothing to put the new bass under.
  auto alone = eventsOf(cells({"W/F"}));
  ASSERT_EQ(alone.events.size(), 1u);
  EXPECT_FALSE(alone.events[0].chord);
}

TEST(BarEvents, RepeatedBarShowsSourceSlotsOnItsOwnCells) {
  std::vector<IRealCell> chart = cells({"C", "D", "E", "F", "x", ""});
  // These two barlines split the six cells into a four-cell source bar and a two-cell repeat bar.
  chart[3].setBars(")");
  chart[4].setBars("(");
  const auto bars = groupBars(chart);
  ASSERT_EQ(bars.size(), 2u);
  const auto ev = barEvents(bars[0], bars[1], {4, 4}, Sounding{});
  ASSERT_EQ(ev.events.size(), 4u);
  // Source slots 0 to 3 map onto cells 4 and 5; slots past the bar's last cell stay on it.
  const int32_t expectedCells[] = {4, 5, 5, 5};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ev.events[i].cellIndex, expectedCells[i]);
    EXPECT_TRUE(ev.events[i].carried);
  }
}

}  // namespace
}  // namespace pindrake::core
