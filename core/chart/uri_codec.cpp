#include "core/chart/uri_codec.h"

#include <array>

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
void finishRun(std::string& out, std::size_t start, bool nonAscii) {
  if (!nonAscii) return;
  const std::string run = out.substr(start);
  std::string repaired;
  repaired.reserve(run.size());
  std::size_t pos = 0;
  while (pos < run.size()) text::appendUtf8(repaired, text::decodeNext(run, pos, true));
  if (repaired != run) out.replace(start, std::string::npos, repaired);
}

}  // namespace

std::string UriCodec::decode(std::string_view in) {
  if (in.find('%') == std::string_view::npos) return std::string(in);
  std::string out;
  out.reserve(in.size());
  std::size_t runStart = std::string::npos;  // where the current run of escapes began
  bool nonAscii = false;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] == '%' && i + 2 < in.size()) {
      const int hi = hexValue(in[i + 1]);
      const int lo = hexValue(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        if (runStart == std::string::npos) runStart = out.size();
        nonAscii = nonAscii || hi >= 8;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 3;
        continue;
      }
    }
    if (runStart != std::string::npos) {
      finishRun(out, runStart, nonAscii);
      runStart = std::string::npos;
      nonAscii = false;
    }
    // Copy the plain run up to the next "%" at once.
    std::size_t next = in.find('%', i + 1);
    if (next == std::string_view::npos) next = in.size();
    out.append(in.substr(i, next - i));
    i = next;
  }
  if (runStart != std::string::npos) finishRun(out, runStart, nonAscii);
  return out;
}

std::string UriCodec::encode(std::string_view in) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  for (char ch : in) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 128 && kUnreserved[b]) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

}  // namespace pindrake::core
