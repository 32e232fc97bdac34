// The seeded XorWow generator (five 32-bit words and a Weyl addend), as the noise of
// the tone synthesiser draws from it.
#pragma once

#include <cstdint>

namespace pindrake::core::play::sound::internal {

class XorWow {
 public:
  explicit XorWow(int64_t seed) {
    const auto bits = static_cast<uint64_t>(seed);
    x_ = static_cast<uint32_t>(bits);
    y_ = static_cast<uint32_t>(bits >> 32);
    z_ = 0;
    w_ = 0;
    v_ = ~x_;
    addend_ = (x_ << 10) ^ (y_ >> 4);
    for (int i = 0; i < 64; ++i) step();
  }

  // A double in [0, 1) from the top 26 bits of one step and the top 27 of the next.
  double nextDouble() {
    const uint32_t hi = step() >> 6;
    const uint32_t lo = step() >> 5;
    return (static_cast<double>(hi) * 134217728.0 + static_cast<double>(lo)) /
           9007199254740992.0;
  }

 private:
  uint32_t step() {
    const uint32_t t = x_ ^ (x_ >> 2);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    const uint32_t v0 = v_;
    w_ = v0;
    v_ = (t ^ (t << 1)) ^ v0 ^ (v0 << 4);
    addend_ += 362437;
    return v_ + addend_;
  }

  uint32_t x_, y_, z_, w_, v_, addend_;
};

}  // namespace pindrake::core::play::sound::internal
