// The comps' fixtures on top of the arranging fixtures: bars given by their events
// first, chords with alternates, setups by tempo and the strike starts of a comp.
//
//   PlaybackTimeline t = timeline({bar({chordEvent(0, 4, "C7")}), bar({carriedEvent(0, 4,
//   "C7")})}); Random comp(seedWhere([](Random& r) { return r.nextDouble() < 0.1; }));
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "testing/arrange_fixtures.h"

namespace pindrake::core::play::test {

using testing::advancedBy;
using testing::chordEvent;
using testing::noChordEvent;
using testing::seedWhere;

inline Chord chord(std::string_view text) { return testing::chordOf(text); }

// A chord held over from before: carried into the bar or repeated.
inline EventDraft carriedEvent(double beat, double duration, std::string_view symbol) {
  return testing::carried(chordEvent(beat, duration, symbol));
}

// A chord with an alternate written in parentheses.
inline EventDraft alternateEvent(double beat, double duration, std::string_view symbol,
                                    std::string_view alternate) {
  EventDraft e = chordEvent(beat, duration, symbol);
  e.alternate = chord(alternate);
  return e;
}

// A bar of `meter` holding `events`, as long as the meter's numerator unless told.
inline BarDraft bar(std::vector<EventDraft> events, TimeSignature meter = {4, 4},
                       std::optional<int32_t> lengthBeats = std::nullopt) {
  return testing::barOf(meter, lengthBeats.value_or(meter.beats), std::move(events));
}

inline PlaybackTimeline timeline(std::vector<BarDraft> bars) {
  return testing::timelineOfBars(std::move(bars));
}

// The timeline of a music string played `choruses` times.
inline PlaybackTimeline chartTimeline(std::string_view music, int32_t choruses = 1) {
  return testing::timelineOf(music, choruses);
}

inline ArrangeSetup setupAt(int32_t tempo, TimeSignature meter = {4, 4}, int64_t seed = 7) {
  return testing::setupOf("Medium Swing", tempo, meter, seed);
}

// The distinct note starts of `notes`, in order.
inline std::vector<double> starts(const std::vector<Note>& notes) {
  std::vector<double> out;
  for (const Note& n : notes) {
    if (out.empty() || out.back() != n.startBeat) out.push_back(n.startBeat);
  }
  return out;
}

}  // namespace pindrake::core::play::test
