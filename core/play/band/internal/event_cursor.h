// eventAt and chordAt (timed_timeline.h) for a run of lookups at nearby times, as a
// comp makes them bar by bar: each lookup steps from where the last one ended, so it
// reads the few events next to it instead of bisecting all the take's events (large
// records, far apart in memory). Same answers as eventAt and chordAt.
//
//   EventCursor cursor(pulses.events);
//   if (const Chord* c = cursor.chordAt(barStart + 2)) ...
#pragma once

#include <cstddef>
#include <vector>

#include "core/chart/model.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band::internal {

class EventCursor {
 public:
  // `events` in time order, as eventAt requires; they must outlive the cursor.
  explicit EventCursor(const std::vector<TimedEvent>& events) : events_(&events) {}

  const TimedEvent* eventAt(double t) {
    const std::vector<TimedEvent>& e = *events_;
    const double x = t + 1e-6;
    while (next_ < e.size() && !(x < e[next_].startSec)) ++next_;
    while (next_ > 0 && x < e[next_ - 1].startSec) --next_;
    return next_ == 0 ? nullptr : &e[next_ - 1];
  }

  const Chord* chordAt(double t) {
    const TimedEvent* e = eventAt(t);
    return e == nullptr ? nullptr : soundingChord(e->event);
  }

 private:
  const std::vector<TimedEvent>* events_;
  std::size_t next_ = 0;  // the first event starting after the last time looked up
};

}  // namespace pindrake::core::play::band::internal
