// Pitch-class arithmetic shared by the voicers.
#pragma once

#include <cstdint>

namespace pindrake::core::play::internal {

// The non-negative remainder of v modulo 12, also for negative v.
constexpr int32_t mod12(int64_t v) {
  const auto r = static_cast<int32_t>(v % 12);
  return r < 0 ? r + 12 : r;
}

// The lowest note at or above `floor` with pitch class `pc`. Notes are 64-bit here so
// that no range a caller gives can overflow the arithmetic.
constexpr int64_t noteAtOrAbove(int32_t pc, int64_t floor) { return floor + mod12(pc - floor); }

// The lowest note strictly above `note` with pitch class `pc`.
constexpr int64_t noteAbove(int32_t pc, int64_t note) { return noteAtOrAbove(pc, note + 1); }

}  // namespace pindrake::core::play::internal
