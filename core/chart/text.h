// Text helpers shared by the core: UTF-8 walking, white space, trimming,
// locale-free case mapping and UTF-8/UTF-16 conversion.
//
//   std::string_view t = text::trim("  Bb ");      // "Bb"
//   std::string low = text::toLower("Baião");      // "baião"
//
// Core text is UTF-8. One internal exception: percent-decoded link text may hold
// a lone UTF-16 surrogate written as a three-byte sequence (generalized UTF-8),
// because the iReal chunk scramble can split a surrogate pair; `sanitize` turns
// such leftovers into U+FFFD once the scramble has been undone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pindrake::core::text {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. Malformed input yields
// U+FFFD and advances over the maximal ill-formed prefix (at least one byte).
// With `allowSurrogates`, a three-byte encoded surrogate is returned as is.
char32_t decodeNext(std::string_view s, std::size_t& pos, bool allowSurrogates = false);

// Appends the UTF-8 form of `c`; surrogates are written as three bytes.
void appendUtf8(std::string& out, char32_t c);

// True when `s` is well-formed UTF-8 (no surrogates, no overlong forms).
bool isValidUtf8(std::string_view s);

// `s` as well-formed UTF-8: an encoded surrogate pair becomes its character, every
// other ill-formed sequence and every lone surrogate becomes U+FFFD.
std::string sanitize(std::string_view s);

// ASCII white space as the regular expressions' "\s": space, tab, LF, VT, FF, CR.
constexpr bool isAsciiSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// White space for trimming: ASCII controls 9-13 and 28-31, the space, and the
// Unicode space, line and paragraph separators (no-break spaces included).
bool isWhitespace(char32_t c);

// `s` without white space (`isWhitespace`) at either end.
std::string_view trim(std::string_view s);

// Line terminators of the regular expressions' "." and "$": LF, VT, FF, CR, NEL,
// LINE SEPARATOR and PARAGRAPH SEPARATOR (PCRE2's "any newline").
bool isLineTerminator(char32_t c);

// `s` on one line, for showing a field: each line break (CR LF, or any one line
// terminator above) becomes a space.
std::string oneLine(std::string_view s);

// The most code points of a field shown: far more than a real title or name holds, few
// enough to lay out at once. A longer field is cut there and ends in "…".
constexpr std::size_t SHOWN_FIELD_MAX = 300;

// A field (title, composer, style) as it is shown: on one line (`oneLine`), cut after
// SHOWN_FIELD_MAX code points, and, when it holds directional controls, set apart as a
// bidirectional isolate (FSI … PDI) so that they act only within it and cannot turn
// the text around it (an unmatched PDI in it is dropped, so that it cannot end the
// isolate early).
std::string shownField(std::string_view s);

// Locale-independent Unicode case mapping (ASCII fast path).
std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);

// UTF-16 code units of `s`; encoded surrogates become single units.
std::u16string toUtf16(std::string_view s);

// UTF-8 of `units`; a valid pair becomes one code point, a lone surrogate stays an
// encoded surrogate (see the header comment).
std::string fromUtf16(std::u16string_view units);

// True when every byte is below 0x80.
bool isAscii(std::string_view s);

}  // namespace pindrake::core::text
