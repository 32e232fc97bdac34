// Float-to-integer conversion without undefined behaviour: a plain cast of NaN or of
// a value outside the target's range is undefined in C++.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace pindrake::core::play::internal {

// `v` truncated toward zero, saturated to the int32_t range; NaN gives 0.
inline int32_t truncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(v);
}

}  // namespace pindrake::core::play::internal
