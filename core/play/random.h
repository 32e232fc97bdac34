// The seeded random generator of arranging: xorwow over five 32-bit words with a
// Weyl addend. Every draw is our own 32-bit wrap-around arithmetic, so the same seed
// gives the same stream on every machine, and a take is reproducible from its seed.
//
//   Random random(setup.seed);
//   if (random.nextDouble() < 0.3) pitch += random.nextInt(-2, 3);
//
// A generator belongs to one arrangement on one thread; it needs no lock.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace pindrake::core::play {

class Random {
 public:
  // Seeds x with the seed's low 32 bits, y with its high 32 bits, z = w = 0, v with
  // the complement of x and the addend with (x << 10) ^ (y >>> 4), then discards 64
  // steps. The state is never all zero.
  explicit Random(int64_t seed);

  // One step, as a signed 32-bit integer.
  int32_t nextInt();
  // The top `bits` bits of one step (0 for 0 bits; the step is taken anyway).
  // Throws std::invalid_argument unless 0 <= bits <= 32.
  int32_t nextBits(int32_t bits);
  // An integer in [0, until); throws std::invalid_argument when until <= 0.
  int32_t nextInt(int32_t until);
  // An integer in [from, until), by top bits for a power-of-two width and by
  // rejection otherwise (each rejected attempt costs one step). Throws
  // std::invalid_argument "Random range is empty: [from, until)." when until <= from.
  int32_t nextInt(int32_t from, int32_t until);
  // Two steps r1, r2: r1 * 2^32 + r2 with r2 sign-extended, modulo 2^64.
  int64_t nextLong();
  // One step: whether its top bit is set.
  bool nextBoolean();
  // Two steps: 26 top bits of the first and 27 of the second, as a double in [0, 1).
  double nextDouble();

  // Equal when both stand at the same point of the same sequence.
  bool operator==(const Random&) const = default;

 private:
  uint32_t step();

  uint32_t x_;
  uint32_t y_;
  uint32_t z_;
  uint32_t w_;
  uint32_t v_;
  uint32_t addend_;
};

}  // namespace pindrake::core::play
