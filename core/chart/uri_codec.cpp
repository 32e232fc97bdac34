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

// The byte a "%XX" escape at `i` stands for, or -1 when none starts there.
inline int escapeAt(std::string_view in, std::size_t i) {
  if (in[i] != '%' || i + 2 >= in.size()) return -1;
  const int hi = hexValue(in[i + 1]);
  const int lo = hexValue(in[i + 2]);
  return hi >= 0 && lo >= 0 ? hi * 16 + lo : -1;
}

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
  for (char ch : in) length += kEncoded[static_cast<unsigned char>(ch)].length;
  // Every byte writes three characters and keeps as many as its form has; the
  // two spare characters at the end take the last byte's extra ones.
  std::size_t at = out.size();
  out.resize(at + length + 2);
  char* p = out.data();
  for (char ch : in) {
    const EncodedByte& e = kEncoded[static_cast<unsigned char>(ch)];
    p[at] = e.text[0];
    p[at + 1] = e.text[1];
    p[at + 2] = e.text[2];
    at += e.length;
  }
  out.resize(at);
}

std::string UriCodec::decode(std::string_view in) {
  if (in.find('%') == std::string_view::npos) return std::string(in);
  // Decoding never lengthens the text: an escape's three characters give one byte,
  // and repairing a run gives at most three bytes for each of its bytes.
  std::string out(in.size(), '\0');
  char* p = out.data();
  std::size_t o = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    int byte = in[i] == '%' ? escapeAt(in, i) : -1;
    if (byte < 0) {
      p[o++] = in[i++];
      continue;
    }
    // A run of escapes is decoded as a whole.
    const std::size_t runStart = o;
    bool nonAscii = false;
    do {
      nonAscii = nonAscii || byte >= 0x80;
      p[o++] = static_cast<char>(byte);
      i += 3;
    } while (i < in.size() && (byte = escapeAt(in, i)) >= 0);
    if (nonAscii) o = finishRun(out, runStart, o);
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
