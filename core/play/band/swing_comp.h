// The swing comp: the piano comp of the swing styles in four-beat meters. Each bar
// gets a short figure on swung eighth slots, drawn by weight; the off-beats after
// beats 2 and 4 may anticipate the chord that follows; every strike is voiced after
// the last one; and each note fills a short space to the next strike, rings for 0.8
// of a long one, or is cut short by a seeded draw in between.
//
//   Voicer voicer(voicingRandom, profile);
//   std::vector<Note> piano = swingComp(timeline, setup, voicer, compRandom);
#pragma once

#include <cstdint>
#include <vector>

#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::band {

// One weighted comp figure: the eighth slots (0..7) it strikes in a four-beat bar.
struct CompFigure {
  std::vector<int32_t> slots;
  double weight;
};

// The figures below 200 BPM and from 200 BPM up, in table order; each ends with the
// empty figure, a bar without new strikes.
const std::vector<CompFigure>& SWING_FIGURES();
const std::vector<CompFigure>& FAST_SWING_FIGURES();

// The swing comp of the whole timeline: PIANO notes of velocity 80 in pulses, in
// strike order and, within a strike, in the voicing's order. Slot s of a bar lies
// s div 2 pulses after its start, plus the swing ratio of the tempo for odd s; only
// slots inside the bar's own length are planned, so a short bar does not strike into
// the next. Draws from `random` one figure per bar with a chord and one length per
// strike whose gap lies between 0.75 and 3 pulses; the voicer draws from its own
// generator. Throws std::invalid_argument "swingComp is for 4/4; other meters keep
// heldComp" unless the setup's meter has 4 beats.
std::vector<Note> swingComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                            const Voicer& voicer, Random& random);

}  // namespace pindrake::core::play::band
