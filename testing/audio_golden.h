// Golden values for rendered audio: a buffer's length, the sum of its absolute
// values and a few of its samples. Set PINDRAKE_PRINT_GOLDEN=1 to print the values a
// test renders, in table form, instead of checking them (for reviewing a deliberate
// change of sound).
//
//   const AudioGolden golden = {"kick", 15876, 1234.5, {{1, 0.001f}, {100, -0.2f}}};
//   expectAudio(render(), golden);
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "testing/print_golden.h"

namespace pindrake::testing {

struct AudioGolden {
  std::string name;
  std::size_t frames;
  double absSum;  // the samples' absolute values summed in order, in double precision
  std::vector<std::pair<std::size_t, float>> samples;  // (frame, value)
};

// Checks `buffer` against `golden`: the length exactly, the sum to a relative 1e-9,
// each sample to 4 units in the last place.
inline void expectAudio(const std::vector<float>& buffer, const AudioGolden& golden) {
  double sum = 0;
  for (float v : buffer) sum += std::fabs(static_cast<double>(v));
  if (printGolden()) {
    std::printf("      {\"%s\", %zu, %.17g, {", golden.name.c_str(), buffer.size(), sum);
    for (std::size_t k = 0; k < golden.samples.size(); ++k) {
      const std::size_t at = golden.samples[k].first;
      std::printf("%s{%zu, %.9g}", k ? ", " : "", at, at < buffer.size() ? buffer[at] : 0.0f);
    }
    std::printf("}},\n");
    return;
  }
  SCOPED_TRACE(golden.name);
  ASSERT_EQ(buffer.size(), golden.frames);
  EXPECT_NEAR(sum, golden.absSum, 1e-9 * golden.absSum);
  for (const auto& [at, value] : golden.samples) {
    ASSERT_LT(at, buffer.size());
    EXPECT_FLOAT_EQ(buffer[at], value) << "frame " << at;
  }
}

}  // namespace pindrake::testing
