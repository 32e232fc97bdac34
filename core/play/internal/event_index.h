// The comps' event lookup by pulse, answering exactly what `eventAt` answers but by
// binary search, so a comp that looks up every slot of a long take stays linear.
//
//   const EventIndex index(pulses.events);
//   if (const Chord* c = index.chordAt(bar.first + 2.0)) voice(*c);
#pragma once

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "core/play/timed_timeline.h"

namespace pindrake::core::play::internal {

class EventIndex {
 public:
  // Indexes `events`, which must outlive the index.
  explicit EventIndex(const std::vector<TimedEvent>& events) : events_(&events) {
    reach_.reserve(events.size());
    double reach = -std::numeric_limits<double>::infinity();
    for (const TimedEvent& e : events) {
      reach = std::max(reach, e.startSec);
      reach_.push_back(reach);
    }
  }

  // The event eventAt(events, t) gives. eventAt stops at the first event that starts
  // after t + 1e-6, which is the first place where the running maximum of the starts
  // passes that bound, so the search over the maxima finds the same event.
  const TimedEvent* at(double t) const {
    const auto first_later = std::upper_bound(reach_.begin(), reach_.end(), t + 1e-6);
    if (first_later == reach_.begin()) return nullptr;
    return &(*events_)[static_cast<std::size_t>(first_later - reach_.begin()) - 1];
  }

  // The chord chordAt(events, t) gives.
  const Chord* chordAt(double t) const {
    const TimedEvent* e = at(t);
    if (e == nullptr || e->event.noChord || !e->event.chord) return nullptr;
    return &*e->event.chord;
  }

 private:
  const std::vector<TimedEvent>* events_;
  std::vector<double> reach_;  // running maximum of the event starts
};

// The events of each bar of `pulses`, in time order, one span per bar. toPulses
// lists the events bar by bar, so each bar's events are one run of the list.
inline std::vector<std::span<const TimedEvent>> eventsByBar(const TimedTimeline& pulses) {
  std::vector<std::span<const TimedEvent>> out(pulses.bars.size());
  std::size_t i = 0;
  while (i < pulses.events.size()) {
    std::size_t j = i;
    const int32_t bar = pulses.events[i].barIndex;
    while (j < pulses.events.size() && pulses.events[j].barIndex == bar) ++j;
    if (bar >= 0 && static_cast<std::size_t>(bar) < out.size()) {
      out[static_cast<std::size_t>(bar)] = std::span(pulses.events).subspan(i, j - i);
    }
    i = j;
  }
  return out;
}

}  // namespace pindrake::core::play::internal
