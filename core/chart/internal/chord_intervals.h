// A chord quality's intervals as bits, for the voicers that read them on every chord:
// the same intervals as chordIntervals (music.h), without building a list.
//
//   chordIntervalBits("-7b5")  // bits 0, 3, 6 and 10: 0b100'0100'1001
#pragma once

#include <cstdint>
#include <string_view>

namespace pindrake::core::internal {

// Bit i is set when the chord sounds i semitones above its root (0 to 11).
uint32_t chordIntervalBits(std::string_view quality);

}  // namespace pindrake::core::internal
