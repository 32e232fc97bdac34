/*
 * Walks, checks, repairs and converts UTF-8 text. Most of it rests on decodeNext, which turns
 * bytes into code points and moves the position forward by at least one byte even on bad input, so
 * loops over it end. A flag lets encoded surrogate halves through for the functions that must
 * carry or rejoin them. ASCII text takes a quicker way in checking and case mapping; other text is
 * case-mapped by ICU through UTF-16.
 */
#include "core/chart/text.h"

#include "core/chart/internal/utf8.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pindrake::core::internal {

// Returns the index of the first byte at or after pos with its high bit set, or the size if there
// is none. pos must not exceed the size, or the unsigned subtraction would wrap.
std::size_t skipAscii(std::string_view s, std::size_t pos) {
  // Thirty-two bytes at a time, then eight, while none has its high bit set: a whole
  // playlist's link is checked this way.
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  while (s.size() - pos >= 32) {
    uint64_t words[4];
    // memcpy reads the words without requiring an aligned address.
    std::memcpy(words, s.data() + pos, sizeof words);
    // Or-ing the words lets one test cover 32 bytes. On a hit pos stays put, and the smaller loops
    // below find the exact byte.
    if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) break;
    pos += 32;
  }
  while (s.size() - pos >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + pos, 8);
    if (word & kHighBits) break;
    pos += 8;
  }
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace pindrake::core::internal

namespace pindrake::core::text {
namespace {

constexpr bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

std::string mapCase(std::string_view s, bool upper) {
  if (isAscii(s)) {
    std::string out(s);
    for (char& c : out) {
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  // Sanitizing first means that bad bytes reach ICU as U+FFFD and lone surrogates do not reach it
  // at all.
  const std::u16string units = toUtf16(sanitize(s));
  // Full case mapping can lengthen text, as when "ß" becomes "SS", but by no more than three times
  // in UTF-16 units.
  std::vector<UChar> dest(units.size() * 3 + 16);
  UErrorCode status = U_ZERO_ERROR;
  const auto* src = reinterpret_cast<const UChar*>(units.data());
  const auto srcLen = static_cast<int32_t>(units.size());
  const auto destCap = static_cast<int32_t>(dest.size());
  int32_t len = upper ? u_strToUpper(dest.data(), destCap, src, srcLen, "", &status)
                      : u_strToLower(dest.data(), destCap, src, srcLen, "", &status);
  // If ICU fails, the text comes back with its case unchanged.
  if (U_FAILURE(status)) return std::string(s);
  return fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(dest.data()),
                                       static_cast<std::size_t>(len)));
}

// Every sequence decodes to a character (an encoded surrogate only with
// `allowSurrogates`); a U+FFFD written as such counts as one.
bool isWellFormed(std::string_view s, bool allowSurrogates) {
  std::size_t pos = 0;
  while (true) {
    pos = internal::skipAscii(s, pos);
    if (pos == s.size()) return true;
    const std::size_t start = pos;
    const char32_t c = decodeNext(s, pos, allowSurrogates);
    // decodeNext also returns U+FFFD for errors, so the bytes tell the two apart. Length alone
    // would not do: a four-byte sequence cut off after three bytes also advances by 3.
    if (c == REPLACEMENT && !(pos - start == 3 && s.compare(start, 3, "\xEF\xBF\xBD") == 0)) {
      return false;
    }
  }
}

}  // namespace

// pos must be below the size. For "é", bytes C3 A9, the lead leaves 3 and the next byte adds six
// bits: (3 << 6) | 0x29 is 0xE9.
char32_t decodeNext(std::string_view s, std::size_t& pos, bool allowSurrogates) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int need;
  char32_t cp;
  // Narrowed below for four lead bytes: E0 and F0 to refuse overlong forms, ED to refuse
  // surrogates, and F4 to refuse values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED && !allowSurrogates) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Stray continuation bytes, C0 and C1 (which could only start overlong forms) and F5 to FF are
    // each consumed alone.
    ++pos;
    return REPLACEMENT;
  }
  std::size_t i = pos + 1;
  for (int k = 0; k < need; ++k, ++i) {
    if (i >= s.size()) {
      // A sequence cut off by the end of the text is consumed whole and yields a single U+FFFD.
      pos = i;
      return REPLACEMENT;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    const bool ok = k == 0 ? (b >= lo && b <= hi) : isContinuation(b);
    if (!ok) {
      // The offending byte is left for the next call, since it may start a character: C3 41 gives
      // U+FFFD and then "A".
      pos = i;
      return REPLACEMENT;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos = i;
  return cp;
}

// The lead byte carries the length and the top bits, and each later byte six more: U+1D11E is
// written as F0 9D 84 9E.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isAscii(std::string_view s) { return internal::skipAscii(s, 0) == s.size(); }

bool isValidUtf8(std::string_view s) { return isWellFormed(s, false); }

std::string sanitize(std::string_view s) {
  if (isValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t pos = 0;
  while (pos < s.size()) {
    // Surrogates must be let through here; otherwise the halves of a split pair would already be
    // U+FFFD and could not be joined.
    char32_t c = decodeNext(s, pos, true);
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate followed by a low one is one character split in two.
      std::size_t next = pos;
      // Decodes ahead with a separate position, so that whatever follows is decoded again in the
      // next round if it is not a low surrogate.
      const char32_t low = next < s.size() ? decodeNext(s, next, true) : 0;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D834 and DD1E give 0x10000 + (0x34 << 10) + 0x11E, which is U+1D11E.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        pos = next;
      } else {
        c = REPLACEMENT;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = REPLACEMENT;
    }
    appendUtf8(out, c);
  }
  return out;
}

// U+0085 is a line terminator below but not white space here, so trim leaves it in place.
bool isWhitespace(char32_t c) {
  if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
  switch (c) {
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool isLineTerminator(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string oneLine(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t from = pos;
    const char32_t c = decodeNext(s, pos, true);
    if (!isLineTerminator(c)) {
      // Copies the original bytes, so ill-formed sequences pass through unrepaired.
      out.append(s.substr(from, pos - from));
      continue;
    }
    // Makes CR LF one space; LF CR, in that order, becomes two.
    if (c == U'\r' && pos < s.size() && s[pos] == '\n') ++pos;
    out.push_back(' ');
  }
  return out;
}

namespace {

// The explicit directional formatting characters: ALM, LRM, RLM, the embeddings and
// overrides with their PDF, and the isolates with their PDI.
bool isDirectionalControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

constexpr char32_t FSI = 0x2068, PDI = 0x2069;

}  // namespace

std::string shownField(std::string_view s) {
  const std::string line = oneLine(s);
  std::string out;
  bool directional = false;
  int openIsolates = 0;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    // Tested before decoding another character, so a field of exactly 300 code points gets no
    // ellipsis and one of 301 does. A dropped PDI counts as well.
    if (count == SHOWN_FIELD_MAX) {
      out.append("\u2026");
      break;
    }
    const std::size_t from = pos;
    const char32_t c = decodeNext(line, pos, true);
    ++count;
    if (isDirectionalControl(c)) {
      directional = true;
      // These three open an isolate; the depth tells whether a later PDI has a partner inside the
      // field.
      if (c >= 0x2066 && c <= 0x2068) ++openIsolates;
      if (c == PDI) {
        if (openIsolates == 0) continue;
        --openIsolates;
      }
    }
    out.append(line, from, pos - from);
  }
  if (!directional) return out;
  std::string isolated;
  // FSI and PDI take three bytes each.
  isolated.reserve(out.size() + 6);
  appendUtf8(isolated, FSI);
  isolated.append(out);
  appendUtf8(isolated, PDI);
  return isolated;
}

// Returns a view into s, so the caller's text must outlive it. Text that is all white space gives
// an empty view.
std::string_view trim(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    // Decodes with a copy of the position, so begin moves on only past white space.
    if (!isWhitespace(decodeNext(s, next))) break;
    begin = next;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // Backs up over continuation bytes to where the last character should start.
    std::size_t start = end - 1;
    while (start > begin && isContinuation(static_cast<unsigned char>(s[start]))) --start;
    std::size_t next = start;
    const char32_t c = decodeNext(s, next);
    // If the decoded character stops short of end, the tail is ill-formed and is kept: a space
    // followed by a stray 0x80 is not trimmed.
    if (next != end || !isWhitespace(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string toLower(std::string_view s) { return mapCase(s, false); }
std::string toUpper(std::string_view s) { return mapCase(s, true); }

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input, since no byte yields more than one unit.
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char32_t c = decodeNext(s, pos, true);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // Less 0x10000, the value has 20 bits, ten for each half: U+1D11E leaves 0xD11E, which gives
      // D834 and DD1E.
      const char32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      // The low half was used with the high one, so it is skipped.
      ++i;
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace pindrake::core::text

namespace pindrake::core::internal {

// Unlike isValidUtf8, accepts surrogates encoded in three bytes. It is defined in this file
// because isWellFormed has internal linkage.
bool isGeneralizedUtf8(std::string_view s) { return text::isWellFormed(s, true); }

}  // namespace pindrake::core::internal
