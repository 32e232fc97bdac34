// Small hand-made timelines and generator probes for the tests of the comps and the
// arrangers.
//
//   PlaybackTimeline t = timeline({bar({chordEvent(0, 4, "C7")}), bar({carriedEvent(0, 4, "C7")})});
//   Random comp(seedWhere([](Random& r) { return r.nextDouble() < 0.1; }));
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"

namespace pindrake::core::play::test {

inline Chord chord(std::string_view text) { return IReal::parseChord(text).value(); }

// A chord event at `beat` of its bar, lasting `duration` beats.
inline TimelineEvent chordEvent(double beat, double duration, std::string_view symbol) {
  return TimelineEvent{0,     beat,  duration, chord(symbol), std::string(symbol), std::nullopt,
                       false, false};
}

// A chord held over from before: carried into the bar or repeated.
inline TimelineEvent carriedEvent(double beat, double duration, std::string_view symbol) {
  TimelineEvent e = chordEvent(beat, duration, symbol);
  e.carried = true;
  return e;
}

// A chord with an alternate written in parentheses.
inline TimelineEvent alternateEvent(double beat, double duration, std::string_view symbol,
                                    std::string_view alternate) {
  TimelineEvent e = chordEvent(beat, duration, symbol);
  e.alternate = chord(alternate);
  return e;
}

// An "n" stretch.
inline TimelineEvent noChordEvent(double beat, double duration) {
  return TimelineEvent{0, beat, duration, std::nullopt, "n", std::nullopt, false, true};
}

// A bar of `meter` holding `events`, as long as the meter's numerator unless told.
inline TimelineBar bar(std::vector<TimelineEvent> events, TimeSignature meter = {4, 4},
                       std::optional<int32_t> lengthBeats = std::nullopt) {
  return TimelineBar{0,
                     0,
                     0,
                     meter,
                     0.0,
                     lengthBeats.value_or(meter.beats),
                     std::move(events),
                     std::nullopt,
                     std::nullopt,
                     false,
                     false};
}

inline PlaybackTimeline timeline(std::vector<TimelineBar> bars) {
  double total = 0;
  for (TimelineBar& b : bars) {
    b.startBeat = total;
    total += b.lengthBeats;
  }
  return PlaybackTimeline{std::move(bars), total, 1, {}};
}

// The timeline of a music string played `choruses` times.
inline PlaybackTimeline chartTimeline(std::string_view music, int32_t choruses = 1,
                                      TimeSignature meter = TimeSignature::DEFAULT) {
  return expandForm(IReal::parseCells(music), choruses, meter);
}

inline ArrangeSetup setupAt(int32_t tempo, TimeSignature meter = {4, 4}, int64_t seed = 7) {
  return ArrangeSetup{"Test", "Medium Swing", tempo, meter, Transposition::IDENTITY, seed, "C"};
}

// The first seed from 1 up whose fresh generator satisfies `wanted`.
inline int64_t seedWhere(const std::function<bool(Random&)>& wanted) {
  for (int64_t seed = 1;; ++seed) {
    Random r(seed);
    if (wanted(r)) return seed;
  }
}

// Whether `r` stands where a fresh generator of `seed` stands after `doubles`
// nextDouble() draws (the next two steps agree).
inline bool drewDoubles(Random& r, int64_t seed, int32_t doubles) {
  Random probe(seed);
  for (int32_t i = 0; i < doubles; ++i) probe.nextDouble();
  return r.nextInt() == probe.nextInt() && r.nextInt() == probe.nextInt();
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
