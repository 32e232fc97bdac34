// What the figure chooser sees of an arrangement: the chord changes of each bar, the
// bars' section starts and lengths, and fresh seeded streams. The arrangement's
// runtime is the one implementation; tests may stand in another.
//
//   if (chart.changeAt(bar + 1, 0.0)) rng = chart.stream("figures:HARMONY:push", 0, bar);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/play/pattern/pattern_rng.h"

namespace pindrake::core::play::pattern {

class FigureChart {
 public:
  virtual ~FigureChart() = default;

  // Whether a chord change of bar `bar` lies less than 1e-9 from `beat`.
  virtual bool changeAt(int32_t bar, double beat) const = 0;
  // The beats of bar `bar`'s chord changes after its downbeat (beyond 1e-9), in order.
  virtual std::vector<double> changesInside(int32_t bar) const = 0;
  // The first bar of bar `bar`'s section; 0 for an index outside the bars.
  virtual int32_t sectionStartOf(int32_t bar) const = 0;
  // Bar `bar`'s length in beats; 0.0 for an index outside the bars.
  virtual double barLengthBeats(int32_t bar) const = 0;
  // A fresh stream keyed by the arrangement's seed, then `bar`, `key` and `index`.
  virtual PatternRng stream(std::string_view key, int32_t index, int32_t bar) const = 0;
};

}  // namespace pindrake::core::play::pattern
