// Integer division and remainder for the pattern engine's counts (bars per pattern,
// phrase and push lengths): a zero divisor raises an error instead of undefined
// behaviour, since a groove's counts come from data.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pindrake::core::play::pattern::internal {

inline void checkDivisor(int32_t divisor, std::string_view what) {
  if (divisor == 0) throw std::domain_error("division by zero: " + std::string(what) + " is 0");
}

// a / b truncated toward zero.
inline int32_t checkedDiv(int32_t a, int32_t b, std::string_view what) {
  checkDivisor(b, what);
  return static_cast<int32_t>(int64_t{a} / b);
}

// The remainder of a / b with the sign of a.
inline int32_t checkedRem(int32_t a, int32_t b, std::string_view what) {
  checkDivisor(b, what);
  return static_cast<int32_t>(int64_t{a} % b);
}

// The remainder of a / b, taken non-negative for a positive b.
inline int32_t checkedFloorMod(int32_t a, int32_t b, std::string_view what) {
  const int32_t r = checkedRem(a, b, what);
  return r < 0 && b > 0 ? r + b : r;
}

}  // namespace pindrake::core::play::pattern::internal
