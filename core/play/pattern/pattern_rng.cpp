/*
 * Builds the key of a random stream from a seed and a list of parts, either as readable text or
 * directly as a running hash, and starts a generator from that hash. Both ways must produce the
 * same characters in the same order, or text and stream would no longer match.
 */
#include "core/play/pattern/pattern_rng.h"

#include <charconv>

#include "core/chart/text.h"

namespace pindrake::core::play::pattern {
namespace {

constexpr uint32_t kFnvPrime = 16777619u;

// The view points into the caller's buffer and is valid until that buffer is written again; 24
// characters hold any 64-bit integer with its sign.
template <typename Int>
std::string_view decimal(Int v, char (&buf)[24]) {
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(res.ptr - buf)};
}

}  // namespace


StreamKey::StreamKey(int64_t seed) {
  char buf[24];
  addAscii(decimal(static_cast<uint32_t>(static_cast<uint64_t>(seed)), buf));
}

void StreamKey::addAscii(std::string_view ascii) {
  for (const char c : ascii) addUnit(static_cast<unsigned char>(c));
}

// ASCII text skips the conversion: each byte equals its UTF-16 unit, so the hash is the same.
void StreamKey::addText(std::string_view part) {
  if (text::isAscii(part)) {
    addAscii(part);
    return;
  }
  for (const char16_t unit : text::toUtf16(part)) addUnit(unit);
}


StreamKey StreamKey::then(std::string_view part) const {
  StreamKey out = *this;
  out.addUnit('|');
  out.addText(part);
  return out;
}

PatternRng StreamKey::rng() const { return PatternRng(hash_ + PatternRng::WEYL); }

std::string patternKeyText(int64_t seed, std::initializer_list<KeyPart> parts) {
  char buf[24];
  std::string out(decimal(static_cast<uint32_t>(static_cast<uint64_t>(seed)), buf));
  for (const KeyPart& part : parts) {
    out.push_back('|');
    if (const auto* n = std::get_if<int32_t>(&part)) {
      out.append(decimal(*n, buf));
    } else {
      out.append(std::get<std::string_view>(part));
    }
  }
  return out;
}

uint32_t fnv1aUtf16(std::string_view units) {
  uint32_t h = 2166136261u;
  for (const char16_t unit : text::toUtf16(units)) h = (h ^ unit) * kFnvPrime;
  return h;
}

PatternRng createPatternRng(int64_t seed, std::initializer_list<KeyPart> parts) {
  StreamKey key(seed);
  for (const KeyPart& part : parts) {
    // Picks the integer or the text overload of `then` by what the part holds.
    key = std::visit([&key](auto p) { return key.then(p); }, part);
  }
  return key.rng();
}

}  // namespace pindrake::core::play::pattern
