// The switch of the golden tests: with PINDRAKE_PRINT_GOLDEN set (to anything but
// "0") they print the values they compute, in the form their tables take, instead of
// checking them, so that a deliberate change can be reviewed and pasted in.
//
//   if (printGolden()) std::printf("      {\"%s\", %zu},\n", name, value);
#pragma once

#include <cstdlib>
#include <string>

namespace pindrake::testing {

inline bool printGolden() {
  const char* env = std::getenv("PINDRAKE_PRINT_GOLDEN");
  return env && *env && std::string(env) != "0";
}

}  // namespace pindrake::testing
