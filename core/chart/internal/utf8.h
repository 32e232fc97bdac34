// UTF-8 scanning helpers behind text.h, shared by the link reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace pindrake::core::internal {

// The first position at or after `pos` that holds a byte of 0x80 or above, or
// the size of `s`.
std::size_t skipAscii(std::string_view s, std::size_t pos);

// True when `s` is UTF-8 as percent decoding leaves it: well-formed, but an
// encoded surrogate is allowed (see text.h).
bool isGeneralizedUtf8(std::string_view s);

}  // namespace pindrake::core::internal
