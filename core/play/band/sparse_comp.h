// The sparse comp: the long-note piano comp. It strikes each chord once where the
// chart writes it (a chord carried into a bar once more on the bar's first pulse)
// and lets it ring almost until the next strike or until the chart turns to no
// chord; a long chord may get one softer colour note two thirds of the way through.
//
//   Voicer voicer(voicingRandom, profile);
//   auto piano = sparseComp(timeline, setup, voicer, compRandom, SparseCompParams::plain());
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::band {

struct SparseCompParams {
  double ringShare;          // share of the time to a strike's end that it sounds
  double colourRate;         // chance of a colour note after a long enough strike
  double colourMinGapBeats;  // the shortest gap (pulses) that may take a colour note

  bool operator==(const SparseCompParams&) const = default;
  std::string toString() const;

  static const SparseCompParams& coloured();  // 0.95, 0.25, 4.0
  static const SparseCompParams& plain();     // 0.97, 0.0, 4.0
};

std::ostream& operator<<(std::ostream& os, const SparseCompParams& v);
std::size_t hashValue(const SparseCompParams& v);

// The sparse comp of the whole timeline: PIANO notes in pulses, per strike one note
// per voicing pitch (velocity 72) and then its colour note (velocity 60), if any. A
// strike ends at the next strike, at a no-chord event before it, or at the
// timeline's end, and sounds `ringShare` of that time, at least 0.3 pulses. Draws
// from `random` one nextDouble() per strike whose gap reaches `colourMinGapBeats`,
// then one nextInt for the colour pitch when a colour note results; the voicer draws
// from its own generator.
std::vector<Note> sparseComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                             const Voicer& voicer, Random& random, const SparseCompParams& params);

}  // namespace pindrake::core::play::band

template <>
struct std::hash<pindrake::core::play::band::SparseCompParams> {
  std::size_t operator()(const pindrake::core::play::band::SparseCompParams& v) const {
    return hashValue(v);
  }
};
