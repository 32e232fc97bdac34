// Where the pattern engine's pitches go: `pick` finds which of several candidate
// intervals a chord holds, and `placeSingle` puts a pitch class into a part's register,
// from the bottom of the range for the bass and around middle C for the harmony.
//
//   int32_t third = pick(intervals, {4, 3, 5, 2}).value_or(0);
//   int32_t p = placeSingle(7, 1, Register::BASS, 28, 55);  // G, an octave up: 43
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "core/play/arranger.h"
#include "core/play/pattern/pattern_style.h"

namespace pindrake::core::play::pattern {

// How placeSingle anchors a pitch: BASS from the range's bottom, HARMONY from MIDI 60.
enum class Register { BASS, HARMONY };
std::string_view toString(Register v);
std::ostream& operator<<(std::ostream& os, Register v);

// The notes a pitched part may play, both ends included.
struct PartRange {
  Register reg;
  int32_t lo;
  int32_t hi;

  bool operator==(const PartRange&) const = default;
  std::string toString() const;  // "PartRange(register=BASS, lo=28, hi=55)"
};
std::ostream& operator<<(std::ostream& os, const PartRange& v);

// The harmony parts' register.
inline constexpr IntRange HARMONY_RANGE{48, 84};

// The range of `part`: the bass window (the engine's 28..55 when none) for BASS,
// 48..84 for the harmony parts.
PartRange partRange(PitchedPart part, const std::optional<IntRange>& bassWindow);

// The first of `candidates` that `intervals` holds, or none.
std::optional<int32_t> pick(std::span<const int32_t> intervals,
                            std::initializer_list<int32_t> candidates);

// Pitch class `pc` at `octave` octaves from the lowest such pitch at or above the
// register's base (lo for BASS, 60 for HARMONY); raised by octaves while below lo,
// then lowered while above hi, then limited to lo..hi (lo when the range holds no
// pitch of the class). Throws std::invalid_argument when lo > hi.
int32_t placeSingle(int32_t pc, int32_t octave, Register reg, int32_t lo, int32_t hi);

}  // namespace pindrake::core::play::pattern
