/*
 * Converts a playback timeline from notated beats to pulses and finds what sounds at a given
 * pulse. pulseBars lays the bars end to end, toPulses places each event from its bar's start, and
 * eventAt and chordAt search the resulting list, which must be ordered by start.
 */
#include "core/play/timed_timeline.h"

#include <algorithm>

#include "core/chart/record_text.h"

namespace pindrake::core::play {

std::string TimedEvent::toString() const {
  return RecordText("TimedEvent")
      .field("startSec", startSec)
      .field("durationSec", durationSec)
      .field("barIndex", barIndex)
      .field("event", event)
      .str();
}

std::string TimedTimeline::toString() const {
  std::string bar_list = "[";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (i) bar_list.append(", ");
    bar_list.push_back('(');
    appendText(bar_list, bars[i].first);
    bar_list.append(", ");
    appendText(bar_list, bars[i].second);
    bar_list.push_back(')');
  }
  bar_list.push_back(']');
  return RecordText("TimedTimeline")
      .field("bars", std::string_view(bar_list))
      .field("events", events)
      .field("totalSec", totalSec)
      .str();
}

std::ostream& operator<<(std::ostream& os, const TimedEvent& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const TimedTimeline& v) { return os << v.toString(); }

// The floating-point 4.0 matters: an eighth in 7/8 is 4.0 / 8 = 0.5, where integer division would
// give 0.
double pulsesPerBeat(TimeSignature meter) {
  return isCompound(meter) ? 1.0 / 3.0 : 4.0 / meter.unit;
}

std::vector<std::pair<double, double>> pulseBars(const PlaybackTimeline& timeline) {
  std::vector<std::pair<double, double>> bars;
  bars.reserve(timeline.bars.size());
  double start = 0.0;
  for (const TimelineBar& bar : timeline.bars) {
    const double length = pulsesPerBeat(bar.timeSignature()) * bar.lengthBeats();
    bars.emplace_back(start, length);
    start += length;
  }
  return bars;
}

TimedTimeline toPulses(const PlaybackTimeline& timeline) {
  // Sharing the store keeps alive the chords that the copied events point to, even once the source
  // timeline is destroyed.
  TimedTimeline out{pulseBars(timeline), {}, 0.0, timeline.store};
  std::size_t events = 0;  // bars may share events: each is measured for each bar
  for (const TimelineBar& bar : timeline.bars) events += bar.events().size();
  out.events.reserve(events);
  for (std::size_t i = 0; i < timeline.bars.size(); ++i) {
    const TimelineBar& bar = timeline.bars[i];
    const double f = pulsesPerBeat(bar.timeSignature());
    for (const TimelineEvent& e : bar.events()) {
      const auto [start, duration] = eventPulses(out.bars[i].first, f, e);
      out.events.push_back(TimedEvent{start, duration, static_cast<int32_t>(i), e});
    }
  }
  // back() needs at least one bar, so an empty timeline is handled apart.
  out.totalSec = out.bars.empty() ? 0.0 : out.bars.back().first + out.bars.back().second;
  return out;
}

const TimedEvent* eventAt(const std::vector<TimedEvent>& events, double t) {
  // Finds the first event starting strictly after t + 1e-6 and steps back one, so the last of
  // equal starts wins: with starts 0, 1, 1, 1, 2 and t = 1 it stops at index 4 and returns index
  // 3. Durations are not consulted.
  const auto later = std::upper_bound(events.begin(), events.end(), t + 1e-6,
                                      [](double x, const TimedEvent& e) { return x < e.startSec; });
  return later == events.begin() ? nullptr : &*(later - 1);
}

const Chord* chordAt(const std::vector<TimedEvent>& events, double t) {
  const TimedEvent* e = eventAt(events, t);
  return e == nullptr ? nullptr : soundingChord(e->event);
}

}  // namespace pindrake::core::play
