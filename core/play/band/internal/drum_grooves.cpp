/*
 * Builds the drum grooves as plain data: small helpers turn lists of beats into strokes of one
 * key, and `join` strings these together into a groove, a figure or a fill. The named kits and the
 * ballad kits are function-local statics, built on the first call and then shared by reference,
 * while the pulse kit is built anew on each call. Strokes stand grouped by key, so code that walks
 * a groove cannot take its beats to be ascending.
 */
#include "core/play/band/internal/drum_grooves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/chart/record_text.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band::internal {
namespace {

constexpr double kStroke = 0.25;  // every groove stroke lasts a sixteenth

constexpr int32_t SIDE_STICK = 37;
constexpr int32_t SNARE = 38;
constexpr int32_t LOW_FLOOR_TOM = 41;
constexpr int32_t PEDAL_HI_HAT = 44;
constexpr int32_t LOW_TOM = 45;
constexpr int32_t HI_MID_TOM = 48;
constexpr int32_t MARACAS = 70;
constexpr int32_t HIGH_WOOD_BLOCK = 76;

using Hits = std::vector<Hit>;
using Beats = std::vector<double>;

Hits strokes(int32_t gm, int32_t velocity, const Beats& beats, bool isSwung) {
  Hits out;
  out.reserve(beats.size());
  for (double b : beats) out.push_back(Hit{gm, b, velocity, isSwung, kStroke});
  return out;
}

Hits hits(int32_t gm, int32_t velocity, const Beats& beats) {
  return strokes(gm, velocity, beats, false);
}

Hits swung(int32_t gm, int32_t velocity, const Beats& beats) {
  return strokes(gm, velocity, beats, true);
}

// from, from + step, ...: ceil((until - from) / step - 1e-6) beats; none when that
// count is not a number.
Beats every(double from, double until, double step) {
  // `until` itself is left out, and the small subtraction keeps a quotient that rounding has
  // pushed just above a whole number from adding a beat there. every(0.25, 4, 0.5) gives 7.5, so 8
  // beats from 0.25 to 3.75.
  const double count = std::ceil((until - from) / step - 0.000001);
  Beats out;
  // Negated so that NaN ends here as well: `count <= 0` would let it through to the integer cast
  // below, where it is undefined.
  if (!(count > 0)) return out;
  for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) out.push_back(from + i * step);
  return out;
}

Hits join(std::initializer_list<Hits> lists) {
  Hits out;
  for (const Hits& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

}  // namespace

std::string Hit::toString() const {
  return RecordText("Hit")
      .field("gm", gm)
      .field("beat", beat)
      .field("velocity", velocity)
      .field("swung", swung)
      .field("duration", duration)
      .str();
}

std::string Figure::toString() const {
  return RecordText("Figure").field("weight", weight).field("hits", hits).str();
}

const Kit& SWING_KIT() {
  // The figure weights add up to 100, and the empty first figure holds 20 of them for bars without
  // an extra snare stroke.
  static const Kit kit{
      .beats = 4,
      .groove = join({hits(RIDE, 84, {0, 2}), hits(RIDE, 80, {1, 3}), swung(RIDE, 70, {1.5, 3.5}),
                      hits(BASS_DRUM, 33, {0, 1, 2, 3}), hits(PEDAL_HI_HAT, 64, {1, 3})}),
      .figures = {{20, {}},
                  {25, swung(SNARE, 78, {2.5})},
                  {20, join({swung(SNARE, 72, {0.5}), swung(SNARE, 80, {2.5})})},
                  {12, hits(SNARE, 86, {3})},
                  {10, swung(SNARE, 74, {0.5})},
                  {8, join({swung(SNARE, 78, {2.5}), swung(SNARE, 70, {3.5})})},
                  {5, join({swung(SNARE, 72, {0.5}), swung(SNARE, 78, {2.5}),
                            hits(SNARE, 84, {3})})}},
      .fills = join({swung(SNARE, 70, {2.5}), hits(SNARE, 84, {3}), swung(SNARE, 76, {3.5})}),
      .crashVelocity = 92,
  };
  return kit;
}

const Kit& WALTZ_KIT() {
  static const Kit kit{
      .beats = 3,
      .groove = join({hits(RIDE, 84, {0}), hits(RIDE, 76, {1}), hits(RIDE, 80, {2}),
                      swung(RIDE, 68, {1.5}), hits(BASS_DRUM, 44, {0}),
                      hits(BASS_DRUM, 33, {1, 2}), hits(PEDAL_HI_HAT, 58, {1})}),
      .figures = {{60, {}}, {25, swung(SNARE, 66, {1.5})}, {15, hits(SNARE, 72, {2})}},
      .fills = join({swung(SNARE, 68, {1.5}), hits(SNARE, 80, {2}), swung(SNARE, 72, {2.5})}),
      .crashVelocity = 88,
  };
  return kit;
}

const Kit& BOSSA_KIT() {
  // Eight beats make this a groove of two 4-beat bars. In a fill the ride strokes on 7 and 7.5
  // give way to the low tom, while the bass drum and pedal hi-hat, not being muted, play on.
  static const Kit kit{
      .beats = 8,
      .groove = join({hits(RIDE, 72, every(0, 8, 1)), hits(RIDE, 58, every(0.5, 8, 1)),
                      hits(BASS_DRUM, 64, {0, 1.5, 2, 3.5, 4, 5.5, 6, 7.5}),
                      hits(SIDE_STICK, 92, {0, 1.5, 3, 5, 6.5}),
                      hits(PEDAL_HI_HAT, 56, {1, 3, 5, 7})}),
      .fills = hits(LOW_TOM, 70, {7, 7.5}),
      .fillMutes = {RIDE, SIDE_STICK},
      .fillFrom = 7.0,
      .crashVelocity = 84,
      .lastBarHits = hits(BASS_DRUM, 72, {0}),
  };
  return kit;
}

const Kit& SAMBA_KIT() {
  // The two softer maracas lists fill the space between the beats, at 0.25, 0.5, 0.75 and so on,
  // so that key sounds on every sixteenth. A fill silences it from beat 3, where four tom strokes
  // take over those sixteenths.
  static const Kit kit{
      .beats = 4,
      .groove = join({hits(BASS_DRUM, 92, {1, 3}), hits(LOW_TOM, 42, {0, 2}),
                      hits(MARACAS, 48, {0, 1, 2, 3}), hits(MARACAS, 34, every(0.25, 4, 0.5)),
                      hits(MARACAS, 34, {0.5, 1.5, 2.5, 3.5}),
                      hits(HIGH_WOOD_BLOCK, 58, {0, 1.5, 2, 3.5}),
                      hits(HIGH_WOOD_BLOCK, 72, {0.75, 2.75})}),
      .fills = join({hits(HI_MID_TOM, 70, {3, 3.25}), hits(LOW_TOM, 80, {3.5, 3.75})}),
      .fillMutes = {MARACAS, HIGH_WOOD_BLOCK},
      .fillFrom = 3.0,
      .crashVelocity = 100,
      .noChordKeys = {MARACAS, HIGH_WOOD_BLOCK},
      .lastBarHits = hits(BASS_DRUM, 92, {0}),
  };
  return kit;
}

namespace {

Kit buildBalladKit(int32_t beats) {
  Hits toms;
  Hits feathers;
  Hits pedals;
  for (int32_t b = 0; b < beats; ++b) {
    toms.push_back(Hit{LOW_FLOOR_TOM, static_cast<double>(b), b % 2 == 0 ? 72 : 66, false, kStroke});
    feathers.push_back(Hit{BASS_DRUM, static_cast<double>(b), 25, false, kStroke});
    if (b % 2 == 1 && b <= 5) pedals.push_back(Hit{PEDAL_HI_HAT, static_cast<double>(b), 50, false, kStroke});
  }
  // A 2-beat bar has no beat 2, so its straight snare figure moves to beat 1. The fill falls half
  // a beat before the bar's end: 3.5 in a 4-beat bar.
  return Kit{
      .beats = beats,
      .groove = join({toms, feathers, pedals}),
      .figures = {{65, {}},
                  {20, hits(SNARE, 50, {beats < 3 ? 1.0 : 2.0})},
                  {15, swung(SNARE, 46, {1.5})}},
      .fills = swung(SNARE, 48, {beats - 0.5}),
      .crashVelocity = 60,
  };
}

}  // namespace

const Kit& balladKit(int32_t beats) {
  static const std::array<Kit, 6> kits = {buildBalladKit(2), buildBalladKit(3), buildBalladKit(4),
                                          buildBalladKit(5), buildBalladKit(6), buildBalladKit(7)};
  // Clamping before the subtraction keeps the index within 0 to 5: 1 gives the 2-beat kit and 9
  // the 7-beat kit.
  return kits[static_cast<std::size_t>(std::clamp(beats, 2, 7) - 2)];
}

Kit pulseKit(int32_t beats, int32_t unit) {
  // 12/8 steps by 3 and gives strokes on 0, 3, 6 and 9; 5/4 steps by 1 and gives 0 to 4.
  const int32_t step = isCompound(TimeSignature{beats, unit}) ? 3 : 1;
  Beats on;
  for (int32_t i = 0; i < beats / step; ++i) on.push_back(static_cast<double>(i * step));
  return Kit{
      .beats = beats,
      .groove = join({hits(RIDE, 80, on), hits(BASS_DRUM, 33, on)}),
      .crashVelocity = 88,
  };
}

}  // namespace pindrake::core::play::band::internal
