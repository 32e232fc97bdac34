/*
 * Turns a pitched part into a register with limits, looks up a chord interval by preference, and
 * places a pitch class inside those limits. The register and bounds from partRange have the form
 * placeSingle takes, so a part's range can be handed straight on.
 */
#include "core/play/pattern/roles.h"

#include <algorithm>
#include <stdexcept>

#include "core/chart/record_text.h"
#include "core/play/band/walking_bass.h"
#include "core/play/internal/pitch_math.h"

namespace pindrake::core::play::pattern {
namespace {

// The smallest k >= 0 with v + 12k >= floor (v <= floor assumed).
int64_t octavesUpTo(int64_t v, int64_t floor) { return (floor - v + 11) / 12; }

}  // namespace

std::string_view toString(Register v) { return v == Register::BASS ? "BASS" : "HARMONY"; }
std::ostream& operator<<(std::ostream& os, Register v) { return os << toString(v); }

std::string PartRange::toString() const {
  return RecordText("PartRange").field("register", reg).field("lo", lo).field("hi", hi).str();
}
std::ostream& operator<<(std::ostream& os, const PartRange& v) { return os << v.toString(); }

// Only BASS looks at the window, and its bounds are passed on unchecked; placeSingle is what
// rejects a reversed range.
PartRange partRange(PitchedPart part, const std::optional<IntRange>& bassWindow) {
  if (part == PitchedPart::BASS) {
    const IntRange r = bassWindow.value_or(band::BASS_RANGE);
    return PartRange{Register::BASS, r.first, r.last};
  }
  return PartRange{Register::HARMONY, HARMONY_RANGE.first, HARMONY_RANGE.last};
}

std::optional<int32_t> pick(std::span<const int32_t> intervals,
                            std::initializer_list<int32_t> candidates) {
  // The candidates' order decides, not the chord's: {4, 3, 5, 2} against {0, 3, 7, 10} gives 3.
  // Values must match exactly, so 14 does not count as 2.
  for (const int32_t c : candidates) {
    if (std::find(intervals.begin(), intervals.end(), c) != intervals.end()) return c;
  }
  return std::nullopt;
}

int32_t placeSingle(int32_t pc, int32_t octave, Register reg, int32_t lo, int32_t hi) {
  if (lo > hi) {
    throw std::invalid_argument("the range is empty: " + std::to_string(lo) + ".." +
                                std::to_string(hi));
  }
  const int64_t base = reg == Register::BASS ? lo : 60;
  // For pc 7, octave 1 and base 28 this is 28 + 3 + 12 = 43. The sum is 64-bit because 12 * octave
  // can exceed 32 bits.
  int64_t p = base + internal::mod12(int64_t{pc} - base) + 12 * int64_t{octave};
  // The octave steps are taken at once, so that no offset makes them loop for long.
  if (p < lo) p += 12 * octavesUpTo(p, lo);
  // Negating both values turns lowering into the raising case: 37 with hi 36 takes one octave and
  // gives 25.
  if (p > hi) p -= 12 * octavesUpTo(-p, -int64_t{hi});
  // Lowering can drop below lo when the range is narrower than an octave: that 25 becomes 33 in
  // 33..36.
  return static_cast<int32_t>(std::clamp<int64_t>(p, lo, hi));
}

}  // namespace pindrake::core::play::pattern
