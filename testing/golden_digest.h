// Golden digests: many values folded into one 64-bit FNV-1a hash, for whole-corpus
// results too large to store one by one. A digest is checked against its stored value,
// or printed as a table row under the golden switch (print_golden.h).
//
//   Digest d;
//   for (int32_t p : voicing.pitches) d.add(p);
//   expectDigest(d, {"blues-50.txt", 0x0123456789abcdefu});
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "testing/print_golden.h"

namespace pindrake::testing {

class Digest {
 public:
  // Folds the eight bytes of `v`, lowest first, so the digest is the same on every machine.
  void add(int64_t v) {
    const auto bits = static_cast<uint64_t>(v);
    for (int32_t shift = 0; shift < 64; shift += 8) {
      hash_ = (hash_ ^ ((bits >> shift) & 0xffu)) * 0x100000001b3u;
    }
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325u;
};

struct DigestGolden {
  std::string name;
  uint64_t digest;
};

// Checks `d` against `golden`, or prints the row `{"name", 0x...u},` under the switch.
inline void expectDigest(const Digest& d, const DigestGolden& golden) {
  if (printGolden()) {
    std::printf("      {\"%s\", 0x%016" PRIx64 "u},\n", golden.name.c_str(), d.value());
    return;
  }
  EXPECT_EQ(d.value(), golden.digest)
      << golden.name << ": digest 0x" << std::hex << d.value() << " instead of 0x" << golden.digest;
}

}  // namespace pindrake::testing
