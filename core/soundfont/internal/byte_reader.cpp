/*
 * Decodes fixed-width name fields for the byte cursor, repairing ill-formed UTF-8 where needed.
 */
#include "core/soundfont/internal/byte_reader.h"

#include <algorithm>

#include "core/chart/text.h"

namespace pindrake::core::soundfont::internal {

std::string ByteReader::cstr(uint64_t n) {
  require(n);
  const auto* begin = reinterpret_cast<const char*>(data_.data() + pos_);
  const auto* end = std::find(begin, begin + n, '\0');
  // Advances by the full field width, not the name's length, so the next read starts after the
  // padding.
  pos_ += n;
  const std::string_view raw(begin, static_cast<std::size_t>(end - begin));
  if (text::isValidUtf8(raw)) return std::string(raw);
  std::string out;
  std::size_t at = 0;
  while (at < raw.size()) text::appendUtf8(out, text::decodeNext(raw, at));
  return out;
}

}  // namespace pindrake::core::soundfont::internal
