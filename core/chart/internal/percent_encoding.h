// Percent encoding straight into a text being built (UriCodec::encode appends to
// an empty one), so that a link is written without an extra copy.
#pragma once

#include <string>
#include <string_view>

namespace pindrake::core::internal {

// Appends UriCodec::encode(text) to `out`.
void appendPercentEncoded(std::string& out, std::string_view text);

}  // namespace pindrake::core::internal
