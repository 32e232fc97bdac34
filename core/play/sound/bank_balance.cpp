#include "core/play/sound/bank_balance.h"

namespace pindrake::core::play::sound {
namespace {

constexpr float gainOfDb(double db) {
  // 10^(db / 20) for the few values below, by its series around 0: exact enough (1e-6).
  double x = db * 0.11512925464970229;  // ln(10) / 20
  double term = 1, sum = 1;
  for (int k = 1; k < 30; ++k) {
    term *= x / k;
    sum += term;
  }
  return static_cast<float>(sum);
}

}  // namespace

bool isBright(int32_t key) {
  switch (key) {
    case 37: case 39: case 42: case 44: case 46: case 49: case 51: case 52: case 53: case 54:
    case 55: case 57: case 59: case 69: case 70: case 75:
      return true;
    default:
      return false;
  }
}

const BankBalance& bankBalance(std::string_view name) {
  static constexpr BankBalance UNITY{};
  // FluidR3_GM (fluid-soundfont-gm), measured with bench/band_mix over a take of each
  // style the corpus plays: against the small bank its piano stood 2 to 4 dB above the
  // mix, its jazz kit 3 to 4 dB, its cymbals and small percussion 4 to 9 dB (the bank's
  // brighter top), and its loudest takes reached the soft clip. Its jazz guitar's strums peak high
  // above its level. Every part comes down 2.5 dB, the nylon guitar 1 dB more, the
  // piano and the jazz kit 2 dB more, the jazz guitar 4 dB more, and the kit's bright
  // pieces 3 dB more: the balance of every style within about 2.5 dB of the small
  // bank's, and no take above -1 dBFS at full volume.
  static constexpr BankBalance FLUID_R3{gainOfDb(-4.5), gainOfDb(-2.5), gainOfDb(-6.5),
                                        gainOfDb(-3.5), gainOfDb(-2.5), gainOfDb(-4.5),
                                        gainOfDb(-2.5), gainOfDb(-3.0)};
  if (name == "Fluid R3 GM") return FLUID_R3;
  return UNITY;
}

}  // namespace pindrake::core::play::sound
