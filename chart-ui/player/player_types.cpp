/*
 * Turns the metronome and count-in settings into text, works out the length of a count-in and
 * prints and hashes its progress. The label() functions give the text shown to the user and
 * toString() the enumerator's name, which the stream operators use.
 */
#include "chart-ui/player/player_types.h"

namespace pindrake::ui::player {

std::string_view label(Metronome v) {
  switch (v) {
    case Metronome::OFF: return "Off";
    case Metronome::CLICK: return "Click";
    case Metronome::BACKBEAT: return "2 & 4";
  }
  // Reached only by a value outside the enumerators, such as one cast from an int.
  return "";
}

std::string_view toString(Metronome v) {
  switch (v) {
    case Metronome::OFF: return "OFF";
    case Metronome::CLICK: return "CLICK";
    case Metronome::BACKBEAT: return "BACKBEAT";
  }
  return "";
}

std::string_view label(CountIn v) {
  switch (v) {
    case CountIn::NONE: return "0";
    case CountIn::ONE: return "1";
    case CountIn::TWO: return "2";
    case CountIn::AUTO: return "Auto";
  }
  return "";
}

std::string_view toString(CountIn v) {
  switch (v) {
    case CountIn::NONE: return "NONE";
    case CountIn::ONE: return "ONE";
    case CountIn::TWO: return "TWO";
    case CountIn::AUTO: return "AUTO";
  }
  return "";
}

int32_t countInBars(CountIn v, int32_t tempo) {
  switch (v) {
    case CountIn::NONE: return 0;
    case CountIn::ONE: return 1;
    case CountIn::TWO: return 2;
    // The limit itself counts as slow: 140 gives one bar, 141 gives two.
    case CountIn::AUTO: return tempo > 140 ? 2 : 1;
  }
  return 0;
}

std::string CountInProgress::toString() const {
  return "CountInProgress(bars=" + std::to_string(bars) +
         ", beatsPerBar=" + std::to_string(beatsPerBar) + ", counted=" + std::to_string(counted) +
         ")";
}

// Equal values hash alike because the same three fields are compared. Bars 1, beats 4, counted 2
// give (31 + 4) × 31 + 2 = 1087.
std::size_t hashValue(const CountInProgress& v) {
  // 32-bit arithmetic that wraps, as an Int hash does.
  const uint32_t h = (static_cast<uint32_t>(v.bars) * 31u + static_cast<uint32_t>(v.beatsPerBar)) *
                         31u +
                     static_cast<uint32_t>(v.counted);
  // Going through a signed int extends the sign where size_t is wider, so a hash with its top bit
  // set also fills the upper bits.
  return static_cast<std::size_t>(static_cast<int32_t>(h));
}

std::ostream& operator<<(std::ostream& os, Metronome v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, CountIn v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const CountInProgress& v) { return os << v.toString(); }

}  // namespace pindrake::ui::player
