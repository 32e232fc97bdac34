// A playback timeline measured in pulses, the time unit of arranging and of the
// player's clock. A pulse is a quarter note, except in eighth-note meters whose
// numerator is a multiple of 3 from 6 up (6/8, 9/8, 12/8, ...), where it is a dotted
// quarter: a 4/4 bar lasts 4 pulses, 6/8 2, 12/8 4, 3/8 1.5 and 7/8 3.5.
//
//   TimedTimeline t = toPulses(timeline);
//   double barStart = t.bars[i].first, barLength = t.bars[i].second;
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/chart/model.h"
#include "core/chart/timeline.h"

namespace pindrake::core::play {

// One chord event in pulses. The field names say seconds; the values are pulses.
struct TimedEvent {
  double startSec;  // from the start of the timeline
  double durationSec;
  int32_t barIndex;  // index of its bar in the timeline, from 0
  TimelineEvent event;

  bool operator==(const TimedEvent&) const = default;
  std::string toString() const;
};

// The timeline in pulses: one (start, length) pair per bar, in timeline order, the
// events of all bars in order, and the total length. It keeps the storage of the
// timeline it was made from, which its events point into.
struct TimedTimeline {
  std::vector<std::pair<double, double>> bars;
  std::vector<TimedEvent> events;
  double totalSec;
  std::shared_ptr<const TimelineStore> store;

  // Equal bars, events (by value) and total.
  bool operator==(const TimedTimeline& o) const {
    return bars == o.bars && events == o.events && totalSec == o.totalSec;
  }
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const TimedEvent& v);
std::ostream& operator<<(std::ostream& os, const TimedTimeline& v);

// Whether `meter` is compound: x/8 with a numerator that is a multiple of 3 from 6
// up, whose beats are counted in groups of three eighths.
inline bool isCompound(TimeSignature meter) {
  return meter.unit == 8 && meter.beats >= 4 && meter.beats % 3 == 0;
}

// The length of one notated beat of `meter` in pulses: 1/3 in compound meters, else
// 4 / the beat's note value.
double pulsesPerBeat(TimeSignature meter);

// The chord `e` sounds: none under a no-chord event or when it holds no chord.
inline const Chord* soundingChord(const TimelineEvent& e) {
  return e.noChord() ? nullptr : e.chord();
}

// The (start, length) pulse pair of every bar, as toPulses gives them, without
// measuring the events.
std::vector<std::pair<double, double>> pulseBars(const PlaybackTimeline& timeline);

// The start and length in pulses of event `e` of a bar starting at pulse `barStart`
// whose notated beat lasts `perBeat` pulses; toPulses measures every event this way.
inline std::pair<double, double> eventPulses(double barStart, double perBeat,
                                             const TimelineEvent& e) {
  return {barStart + perBeat * e.beatInBar(), perBeat * e.durationBeats()};
}

// The timeline in pulses. Bar starts are running sums of the converted bar lengths
// (the timeline's own start beats are not read); each event keeps its bar's index.
// No failure: an empty timeline gives empty lists and a total of 0.
TimedTimeline toPulses(const PlaybackTimeline& timeline);

// The event sounding at pulse `t`: the last of `events` (in time order, as toPulses
// gives them) that starts at most 1e-6 after `t`; none when the list is empty or its
// first event starts later. Found by bisection.
const TimedEvent* eventAt(const std::vector<TimedEvent>& events, double t);

// The chord sounding at pulse `t`: the chord of eventAt's event, or none when there
// is no event, it is a no-chord stretch, or it has no chord.
const Chord* chordAt(const std::vector<TimedEvent>& events, double t);

}  // namespace pindrake::core::play
