#include "core/chart/uri_codec.h"

#include <array>

#include "core/chart/internal/percent_encoding.h"
#include "core/chart/internal/utf8.h"
#include "core/chart/text.h"

namespace pindrake::core {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr std::array<bool, 128> unreservedTable() {
  std::array<bool, 128> t{};
  for (char c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = true;
  for (char c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = true;
  for (char c : std::string_view("-_.!~*'()")) t[static_cast<std::size_t>(c)] = true;
  return t;
}

constexpr std::array<bool, 128> kUnreserved = unreservedTable();

// Bytes decoded from one run of escapes, [start, end) of `out`, are UTF-8 or get
// repaired in place (encoded surrogates are kept, see text.h).
void finishRun(std::string& out, std::size_t start) {
  if (internal::isGeneralizedUtf8(std::string_view(out).substr(start))) return;
  const std::string run = out.substr(start);
  std::string repaired;
  repaired.reserve(run.size());
  std::size_t pos = 0;
  while (pos < run.size()) text::appendUtf8(repaired, text::decodeNext(run, pos, true));
  out.replace(start, std::string::npos, repaired);
}

// The byte a "%XX" escape at `i` stands for, or -1 when none starts there.
int escapeAt(std::string_view in, std::size_t i) {
  if (in[i] != '%' || i + 2 >= in.size()) return -1;
  const int hi = hexValue(in[i + 1]);
  const int lo = hexValue(in[i + 2]);
  return hi >= 0 && lo >= 0 ? hi * 16 + lo : -1;
}

}  // namespace

void internal::appendPercentEncoded(std::string& out, std::string_view in) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto unreserved = [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b < 128 && kUnreserved[b];
  };
  std::size_t escaped = 0;
  for (char ch : in) escaped += unreserved(ch) ? 0 : 1;
  // The exact length is known, so the bytes are written in place.
  std::size_t at = out.size();
  out.resize(at + in.size() + 2 * escaped);
  char* p = out.data();
  for (char ch : in) {
    if (unreserved(ch)) {
      p[at++] = ch;
    } else {
      const auto b = static_cast<unsigned char>(ch);
      p[at++] = '%';
      p[at++] = kHex[b >> 4];
      p[at++] = kHex[b & 0xF];
    }
  }
}

std::string UriCodec::decode(std::string_view in) {
  if (in.find('%') == std::string_view::npos) return std::string(in);
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    int byte = escapeAt(in, i);
    if (byte < 0) {
      out.push_back(in[i++]);
      continue;
    }
    // A run of escapes is decoded as a whole.
    const std::size_t runStart = out.size();
    bool nonAscii = false;
    do {
      nonAscii = nonAscii || byte >= 0x80;
      out.push_back(static_cast<char>(byte));
      i += 3;
    } while (i < in.size() && (byte = escapeAt(in, i)) >= 0);
    if (nonAscii) finishRun(out, runStart);
  }
  return out;
}

std::string UriCodec::encode(std::string_view in) {
  std::string out;
  internal::appendPercentEncoded(out, in);
  return out;
}

}  // namespace pindrake::core
