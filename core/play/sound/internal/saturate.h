// Float-to-integer conversions without undefined behaviour: truncation toward zero,
// NaN to 0, and values beyond the target range to its nearest end (a plain cast of
// such a value is undefined in C++).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pindrake::core::play::sound::internal {

template <typename Int>
Int saturatingTrunc(double x) {
  if (std::isnan(x)) return 0;
  // Both limits are exact doubles: -2^(n-1) and 2^(n-1).
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = -lo;
  if (x <= lo) return std::numeric_limits<Int>::min();
  if (x >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(x);
}

inline int32_t truncToInt32(double x) { return saturatingTrunc<int32_t>(x); }
inline int64_t truncToInt64(double x) { return saturatingTrunc<int64_t>(x); }

}  // namespace pindrake::core::play::sound::internal
