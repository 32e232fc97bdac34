// Conversions to 32-bit integers that never overflow: out-of-range values saturate
// (a plain cast of an out-of-range double is undefined behaviour in C++).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pindrake::core::play::internal {

// `v` clamped into the 32-bit range.
constexpr int32_t clampToInt32(int64_t v) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

// `v` truncated toward zero and saturated; NaN gives 0.
inline int32_t saturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(v);
}

// `v` rounded to the nearest integer, halves upward, then saturated; NaN gives 0.
inline int32_t roundHalfUp(double v) { return saturateToInt32(std::floor(v + 0.5)); }

}  // namespace pindrake::core::play::internal
