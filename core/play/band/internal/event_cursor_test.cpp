/*
 * Holds EventCursor to the answers of the bisecting eventAt and chordAt, comparing the returned
 * pointers, so that both must land on the very same object. One test walks a cursor through 400
 * random times per chart timeline, many of them derived from the time before; the other covers an
 * empty list and extreme times.
 */
#include "core/play/band/internal/event_cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/random.h"
#include "testing/corpus.h"

namespace pindrake::core::play::band::internal {
namespace {

// The events of real charts in pulses, two choruses each.
std::vector<TimedTimeline> corpusTimelines() {
  std::vector<TimedTimeline> out;
  for (const IRealChart& chart : IReal::parse(pindrake::testing::corpusFile("blues-50.txt").text)) {
    out.push_back(toPulses(expandForm(chart.cells, 2, chart.meta.timeSignature)
                               .withBarLength(chart.meta.barLength())));
  }
  return out;
}

// A lookup time: near the last one, at an event's start give or take the lookup's
// 1e-6, anywhere in the take, or outside it.
double nextTime(Random& r, const TimedTimeline& t, double last) {
  switch (r.nextInt(6)) {
    case 0:
    // Two cases of six, so a third of the lookups: a shift of -0.9 to 2.1 pulses, mostly forward.
    case 1: return last + (r.nextDouble() - 0.3) * 3.0;
    case 2: {
      if (t.events.empty()) return last;
      const double start = t.events[r.nextInt(static_cast<int32_t>(t.events.size()))].startSec;
      const double nudges[] = {-2e-6, -1e-6, 0.0, 1e-6, 2e-6};
      return start + nudges[r.nextInt(5)];
    }
    case 3: return r.nextDouble() * (t.totalSec + 2.0) - 1.0;
    case 4: return last + 0.5;
    default: return r.nextBoolean() ? -5.0 : t.totalSec + 5.0;
  }
}

TEST(EventCursor, SameAnswersAsTheBisection) {
  const std::vector<TimedTimeline> timelines = corpusTimelines();
  // Without this, an empty or shrunken corpus would let the loop pass with little or nothing
  // compared.
  ASSERT_GT(timelines.size(), 40u);
  Random r(5);
  for (const TimedTimeline& t : timelines) {
    EventCursor cursor(t.events);
    double time = 0.0;
    for (int32_t i = 0; i < 400; ++i) {
      time = nextTime(r, t, time);
      ASSERT_EQ(cursor.eventAt(time), eventAt(t.events, time)) << time;
      ASSERT_EQ(cursor.chordAt(time), chordAt(t.events, time)) << time;
    }
  }
}

TEST(EventCursor, EmptyListsAndOddTimes) {
  const std::vector<TimedEvent> none;
  EventCursor empty(none);
  EXPECT_EQ(empty.eventAt(0.0), nullptr);
  EXPECT_EQ(empty.chordAt(3.0), nullptr);

  const TimedTimeline t = corpusTimelines().front();
  EventCursor cursor(t.events);
  // NaN makes each `<` false, so the cursor runs to the last event; 1e300 keeps it there and
  // -1e300 then makes it step back through the entire list.
  for (double time : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 0.0,
                      std::numeric_limits<double>::infinity(), t.totalSec, -1e-6}) {
    EXPECT_EQ(cursor.eventAt(time), eventAt(t.events, time)) << time;
  }
}

}  // namespace
}  // namespace pindrake::core::play::band::internal
