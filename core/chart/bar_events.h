// The chord events of one played bar: which chords sound, from which beat and for
// how long, with the chord held over from bar to bar. Used by form expansion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/chart/bar_grouping.h"
#include "core/chart/timeline.h"

namespace pindrake::core {

// The chord that sounds at the end of the last event.
struct Sounding {
  std::optional<Chord> chord;
  std::optional<Chord> alternate;
  bool noChord = false;

  bool operator==(const Sounding&) const = default;
  std::string toString() const;
};

struct BarEvents {
  std::vector<EventDraft> events;
  Sounding sounding;  // what sounds after the bar
};

// Events of `played`, whose chords are read from `source` (a different bar when
// `played` is a repeat sign), in `meter`, continuing from `sounding`.
BarEvents barEvents(const SourceBar& source, const SourceBar& played, TimeSignature meter,
                    const Sounding& sounding);

// Start of each of `slots` slots spread over `beats` beats: whole beats where they
// go round (the first ones longer), else equal fractions.
std::vector<double> slotStarts(int32_t beats, int32_t slots);

}  // namespace pindrake::core
