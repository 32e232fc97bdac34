// The builders the groove files write their grooves with: `hits` turns beats into drum
// hits of one key, `every` makes evenly spaced beats, `accent` sets the velocity of
// chosen hits, and `shiftPart` rotates a whole part set in time (the son montuno in
// 2-3 clave is its 3-2 twin rotated by one bar). All are pure.
//
//   std::vector<DrumHit> hat = accent(hits(42, every(0, 4, 0.5), 0.3), {0, 2}, 0.45);
//   PartSet twoThree = shiftPart(threeTwo, 4.0, 8.0);
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "core/play/pattern/pattern_style.h"

namespace pindrake::core::play::pattern {

// The shared tag sets.
inline constexpr TagSet PUSH_TAGS{Tag::PUSH};
inline constexpr TagSet ANCHOR_TAGS{Tag::ANCHOR};
inline constexpr TagSet ANCHOR_PUSH_TAGS{Tag::ANCHOR, Tag::PUSH};

// One hit of key `gm` per beat, in the beats' order (repeats kept, nothing sorted).
std::vector<DrumHit> hits(int32_t gm, const std::vector<double>& beats, double vel,
                          std::optional<double> prob = std::nullopt);

// start, start + step, ... (each made by adding step to the one before) while below
// end - 1e-9; empty when start is not below that. Throws std::invalid_argument unless
// step is positive.
std::vector<double> every(double start, double end, double step);

// `list` in order, each hit lying less than 1e-6 from one of `beats` given velocity
// `vel` (its beat, key and chance kept).
std::vector<DrumHit> accent(const std::vector<DrumHit>& list, const std::vector<double>& beats,
                            double vel);

// Each element's beat moved to (shift + beat) mod length (a negative remainder plus
// length), the list then sorted by beat, stable. Durations are not cut. Throw
// std::invalid_argument unless length is positive.
std::vector<DrumHit> shiftDrums(const std::vector<DrumHit>& list, double shift, double length);
std::vector<RoleNote> shiftRoles(const std::vector<RoleNote>& list, double shift, double length);
PartSet shiftPart(const PartSet& set, double shift, double length);

// Lists joined in order.
template <typename T>
std::vector<T> join(std::initializer_list<std::vector<T>> lists) {
  std::vector<T> out;
  for (const std::vector<T>& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

// A role note with octave 0, no chance and no chord-tone limit, as most rows write one.
inline RoleNote note(double beat, double dur, double vel, Role role, TagSet tags = {}) {
  return RoleNote{beat, dur, vel, role, 0, std::nullopt, tags, std::nullopt};
}

}  // namespace pindrake::core::play::pattern
