// What the swing and waltz comps share in choosing a bar's figure on its swung
// eighths and the length of each strike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "core/play/random.h"

namespace pindrake::core::play::band::internal {

// The offset of eighth slot `slot` from the bar start: its beat, plus the swing
// ratio for the off-beat of the beat.
inline double slotOffset(int32_t slot, double ratio) {
  return (slot / 2) + (slot % 2 ? ratio : 0.0);
}

// One of `candidates` (a figure and its weight, none empty) by weight, from one
// nextDouble(); the last one when rounding leaves the draw above every weight.
template <typename Figure>
Figure pickWeighted(std::span<const std::pair<Figure, double>> candidates, Random& random) {
  double total = 0.0;
  for (const auto& c : candidates) total += c.second;
  double x = total * random.nextDouble();
  for (const auto& c : candidates) {
    x -= c.second;
    if (x <= 0) return c.first;
  }
  return candidates.back().first;
}

// The length of a strike followed by `gap` pulses of space: a short space is filled,
// one of `longGap` or more rings for 0.8 of it; in between one draw decides between
// ringing and a 0.3 pulse stab, strikes on a change ringing more often.
inline double strikeLength(double gap, bool onChange, double longGap, Random& random) {
  if (gap < 0.75) return std::max(gap, 0.3);
  if (gap >= longGap) return 0.8 * gap;
  const double u = random.nextDouble();
  return u < (onChange ? 0.45 : 0.15) ? 0.8 * gap : 0.3;
}

}  // namespace pindrake::core::play::band::internal
