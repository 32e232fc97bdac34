// Copies of a few bytes, as a barline text is, made of fixed-size moves: a library
// call for each costs more than the copy itself.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace pindrake::core::internal {

// Copies `from`, at most eight bytes, to `to`, with two fixed-size copies that
// overlap where the size is between their sizes.
inline void copyShort(std::string_view from, char* to) {
  const std::size_t n = from.size();
  const char* p = from.data();
  if (n >= 4) {
    std::memcpy(to, p, 4);
    std::memcpy(to + n - 4, p + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(to, p, 2);
    std::memcpy(to + n - 2, p + n - 2, 2);
  } else if (n == 1) {
    to[0] = p[0];
  }
}

}  // namespace pindrake::core::internal
