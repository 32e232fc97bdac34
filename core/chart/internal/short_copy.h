// Copies and reads of a few bytes, as a barline text or a short token is, made of
// fixed-size moves: a library call for each costs more than the copy itself.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The bytes of `from`, at most eight, as one number with the first byte lowest (on
// the little-endian machines this runs on), the rest zero: two fixed-size loads
// that overlap, as copyShort makes. Kept in registers: bytes stored one by one and
// read back whole would wait for the stores.
inline uint64_t readShort(std::string_view from) {
  const std::size_t n = from.size();
  const char* p = from.data();
  auto load = [](const char* at, auto word) {
    std::memcpy(&word, at, sizeof word);
    return uint64_t{word};
  };
  if (n >= 4) return load(p, uint32_t{}) | load(p + n - 4, uint32_t{}) << (8 * (n - 4));
  if (n >= 2) return load(p, uint16_t{}) | load(p + n - 2, uint16_t{}) << (8 * (n - 2));
  return n == 1 ? static_cast<unsigned char>(p[0]) : 0;
}

}  // namespace pindrake::core::internal
