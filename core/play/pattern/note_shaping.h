// The second half of the note chain: the notes that play, with their chords and
// pitches chosen, are cut where the chord changes (anchored notes struck again on the
// new chord), pushed notes may be tied over the barline, swing and timing and velocity
// jitter are applied, and the bar's events come out.
//
//   cutAtChangeStep(n, ctx, feel); tieOverStep(n, ctx, chain); swingStep(n, feel);
//   humanizeTimingStep(n, feel, spb); humanizeVelocityStep(n, feel);
//   emitNote(n, ctx.barLengthBeats(), events);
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

namespace internal {

// Whether a whole number is odd and positive (beats of a bar are far below 2^53).
inline bool isOddPositive(double whole) {
  return whole > 0 && whole < 9e15 && (static_cast<int64_t>(whole) & 1) == 1;
}

inline Part soundingPart(PitchedPart part) { return part == PitchedPart::BASS ? Part::BASS : Part::PIANO; }

}  // namespace internal

// The steps of this half, for one note, in chain order; each leaves a killed note
// alone.
//
// A role note stops at a chord change inside it; an anchored one is struck again on the
// new chord for what is left of the note within the bar.
void cutAtChangeStep(WorkingNote& n, const BarContext& ctx, const Feel& feel);
// A pushed note of the tie-over parts that already plays the chord of the next
// downbeat sounds across the barline when the next bar does not strike that part on
// its downbeat.
void tieOverStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain);

// A note on an odd swing unit moves later by swing × unit / 2.
inline void swingStep(WorkingNote& n, const Feel& feel) {
  if (!n.live()) return;
  n.playStart = n.start;
  if (!(feel.swing > 0)) return;
  const double unit = feel.swingUnit == 16 ? 0.25 : 0.5;
  const double q = n.start * (feel.swingUnit == 16 ? 4.0 : 2.0);  // start / unit, exactly
  const double whole = std::nearbyint(q);
  if (std::abs(q - whole) < 1e-6 && internal::isOddPositive(whole)) {
    n.playStart = n.start + feel.swing * unit * 0.5;
  }
}

// The length of a notated beat of `meter` in seconds at `tempo`; not positive (no beat
// to spread a delay over) for a tempo of 0 or below.
inline double secondsPerBeat(int32_t tempo, TimeSignature meter) {
  return (60.0 / tempo) * (4.0 / meter.unit);
}

// A note after the downbeat is delayed by less than humanizeTimingMs (one draw); a beat
// of no positive length adds no delay, though the draw is still made.
inline void humanizeTimingStep(WorkingNote& n, const Feel& feel, double spb) {
  if (!(feel.humanizeTimingMs > 0) || !n.live() || !(n.playStart > 1e-9)) return;
  const double r = n.rng.next();
  if (spb > 0) n.playStart += (feel.humanizeTimingMs * r / 1000.0) / spb;
}

// The note's velocity through jitterVelocity, ending in 0.02..1.
inline void humanizeVelocityStep(WorkingNote& n, const Feel& feel) {
  if (n.live()) n.vel = jitterVelocity(n.vel, feel, [&n] { return jitterDraw(n); });
}

// A role note's events, appended to `out`: its re-strikes, then its keys starting at
// `start`, clipped at the barline but for its tie-over.
void emitRoleNote(const WorkingNote& n, double start, double barLength, std::vector<RawEvent>& out);

// A live note's events, appended to `out`: a drum hit's 0.2-beat stroke; a role note's
// re-strikes, then its keys, clipped at the barline but for its tie-over.
inline void emitNote(const WorkingNote& n, double barLength, std::vector<RawEvent>& out) {
  if (!n.live()) return;
  const double s = std::min(std::max(n.playStart, 0.0), barLength - 1e-6);
  if (n.isHit()) {
    out.push_back(RawEvent{Part::DRUMS, s, 0.2, n.hit->gm, n.vel});
  } else {
    emitRoleNote(n, s, barLength, out);
  }
}

// Each step over every note of a list, in order.
void cutAtChangeBlock(std::span<WorkingNote> all, const BarContext& ctx, const Feel& feel);
void tieOverBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain);
void swingBlock(std::span<WorkingNote> all, const Feel& feel);
void humanizeTimingBlock(std::span<WorkingNote> all, const Feel& feel, int32_t tempo,
                         TimeSignature meter);
void humanizeVelocityBlock(std::span<WorkingNote> all, const Feel& feel);
void emitBlock(std::span<const WorkingNote> all, double barLength, std::vector<RawEvent>& out);

}  // namespace pindrake::core::play::pattern
