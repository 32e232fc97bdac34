/*
 * Encodes one UTF-16 unit as UTF-8; a surrogate pair passed as two units gives two replacement
 * characters.
 */
#include "core/edit/internal/chars.h"

#include "core/chart/text.h"

namespace pindrake::core::edit::internal {

std::string utf8Of(char16_t c) {
  std::string out;
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  text::appendUtf8(out, surrogate ? text::REPLACEMENT : static_cast<char32_t>(c));
  return out;
}

}  // namespace pindrake::core::edit::internal
