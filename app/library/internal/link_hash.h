// A hash for chart links as keys: links are long (a whole chart) and alike in their
// middles, so the start, the end and the length spread them well at a fraction of the
// cost of hashing every byte. Equal hashes are still told apart by comparing whole keys.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace pindrake::app::library::internal {

struct LinkHash {
  size_t operator()(std::string_view s) const {
    const std::hash<std::string_view> h;
    if (s.size() <= 96) return h(s);
    return h(s.substr(0, 48)) ^ (h(s.substr(s.size() - 48)) * 31) ^ (s.size() * 0x9E3779B97F4A7C15ull);
  }
};

}  // namespace pindrake::app::library::internal
