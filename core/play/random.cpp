/*
 * Every draw goes through step(), which advances the state once, so the number and order of steps
 * are part of the result. Adding, dropping or swapping a step changes all later draws for a given
 * seed.
 */
#include "core/play/random.h"

#include <bit>
#include <string>

namespace pindrake::core::play {
namespace {

constexpr uint32_t kWeylStep = 362437;

// Two's-complement reinterpretation, well defined since C++20.
int32_t asSigned(uint32_t v) { return static_cast<int32_t>(v); }
uint32_t asUnsigned(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace

Random::Random(int64_t seed) {
  const auto bits = static_cast<uint64_t>(seed);
  x_ = static_cast<uint32_t>(bits);
  y_ = static_cast<uint32_t>(bits >> 32);
  z_ = 0;
  w_ = 0;
  // x and its complement can't both be zero, so the shifted words never start all zero, a state
  // they could not leave.
  v_ = ~x_;
  addend_ = (x_ << 10) ^ (y_ >> 4);
  for (int i = 0; i < 64; ++i) step();
}

uint32_t Random::step() {
  const uint32_t t = x_ ^ (x_ >> 2);
  const uint32_t v0 = v_;
  x_ = y_;
  y_ = z_;
  z_ = w_;
  w_ = v0;
  v_ = (t ^ (t << 1)) ^ v0 ^ (v0 << 4);
  addend_ += kWeylStep;
  return v_ + addend_;
}

int32_t Random::nextInt() { return asSigned(step()); }

int32_t Random::nextBits(int32_t bits) {
  if (bits < 0 || bits > 32) {
    throw std::invalid_argument("nextBits takes 0 to 32 bits, was " + std::to_string(bits));
  }
  const uint32_t r = step();
  // Shifting a 32-bit value by 32 is undefined, so 0 bits is handled apart.
  return bits == 0 ? 0 : asSigned(r >> (32 - bits));
}

int32_t Random::nextInt(int32_t until) { return nextInt(0, until); }

int32_t Random::nextInt(int32_t from, int32_t until) {
  if (until <= from) {
    throw std::invalid_argument("Random range is empty: [" + std::to_string(from) + ", " +
                                std::to_string(until) + ").");
  }
  // Unsigned subtraction can't overflow: INT32_MIN to INT32_MAX gives 2^32 - 1.
  const uint32_t width = asUnsigned(until) - asUnsigned(from);
  if (std::has_single_bit(width)) {
    const auto bits = static_cast<int32_t>(std::countr_zero(width));
    return asSigned(asUnsigned(from) + asUnsigned(nextBits(bits)));
  }
  const int32_t n = asSigned(width);
  if (n > 0) {
    for (;;) {
      const uint32_t bits = step() >> 1;
      const uint32_t value = bits % width;
      // Rejects values from the last, incomplete block, which would favour small results. With
      // width 2^30 + 1, bits 1943379941 gives value 869638116; the sum is 2147483649, negative as
      // signed, so it draws again.
      if (asSigned(bits - value + (width - 1)) >= 0) return asSigned(asUnsigned(from) + value);
    }
  }
  // Wider than 2^31: draw whole steps until one falls inside.
  for (;;) {
    const int32_t r = asSigned(step());
    if (from <= r && r < until) return r;
  }
}

int64_t Random::nextLong() {
  const uint64_t high = uint64_t{step()} << 32;
  const auto low = static_cast<uint64_t>(int64_t{asSigned(step())});
  return static_cast<int64_t>(high + low);
}

bool Random::nextBoolean() { return (step() >> 31) != 0; }

double Random::nextDouble() {
  // 26 + 27 = 53 bits fit a double exactly, so the largest result is (2^53 - 1) / 2^53, below 1.
  const uint64_t hi = step() >> 6;
  const uint64_t lo = step() >> 5;
  return static_cast<double>((hi << 27) + lo) / static_cast<double>(uint64_t{1} << 53);
}

}  // namespace pindrake::core::play
