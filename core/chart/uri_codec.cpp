#include "core/chart/uri_codec.h"

#include <array>
#include <cstdint>

#include "core/chart/internal/percent_encoding.h"
#include "core/chart/internal/utf8.h"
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

int hexValue(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

// Every byte's encoded form: the byte itself for the 71 unreserved characters
// "A-Za-z0-9-_.!~*'()", else "%" and two upper-case hex digits; as the four bytes of
// a word, the first one to three of them written and the last their number.
constexpr std::array<uint32_t, 256> encodingTable() {
  constexpr char kHex[] = "0123456789ABCDEF";
  auto word = [](char a, char b, char c, uint32_t length) {
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16 | length << 24;
  };
  std::array<uint32_t, 256> t{};
  for (std::size_t b = 0; b < 256; ++b) t[b] = word('%', kHex[b >> 4], kHex[b & 0xF], 3);
  auto keep = [&](char c) { t[static_cast<unsigned char>(c)] = word(c, 0, 0, 1); };
  for (char c = 'A'; c <= 'Z'; ++c) keep(c);
  for (char c = 'a'; c <= 'z'; ++c) keep(c);
  for (char c = '0'; c <= '9'; ++c) keep(c);
  for (char c : std::string_view("-_.!~*'()")) keep(c);
  return t;
}

constexpr std::array<uint32_t, 256> kEncoded = encodingTable();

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

void internal::appendPercentEncoded(std::string& out, std::string_view in) {
  std::size_t length = 0;
  for (char ch : in) length += kEncoded[static_cast<unsigned char>(ch)] >> 24;
  // Every byte writes three characters and keeps as many as its form has; the
  // spare bytes at the end take the last byte's extra ones.
  std::size_t at = out.size();
  out.resize(at + length + 3);
  char* p = out.data() + at;
  for (char ch : in) {
    const uint32_t e = kEncoded[static_cast<unsigned char>(ch)];
    p[0] = static_cast<char>(e);
    p[1] = static_cast<char>(e >> 8);
    p[2] = static_cast<char>(e >> 16);
    p += e >> 24;
  }
  out.resize(at + length);
}

std::string UriCodec::decode(std::string_view in) {
  const std::size_t first = in.find('%');
  if (first == std::string_view::npos) return std::string(in);
  // Decoding never lengthens the text: an escape's three characters give one byte,
  // and repairing a run gives at most three bytes for each of its bytes.
  std::string out(in);
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  char* const p = out.data();
  const std::size_t n = in.size();
  std::size_t o = first;
  std::size_t i = first;
  // The run of escapes being read, decoded as a whole: where it starts in `out`, and
  // its bytes or'ed together. Whether an escape starts is worked out without a
  // branch, for escapes and plain characters alternate unforeseeably.
  bool inRun = false;
  std::size_t runStart = 0;
  int runBits = 0;
  for (; i + 2 < n; ++o) {
    const int hi = hexValue(static_cast<char>(s[i + 1]));
    const int lo = hexValue(static_cast<char>(s[i + 2]));
    const bool escape = (s[i] == '%') & (hi >= 0) & (lo >= 0);
    const int value = escape ? hi * 16 + lo : s[i];
    if (inRun & !escape & (runBits >= 0x80)) o = finishRun(out, runStart, o);
    runStart = escape & !inRun ? o : runStart;
    runBits = escape ? (inRun ? runBits : 0) | value : runBits;
    inRun = escape;
    p[o] = static_cast<char>(value);
    i += escape ? 3 : 1;
  }
  if (inRun && runBits >= 0x80) o = finishRun(out, runStart, o);
  // No escape fits in the last two characters.
  while (i < n) p[o++] = static_cast<char>(s[i++]);
  out.resize(o);
  return out;
}

std::string UriCodec::encode(std::string_view in) {
  std::string out;
  internal::appendPercentEncoded(out, in);
  return out;
}

}  // namespace pindrake::core
