// The passes of a repeat over any list of bars, as repeatCount reads them: form
// expansion reads its own compact bars, callers of repeatCount read SourceBars.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pindrake::core::internal {

// The count a comment such as "3x" asks for; 0 for none.
int32_t countOf(std::string_view comment);

// repeatCount of bars 0..n-1: `endingOf(i)` is bar i's ending number, and
// `countIn(i)` the first count one of bar i's comments asks for, 0 for none.
template <typename EndingOf, typename CountIn>
int32_t repeatCountOf(int32_t n, int32_t first, int32_t last, EndingOf endingOf,
                      CountIn countIn) {
  int32_t m = 0;
  for (int32_t c = std::max(first, 0); c < n; ++c) {
    const std::optional<int32_t> ending = endingOf(c);
    if (c > last && !ending) break;
    m = std::max(m, ending.value_or(0));
  }
  if (m > 1) return m;
  for (int32_t c = std::max(first, 0); c <= std::min(last, n - 1); ++c) {
    if (const int32_t v = countIn(c); v > 0) return v;
  }
  return 2;
}

}  // namespace pindrake::core::internal
