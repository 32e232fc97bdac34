#include "core/chart/uri_codec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/chart/internal/percent_encoding.h"
#include "core/chart/internal/utf8.h"
#include "core/chart/internal/wide_percent.h"
#include "core/chart/text.h"

namespace pindrake::core {
namespace {

// Every byte's value as a hex digit, -1 for the bytes that are none.
constexpr std::array<int8_t, 256> hexTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}

constexpr std::array<int8_t, 256> kHexValue = hexTable();

// Every byte's encoded form: the byte itself for the 71 unreserved characters
// "A-Za-z0-9-_.!~*'()", else "%" and two upper-case hex digits.
struct EncodedByte {
  char text[3];
  uint8_t length;
};

constexpr std::array<EncodedByte, 256> encodingTable() {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<EncodedByte, 256> t{};
  for (std::size_t b = 0; b < 256; ++b) {
    t[b] = EncodedByte{{'%', kHex[b >> 4], kHex[b & 0xF]}, 3};
  }
  auto keep = [&](char c) {
    t[static_cast<unsigned char>(c)] = EncodedByte{{c, 0, 0}, 1};
  };
  for (char c = 'A'; c <= 'Z'; ++c) keep(c);
  for (char c = 'a'; c <= 'z'; ++c) keep(c);
  for (char c = '0'; c <= '9'; ++c) keep(c);
  for (char c : std::string_view("-_.!~*'()")) keep(c);
  return t;
}

constexpr std::array<EncodedByte, 256> kEncoded = encodingTable();

// Bytes decoded from one run of escapes, [start, end) of `out`, are UTF-8 or get
// repaired in place (encoded surrogates are kept, see text.h); the run's new end.
std::size_t finishRun(std::string& out, std::size_t start, std::size_t end) {
  const std::string_view run = std::string_view(out).substr(start, end - start);
  if (internal::isGeneralizedUtf8(run)) return end;
  std::string repaired;
  repaired.reserve(run.size() + 8);
  std::size_t pos = 0;
  while (pos < run.size()) text::appendUtf8(repaired, text::decodeNext(run, pos, true));
  repaired.copy(out.data() + start, repaired.size());
  return start + repaired.size();
}

}  // namespace

namespace {

// Writes the encoded form of `in` from `p`, which has room for four characters a
// byte; returns the end. Each byte writes its whole table entry and keeps as many
// characters as its form has: the next byte writes over the rest.
char* writeEncoded(char* p, std::string_view in) {
  static_assert(sizeof(EncodedByte) == 4);
  for (char ch : in) {
    const EncodedByte& e = kEncoded[static_cast<unsigned char>(ch)];
    std::memcpy(p, &e, sizeof e);
    p += e.length;
  }
  return p;
}

// Writes the encoded form of `in` from `p` as writeEncoded does, the wide way as far
// as it goes when `wide`; `end` leaves room for four characters a byte after `p`.
char* writeEncoded(char* p, const char* end, std::string_view in, bool wide) {
  std::size_t pos = 0;
  if (wide) p = internal::wide::encodeGroups(in, pos, p, end);
  return writeEncoded(p, in.substr(pos));
}

}  // namespace

void internal::appendPercentEncoded(std::string& out, std::string_view in, bool wide) {
  // A song record fits on the stack at its longest encoding: written there in one
  // pass, it is appended at its exact length.
  constexpr std::size_t kRoom = 4096;
  if (in.size() <= kRoom / sizeof(EncodedByte)) {
    char room[kRoom];
    const char* end = writeEncoded(room, room + kRoom, in, wide);
    out.append(room, static_cast<std::size_t>(end - room));
    return;
  }
  std::size_t length = 0;
  for (char ch : in) length += kEncoded[static_cast<unsigned char>(ch)].length;
  // The spare characters at the end take the last byte's extra ones.
  const std::size_t at = out.size();
  out.resize(at + length + sizeof(EncodedByte));
  char* const from = out.data() + at;
  const char* const end = out.data() + out.size();
  out.resize(static_cast<std::size_t>(writeEncoded(from, end, in, wide) - out.data()));
}

void internal::appendPercentEncoded(std::string& out, std::string_view in) {
  appendPercentEncoded(out, in, wide::available());
}

// The byte of the "%XX" escape at `i`, or -1 when none starts there; `i` + 2 is
// within `s`.
inline int escapeAt(const unsigned char* s, std::size_t i) {
  const int hi = kHexValue[s[i + 1]];
  const int lo = kHexValue[s[i + 2]];
  return s[i] == '%' && (hi | lo) >= 0 ? hi * 16 + lo : -1;
}

namespace {

// How many of the eight bytes of `word`, in memory order, come before the first
// "%" (8 for none).
std::size_t bytesBeforePercent(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t x = word ^ 0x2525252525252525ull;  // a "%" byte becomes zero
  const uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);  // high bit of each zero byte
  if (zeros == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(zeros)) / 8;
  }
}

}  // namespace

std::string UriCodec::decode(std::string_view in) {
  return internal::percentDecode(in, internal::wide::available());
}

std::string internal::percentDecode(std::string_view in, bool wide) {
  if (in.find('%') == std::string_view::npos) return std::string(in);
  // Decoding never lengthens the text: an escape's three characters give one byte,
  // and repairing a run gives at most three bytes for each of its bytes.
  std::string out(in.size(), '\0');
  char* p = out.data();
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t o = 0;
  std::size_t i = 0;
  std::size_t runStart = 0;  // where the escapes since the last plain character begin
  while (i < n) {
    if (wide) {
      // Plain characters and escapes of ASCII bytes, as far as they go. A run of
      // escapes is counted from here on: its ASCII bytes before need no UTF-8 check.
      internal::wide::decodeBlocks(s, n, p, i, o);
      runStart = o;
      if (i == n) break;
    }
    // The plain characters up to the next "%", sixteen or eight at a time where as
    // many remain (all are copied; those from the "%" on are written over). Most
    // runs are short: sixteen bytes hold a "%" far more often than eight, which
    // makes the test foreseeable.
    std::size_t plain = 0;
#if defined(__SSE2__)
    if (n - i >= 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + o), block);
      const auto percents = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('%'))));
      plain = percents == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(percents));
    } else
#endif
    if (n - i >= 8) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      std::memcpy(p + o, &word, 8);
      plain = bytesBeforePercent(word);
    } else {
      while (i + plain < n && s[i + plain] != '%') {
        p[o + plain] = static_cast<char>(s[i + plain]);
        ++plain;
      }
    }
    i += plain;
    o += plain;
    if (plain > 0) runStart = o;
    if (i == n || s[i] != '%') continue;
    int byte = i + 2 < n ? escapeAt(s, i) : -1;
    if (byte < 0) {  // a "%" that starts no escape stays, and ends the run
      p[o++] = '%';
      ++i;
      runStart = o;
      continue;
    }
    p[o++] = static_cast<char>(byte);
    i += 3;
    if (byte < 0x80) continue;
    // A run holding bytes outside ASCII is decoded whole and checked as UTF-8.
    while (i + 2 < n && (byte = escapeAt(s, i)) >= 0) {
      p[o++] = static_cast<char>(byte);
      i += 3;
    }
    o = finishRun(out, runStart, o);
    runStart = o;
  }
  out.resize(o);
  return out;
}

std::string UriCodec::encode(std::string_view in) {
  std::string out;
  internal::appendPercentEncoded(out, in);
  return out;
}

}  // namespace pindrake::core
