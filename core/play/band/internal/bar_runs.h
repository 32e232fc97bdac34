// The events of each bar of a pulse timeline, as one run of its event list per bar.
//
//   const auto byBar = eventsByBar(pulses);
//   for (const TimedEvent& e : byBar[i]) strike(e);
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band::internal {

// One span per bar of `pulses`, its events in time order. toPulses lists the events
// bar by bar, so each bar's events are one run of the list.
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

}  // namespace pindrake::core::play::band::internal
