// The second half of the note chain: the notes that play, with their chords and
// pitches chosen, are cut where the chord changes (anchored notes struck again on the
// new chord), pushed notes may be tied over the barline, swing and timing and velocity
// jitter are applied, and the bar's events come out.
//
//   cutAtChangeBlock(all, ctx, feel); tieOverBlock(all, ctx, chain); swingBlock(all, feel);
//   humanizeTimingBlock(all, feel, tempo, meter); humanizeVelocityBlock(all, feel);
//   emitBlock(all, ctx.barLengthBeats(), events);
//
// A note's draws come in this order on its own stream: chance, re-strike velocity,
// timing, velocity; a note killed before a step makes none of that step's draws.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/chart/model.h"
#include "core/play/arranger.h"
#include "core/play/pattern/bar_context.h"
#include "core/play/pattern/pattern_style.h"
#include "core/play/pattern/working_note.h"

namespace pindrake::core::play::pattern {

// One sounding key of a bar, in beats from the bar's start, velocity 0..1.
struct RawEvent {
  Part part;  // DRUMS, BASS or PIANO
  double startBeat;
  double durationBeats;
  int32_t pitch;
  double velocity;

  bool operator==(const RawEvent&) const = default;
  std::string toString() const;
};
std::ostream& operator<<(std::ostream& os, const RawEvent& v);

// `v` moved by humanizeVelocity × draw() when the feel's humanizeVelocity is above 0
// (draw called exactly once), else not drawn; then limited to 0.02..1 (NaN stays NaN).
template <typename Draw>
double jitterVelocity(double v, const Feel& feel, Draw&& draw) {
  if (feel.humanizeVelocity > 0) v += feel.humanizeVelocity * draw();
  return std::isnan(v) ? v : std::clamp(v, 0.02, 1.0);
}

// A note's velocity draw: 2 × next − 1 of its stream, even over [-1, 1).
inline double jitterDraw(WorkingNote& n) { return 2.0 * n.rng.next() - 1.0; }

// Role notes stop at a chord change inside them; anchored ones are struck again on the
// new chord for what is left of the note within the bar.
void cutAtChangeBlock(std::span<WorkingNote> all, const BarContext& ctx, const Feel& feel);
// Pushed notes of the tie-over parts that already play the chord of the next downbeat
// sound across the barline when the next bar does not strike that part on its downbeat.
void tieOverBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain);
// Notes on odd swing units move later by swing × unit / 2.
void swingBlock(std::span<WorkingNote> all, const Feel& feel);
// Notes after the downbeat are delayed by less than humanizeTimingMs; no delay (the
// draw is still made) at a tempo of 0 or below.
void humanizeTimingBlock(std::span<WorkingNote> all, const Feel& feel, int32_t tempo,
                         TimeSignature meter);
// Every live note's velocity through jitterVelocity, ending in 0.02..1.
void humanizeVelocityBlock(std::span<WorkingNote> all, const Feel& feel);
// The bar's events, appended to `out` in note order: a drum hit's 0.2-beat stroke; a
// role note's re-strikes, then its keys, clipped at the barline but for its tie-over.
void emitBlock(std::span<const WorkingNote> all, double barLength, std::vector<RawEvent>& out);

}  // namespace pindrake::core::play::pattern
