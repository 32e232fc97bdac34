// The pattern engine's random streams: one small generator per decision point (each
// drum hit, each role note and each figure choice of each bar), seeded by a hash of a
// key text built from the arrangement's seed and the point's coordinates. No stream
// is shared, so adding or removing draws at one point never shifts what another sees.
//
//   PatternRng rng = createPatternRng(setup.seed, {bar, "drums", position});
//   if (rng.next() > chance) skip();
//
// The key text is the seed's low 32 bits as an unsigned decimal, then "|" and each
// part's text; it is hashed with 32-bit FNV-1a over its UTF-16 code units and drives
// a Mulberry32 generator. All arithmetic is exact 32-bit wrap-around.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace pindrake::core::play::pattern {

// A Mulberry32 generator. It belongs to the code that made it.
class PatternRng {
 public:
  explicit constexpr PatternRng(uint32_t state) : state_(state) {}

  // Advances the state and answers a draw in [0, 1): exactly r / 2^32 for the 32-bit
  // output r, so 0.0 is possible and 1.0 is not.
  double next() {
    state_ += WEYL;
    uint32_t t = state_;
    t = (t ^ (t >> 15)) * (t | 1u);
    t = t ^ (t + (t ^ (t >> 7)) * (t | 61u));
    const uint32_t r = t ^ (t >> 14);
    return static_cast<double>(r) / 4294967296.0;
  }

  constexpr uint32_t state() const { return state_; }

  // The generator's step, also the seed's offset from the key's hash.
  static constexpr uint32_t WEYL = 0x6D2B79F5u;

 private:
  uint32_t state_;
};

// The FNV-1a hash of a key text as it is built, part by part. Copies are cheap, so a
// key shared by many streams (seed, bar, part) is hashed once and then extended.
class StreamKey {
 public:
  // The key text of the seed alone: its low 32 bits as an unsigned decimal.
  explicit StreamKey(int64_t seed);

  // This key followed by "|" and the part's text: a signed decimal, or the text as is.
  StreamKey then(int32_t part) const {
    StreamKey out = *this;
    out.addUnit('|');
    out.addDecimal(part);
    return out;
  }
  StreamKey then(std::string_view part) const;

  constexpr uint32_t hash() const { return hash_; }
  // The stream seeded by this key: state = hash + 0x6D2B79F5.
  PatternRng rng() const;

 private:
  void addUnit(uint32_t unit) { hash_ = (hash_ ^ unit) * 16777619u; }
  // The decimal digits of `v`, a minus sign first when it is negative.
  void addDecimal(int32_t v) {
    if (v < 0) addUnit('-');
    uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    char digits[10];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (count > 0) addUnit(static_cast<unsigned char>(digits[--count]));
  }
  void addAscii(std::string_view ascii);
  void addText(std::string_view part);

  uint32_t hash_ = 2166136261u;
};

// One part of a stream key: a 32-bit integer or a text.
using KeyPart = std::variant<int32_t, std::string_view>;

// The key text of `seed` and `parts`: "0|3|drums|5" for seed 0 and parts 3, "drums", 5.
std::string patternKeyText(int64_t seed, std::initializer_list<KeyPart> parts = {});

// 32-bit FNV-1a over the UTF-16 code units of `text` (UTF-8; ill-formed bytes count as
// U+FFFD).
uint32_t fnv1aUtf16(std::string_view text);

// A fresh stream keyed by `seed` and `parts`.
PatternRng createPatternRng(int64_t seed, std::initializer_list<KeyPart> parts = {});

}  // namespace pindrake::core::play::pattern
