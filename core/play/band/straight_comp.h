// The straight comp: the piano comp of the straight-eighth styles. It strikes every
// chord where the chart writes it, strikes a chord carried into a bar again on the
// bar's first pulse, and now and then re-strikes the sounding chord on an off-beat
// eighth. Every note rings for a fixed share of the time to the next strike.
//
//   Voicer voicer(voicingRandom, profile);
//   auto piano = straightComp(timeline, setup, voicer, compRandom, StraightCompParams::straight());
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::band {

struct StraightCompParams {
  double offBeatStrikeRate;  // chance that an eligible off-beat eighth is re-struck
  double ringShare;          // share of the time to the next strike that a strike sounds

  bool operator==(const StraightCompParams&) const = default;
  std::string toString() const;

  static const StraightCompParams& straight();      // 0.3, 0.75
  static const StraightCompParams& straightOpen();  // 0.18, 0.85: fewer re-strikes, longer ring
};

std::ostream& operator<<(std::ostream& os, const StraightCompParams& v);
std::size_t hashValue(const StraightCompParams& v);

// The half-pulse slots of a bar that are off-beat eighths: the half pulse after each
// of the first four pulses. Slot k lies k / 2 pulses after the bar's start.
inline constexpr std::array<int32_t, 4> OFF_BEAT_EIGHTHS = {1, 3, 5, 7};

// The straight comp of the whole timeline: PIANO notes of velocity 80 in pulses, in
// strike order and, within a strike, in the voicing's order; each lasts
// `ringShare` of the time to the next strike (or the timeline's end), at least 0.15
// pulses. A bar offers the slots 0, 0.5, .. 3.5 pulses that lie below its length.
// Draws from `random` one nextDouble() per off-beat slot that is not struck already
// and has a chord, in bars after a struck chord; the voicer draws from its own.
std::vector<Note> straightComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                               const Voicer& voicer, Random& random,
                               const StraightCompParams& params);

}  // namespace pindrake::core::play::band

template <>
struct std::hash<pindrake::core::play::band::StraightCompParams> {
  std::size_t operator()(const pindrake::core::play::band::StraightCompParams& v) const {
    return hashValue(v);
  }
};
