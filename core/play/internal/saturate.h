// Conversions to integers that never overflow: out-of-range values saturate (a plain
// cast of an out-of-range double is undefined behaviour in C++).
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

// `v` truncated toward zero and saturated to the range of Int; NaN gives 0.
template <typename Int>
Int saturatingTrunc(double v) {
  if (std::isnan(v)) return 0;
  // Both limits are exact doubles: -2^(n-1) and 2^(n-1).
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = -lo;
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

inline int32_t saturateToInt32(double v) { return saturatingTrunc<int32_t>(v); }
inline int64_t saturateToInt64(double v) { return saturatingTrunc<int64_t>(v); }

// `v` rounded to the nearest integer, halves upward, then saturated; NaN gives 0.
inline int32_t roundHalfUp(double v) { return saturateToInt32(std::floor(v + 0.5)); }

}  // namespace pindrake::core::play::internal
