#include "core/chart/internal/wide_percent.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PINDRAKE_WIDE_PERCENT 1
#include <immintrin.h>
#else
#define PINDRAKE_WIDE_PERCENT 0
#endif

namespace pindrake::core::internal::wide {

#if PINDRAKE_WIDE_PERCENT

// The instructions the functions below are compiled for; the rest of the program is
// built for any x86-64 processor.
#define PINDRAKE_WIDE \
  __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

namespace {

bool detect() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

// Each byte's value as a hex digit (any value where it is none), and where it is one.
PINDRAKE_WIDE inline __m512i hexDigits(__m512i v, __mmask64& valid) {
  const __m512i digit = _mm512_sub_epi8(v, _mm512_set1_epi8('0'));
  const __m512i letter =
      _mm512_sub_epi8(_mm512_or_si512(v, _mm512_set1_epi8(0x20)), _mm512_set1_epi8('a'));
  const __mmask64 isDigit = _mm512_cmplt_epu8_mask(digit, _mm512_set1_epi8(10));
  const __mmask64 isLetter = _mm512_cmplt_epu8_mask(letter, _mm512_set1_epi8(6));
  valid = isDigit | isLetter;
  const __m512i value =
      _mm512_mask_blend_epi8(isDigit, _mm512_add_epi8(letter, _mm512_set1_epi8(10)), digit);
  return _mm512_and_si512(value, _mm512_set1_epi8(0x0F));
}

PINDRAKE_WIDE void decodeWide(const unsigned char* s, std::size_t n, char* p, std::size_t& i,
                              std::size_t& o) {
  while (n - i >= 66) {
    // Each position of the block with the two bytes after it: an escape's digits may
    // lie past the block's end.
    const __m512i here = _mm512_loadu_si512(s + i);
    __mmask64 validHigh;
    __mmask64 validLow;
    const __m512i high = hexDigits(_mm512_loadu_si512(s + i + 1), validHigh);
    const __m512i low = hexDigits(_mm512_loadu_si512(s + i + 2), validLow);
    // Escapes never overlap: the digits of one are no "%".
    const uint64_t escapes =
        _mm512_cmpeq_epi8_mask(here, _mm512_set1_epi8('%')) & validHigh & validLow;
    const uint64_t wide = escapes & _mm512_cmpge_epu8_mask(high, _mm512_set1_epi8(8));
    // The positions decoded here: the whole block, or those before the first escape
    // of a byte above 0x7F. The input read is as long, and takes the digits of an
    // escape at either of the block's last two positions.
    std::size_t taken = 64;
    uint64_t block = ~uint64_t{0};
    std::size_t past = 0;
    if (wide != 0) {
      taken = static_cast<std::size_t>(std::countr_zero(wide));
      block = taken == 0 ? 0 : ~uint64_t{0} >> (64 - taken);
    } else {
      past = ((escapes >> 62) & 1) + 2 * (escapes >> 63);
    }
    const uint64_t kept = ~((escapes << 1) | (escapes << 2)) & block;
    const __m512i decoded = _mm512_or_si512(_mm512_slli_epi16(high, 4), low);
    const __m512i bytes = _mm512_mask_blend_epi8(escapes, here, decoded);
    _mm512_storeu_si512(p + o, _mm512_maskz_compress_epi8(kept, bytes));
    o += static_cast<std::size_t>(std::popcount(kept));
    i += taken + past;
    if (wide != 0) return;
  }
}

// The bytes of `table` at `index`. (The masked form: the plain one starts from an
// undefined vector, which GCC warns of.)
PINDRAKE_WIDE inline __m512i permute(__m512i index, __m512i table) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, table);
}

// For a group of sixteen bytes spread out three places a byte: which byte each of
// the 48 places takes.
constexpr std::array<uint8_t, 64> kThreePlaces = [] {
  std::array<uint8_t, 64> t{};
  for (std::size_t k = 0; k < 48; ++k) t[k] = static_cast<uint8_t>(k / 3);
  return t;
}();

constexpr std::array<char, 64> kHexChars = [] {
  std::array<char, 64> t{};
  for (std::size_t k = 0; k < 16; ++k) t[k] = "0123456789ABCDEF"[k];
  return t;
}();

// 0xFF for the unreserved characters among the first 128: "A-Za-z0-9-_.!~*'()".
constexpr std::array<uint8_t, 128> kUnreserved = [] {
  std::array<uint8_t, 128> t{};
  for (char c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = 0xFF;
  for (char c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = 0xFF;
  for (char c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = 0xFF;
  for (char c : std::string_view("-_.!~*'()")) t[static_cast<std::size_t>(c)] = 0xFF;
  return t;
}();

PINDRAKE_WIDE char* encodeWide(std::string_view in, std::size_t& pos, char* p, const char* end) {
  // The first, second and third of each byte's three places.
  constexpr uint64_t kFirst = 0x249249249249ull;
  constexpr uint64_t kSecond = kFirst << 1;
  constexpr uint64_t kThird = kFirst << 2;
  const __m512i spread = _mm512_loadu_si512(kThreePlaces.data());
  const __m512i hex = _mm512_loadu_si512(kHexChars.data());
  const __m512i unreservedLow = _mm512_loadu_si512(kUnreserved.data());
  const __m512i unreservedHigh = _mm512_loadu_si512(kUnreserved.data() + 64);
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  while (in.size() - pos >= 16 && end - p >= 64) {
    const __m512i group = _mm512_maskz_loadu_epi8(0xFFFF, in.data() + pos);
    const __m512i bytes = permute(spread, group);
    const uint64_t unreserved =
        _mm512_test_epi8_mask(_mm512_permutex2var_epi8(unreservedLow, bytes, unreservedHigh),
                              _mm512_set1_epi8(-1)) &
        ~_mm512_movepi8_mask(bytes);
    const uint64_t reserved = ~unreserved;
    const uint64_t kept = kFirst | (reserved & (kSecond | kThird));
    const __m512i highChars =
        permute(_mm512_and_si512(_mm512_srli_epi16(bytes, 4), nibble), hex);
    const __m512i lowChars = permute(_mm512_and_si512(bytes, nibble), hex);
    __m512i out = _mm512_mask_blend_epi8(kSecond, lowChars, highChars);
    out = _mm512_mask_blend_epi8(kFirst & reserved, out, _mm512_set1_epi8('%'));
    out = _mm512_mask_blend_epi8(kFirst & unreserved, out, bytes);
    _mm512_storeu_si512(p, _mm512_maskz_compress_epi8(kept, out));
    p += std::popcount(kept);
    pos += 16;
  }
  return p;
}

}  // namespace

bool available() {
  static const bool yes = detect();
  return yes;
}

// The header's functions call the compiled ones: declared there without the target
// attribute, a definition with it would be another version of the function in C++.
void decodeBlocks(const unsigned char* s, std::size_t n, char* p, std::size_t& i,
                  std::size_t& o) {
  decodeWide(s, n, p, i, o);
}

char* encodeGroups(std::string_view in, std::size_t& pos, char* p, const char* end) {
  return encodeWide(in, pos, p, end);
}

#else

bool available() { return false; }
void decodeBlocks(const unsigned char*, std::size_t, char*, std::size_t&, std::size_t&) {}
char* encodeGroups(std::string_view, std::size_t&, char* p, const char*) { return p; }

#endif

}  // namespace pindrake::core::internal::wide
