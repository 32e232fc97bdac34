// How loud each band part plays from a bank, against the band's balance: banks differ in
// the levels of their instruments (the full General MIDI bank's piano and jazz kit stand
// out more than the small bank's), and a bank the band knows is brought to the balance
// the parts keep with the small bank, in which the note source's trims were set. Any
// other bank plays at unity.
//
//   const BankBalance& b = bankBalance(bank.name);   // "Fluid R3 GM"
//   float g = gain * b.of(Part::PIANO, kitIs);
#pragma once

#include <cstdint>
#include <string_view>

#include "core/play/arranger.h"

namespace pindrake::core::play::sound {

struct BankBalance {
  // Linear gains over the note source's trims, for the sample voice only.
  float piano = 1.0f;
  float bass = 1.0f;
  float jazzGuitar = 1.0f;   // the guitar part's own program, 26
  float nylonGuitar = 1.0f;  // program 24, the guitar of the Brazilian styles
  float standardKit = 1.0f;
  float jazzKit = 1.0f;
  float brushKit = 1.0f;
  // Over the kit's gain, for its bright pieces (see isBright).
  float bright = 1.0f;
};

// Whether General MIDI percussion key `key` is one of the kit's bright, high pieces:
// hi-hats, crashes and rides, side stick, hand clap, tambourine, cabasa, maracas, claves.
bool isBright(int32_t key);

// The balance of the bank named `name` (its INAM text); unity for banks not listed.
const BankBalance& bankBalance(std::string_view name);

}  // namespace pindrake::core::play::sound
