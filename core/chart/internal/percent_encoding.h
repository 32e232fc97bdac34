// Percent encoding straight into a text being built (UriCodec::encode appends to
// an empty one), so that a link is written without an extra copy; and both ways
// of the codec, with and without the wide functions.
#pragma once

#include <string>
#include <string_view>

namespace pindrake::core::internal {

// Appends UriCodec::encode(text) to `out`.
void appendPercentEncoded(std::string& out, std::string_view text);

// UriCodec's decoding and encoding with the wide functions (see wide_percent.h) or
// without them, which give the same texts; the codec uses them where the processor
// has them.
std::string percentDecode(std::string_view text, bool wide);
void appendPercentEncoded(std::string& out, std::string_view text, bool wide);

}  // namespace pindrake::core::internal
