/*
 * Locates the band SoundFont, where a non-empty environment variable wins, and caches its bytes.
 */
#include "testing/band_bank.h"

#include <cstdlib>

#include "core/soundfont/bank_file.h"

namespace pindrake::testing {

std::string bandBankPath() {
  if (const char* env = std::getenv("PINDRAKE_BAND_SF2"); env && *env) return env;
  return PINDRAKE_DEFAULT_BAND_SF2;
}

const std::vector<uint8_t>& bandBankBytes() {
  // A failed read leaves this uninitialised, so the next call tries again.
  static const std::vector<uint8_t> bytes = core::soundfont::readBankFile(bandBankPath());
  return bytes;
}

}  // namespace pindrake::testing
