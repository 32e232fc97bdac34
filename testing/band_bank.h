// The program's band SoundFont as the build copied it among its resources, for
// tests and benchmarks.
//
//   const std::vector<uint8_t>& bytes = bandBankBytes();
//   SoundFont bank = SoundFont::parse(bytes);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pindrake::testing {

// $PINDRAKE_BAND_SF2, else the build tree's resources/files/band.sf2.
std::string bandBankPath();

// The bank's bytes, read once; throws std::runtime_error when the file is missing.
const std::vector<uint8_t>& bandBankBytes();

}  // namespace pindrake::testing
