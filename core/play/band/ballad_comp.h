// The ballad comp. First a backbone: a voiced strike at every chord of the chart, a
// held chord struck again on each downbeat and, by chance, on beat 3 and on beat 2
// or 4 of longer bars. Then decoration: some strikes become short stabs, some bars
// get one or two triplet pickup chords into the next change or into the bar's last
// strike, and some bars an inner-voice note on a beat's last triplet. Chords ring
// until just before the next chord.
//
//   Voicer voicer(voicingRandom, profile);
//   std::vector<Note> piano = balladComp(timeline, setup, voicer, compRandom);
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/chart/model.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/random.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::band {

// One strike of the backbone.
struct BackboneStrike {
  double at;         // pulses
  int32_t barIndex;  // its bar in the timeline
  Chord chord;       // transposed
  KeysVoicing voicing;
  bool isChange;  // its chord differs from the one voiced before; false for a held chord's extras
  int32_t velocity;

  bool operator==(const BackboneStrike&) const = default;
  std::string toString() const;
};

// One sounding event of the decorated comp.
struct Onset {
  double at;  // pulses
  KeysVoicing voicing;
  int32_t velocity;
  bool stab;  // a short hit

  bool operator==(const Onset&) const = default;
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const BackboneStrike& v);
std::ostream& operator<<(std::ostream& os, const Onset& v);

// The backbone, sorted by `at` (stable): every chord event voiced (a carried chord
// only on its bar's first pulse), velocity 100 on a downbeat, 98 on beat 3, else 96;
// then per bar with a held chord, from `random`, a beat-3 draw (bars of 3 pulses or
// more, 70 per cent) and a beat-2-or-4 draw with its coin (bars of 4 pulses or more,
// 35 per cent). The voicer draws each event's alternate draw from its own generator.
std::vector<BackboneStrike> balladBackbone(const PlaybackTimeline& timeline,
                                           const ArrangeSetup& setup, const Voicer& voicer,
                                           Random& random);

// The ballad comp of the whole timeline: PIANO notes in onset order and, within an
// onset, in the voicing's order. A stab or one-note onset lasts 0.3 pulses; a chord
// 0.9 of the time to the next chord onset (or the timeline's end), at least 0.25.
// Draws from `random` the backbone's draws, then bar by bar the stab draws and the
// pickup draws, then bar by bar the inner-voice draws. No chord, no draw.
std::vector<Note> balladComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                             const Voicer& voicer, Random& random);

}  // namespace pindrake::core::play::band
