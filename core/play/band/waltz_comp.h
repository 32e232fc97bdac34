// The band's piano comp for three-beat bars: one weighted rhythm figure per bar over
// the bar's six swung eighths, the next bar's chord pushed onto the last off-beat
// when the figure strikes it, every strike voiced by the take's voicer, and a length
// per strike that holds, rings or stabs.
//
//   Voicer voicer(voicingRandom, profile);
//   std::vector<Note> piano = waltzComp(timeline, setup, voicer, compRandom);
#pragma once

#include <vector>

#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::band {

// PIANO notes in pulses, velocity 80, in strike order. Draws from `random` one
// nextDouble() per bar that has a chord (its figure), then one per strike whose
// space to the next lies in [0.75, 2.5) (stab or ring); from the voicer's generator
// an alternate-chord nextDouble() per strike of an event with an alternate (when the
// profile's alternateRate is above 0), before the voicer's own draws. A bar is comped
// only in its first three pulses and only inside its own length, so a short bar does
// not strike into the next. Throws std::invalid_argument "waltzComp is for 3/4"
// unless the setup's meter has 3 beats (the note value is not read).
std::vector<Note> waltzComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                            const Voicer& voicer, Random& random);

}  // namespace pindrake::core::play::band
