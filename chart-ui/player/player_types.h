// The player's small shared types: the metronome modes, the count-in lengths and the
// count-in progress that the overlay draws.
//
//   label(Metronome::BACKBEAT)      // "2 & 4"
//   countInBars(CountIn::AUTO, 141) // 2
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace pindrake::ui::player {

// OFF: no bar clicks, the drums play. CLICK: every click, the first of a bar accented.
// BACKBEAT: the clicks of odd index in the bar, none accented. With a click the drums
// are silent.
enum class Metronome { OFF, CLICK, BACKBEAT };
std::string_view label(Metronome v);  // "Off", "Click", "2 & 4"
std::string_view toString(Metronome v);

enum class CountIn { NONE, ONE, TWO, AUTO };
std::string_view label(CountIn v);  // "0", "1", "2", "Auto"
std::string_view toString(CountIn v);
// The count-in bars at `tempo`: AUTO gives 2 above 140 BPM, else 1.
int32_t countInBars(CountIn v, int32_t tempo);

// How far a count-in has got: `counted` clicks of `bars` × `beatsPerBar`.
struct CountInProgress {
  int32_t bars;
  int32_t beatsPerBar;
  int32_t counted;

  bool operator==(const CountInProgress&) const = default;
  // "CountInProgress(bars=1, beatsPerBar=4, counted=2)"
  std::string toString() const;
};

std::size_t hashValue(const CountInProgress& v);  // (bars × 31 + beatsPerBar) × 31 + counted
std::ostream& operator<<(std::ostream& os, Metronome v);
std::ostream& operator<<(std::ostream& os, CountIn v);
std::ostream& operator<<(std::ostream& os, const CountInProgress& v);

}  // namespace pindrake::ui::player

template <>
struct std::hash<pindrake::ui::player::CountInProgress> {
  std::size_t operator()(const pindrake::ui::player::CountInProgress& v) const {
    return hashValue(v);
  }
};
