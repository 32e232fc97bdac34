/*
 * Shortens, ties and finally turns working notes into the sounding events of a bar. The cut and
 * the tie-over change a note in place, and emission appends one event per pitch to the caller's
 * list. The block functions run one step over a whole list and are meant to be called in the order
 * they stand in, because later steps build on the lengths and starts that earlier ones leave.
 */
#include "core/play/pattern/note_shaping.h"

#include <cmath>

#include "core/chart/record_text.h"

namespace pindrake::core::play::pattern {
std::string RawEvent::toString() const {
  return RecordText("RawEvent")
      .field("part", part)
      .field("startBeat", startBeat)
      .field("durationBeats", durationBeats)
      .field("pitch", pitch)
      .field("velocity", velocity)
      .str();
}
std::ostream& operator<<(std::ostream& os, const RawEvent& v) { return os << v.toString(); }

void emitRoleNote(const WorkingNote& n, double start, double barLength, std::vector<RawEvent>& out) {
  const Part part = internal::soundingPart(n.part);
  for (const Restrike& r : n.restrikes) {
    for (std::size_t i = 0; i < r.pitches.size(); ++i) {
      out.push_back(RawEvent{part, r.startBeat, r.durationBeats, r.pitches[i], r.velocity});
    }
  }
  // The room is measured from the played start, so a swung or delayed note still ends by the
  // barline plus its tie-over: from 3.65 in a 4-beat bar, 0.35 is left. The 0.05 floor wins over
  // that limit, so a very late note may ring slightly past it.
  const double len = std::max(std::min(n.dur, barLength - n.playStart + n.tieOver), 0.05);
  for (std::size_t i = 0; i < n.pitches.size(); ++i) {
    out.push_back(RawEvent{part, start, len, n.pitches[i], n.vel});
  }
}

void cutAtChangeStep(WorkingNote& n, const BarContext& ctx, const Feel& feel) {
  if (!n.liveRole() || n.chordIdx == n.nextIdx || n.nextIdx < 0) return;
  const std::optional<double> change = ctx.changeBeatInThisBar(n.nextIdx);
  if (!change) return;
  const double c = *change;
  // A note ending on the change is left whole; the tolerance keeps rounding from leaving a sliver
  // to strike again.
  if (!(c < n.start + n.note.dur - 1e-9)) return;
  // Only the working length shrinks; note.dur keeps the written length, from which the rest is
  // taken below.
  n.dur = c - n.start;
  if (!n.note.tags.contains(Tag::ANCHOR)) return;
  const double barLength = ctx.barLengthBeats();
  const double rest = n.note.dur - n.dur;
  // A 4-beat note from 1 with a change at 2 keeps 1 beat and has 3 left, but only 2 fit before the
  // barline of a 4-beat bar.
  const double len = std::min(rest, barLength - c);
  if (len <= 1e-9) return;
  const Pitches pitches = ctx.pitchesFor(n.note, n.part, n.nextIdx, ctx.chordFor(n.nextIdx + 1));
  // This draw comes from the note's own stream before its timing draw, so making it or not shifts
  // that note's later draws.
  const double velocity = jitterVelocity(n.note.vel, feel, [&n] { return jitterDraw(n); });
  n.restrikes.push_back(Restrike{std::min(std::max(c, 0.0), barLength - 1e-6), std::max(len, 0.05),
                                 pitches, velocity});
}

void tieOverStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain) {
  if (chain.tieOverParts.empty() || !(chain.tieOverBeats > 0)) return;
  // The tie asks for chordIdx equal to nextIdx and the cut for the opposite, so no note is both
  // cut and tied.
  if (n.liveRole() && chain.tieOverParts.contains(n.part) && n.note.tags.contains(Tag::PUSH) &&
      n.chordIdx == n.nextIdx && ctx.changeLandsOnNextDownbeat(n.chordIdx, ctx.barIndex()) &&
      !ctx.nextDownbeatStruck(n.part)) {
    // From 3.5 in a 4-beat bar with a tie-over of 0.5 this gives 1 beat; tieOver lifts the barline
    // limit at emission by the same amount.
    n.dur = ctx.barLengthBeats() - n.start + chain.tieOverBeats;
    n.tieOver = chain.tieOverBeats;
  }
}






// Each step touches one note and its own stream, so going step by step over the list gives the
// same draws as taking note by note.
void cutAtChangeBlock(std::span<WorkingNote> all, const BarContext& ctx, const Feel& feel) {
  for (WorkingNote& n : all) cutAtChangeStep(n, ctx, feel);
}

void tieOverBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain) {
  for (WorkingNote& n : all) tieOverStep(n, ctx, chain);
}

// Swing sets playStart afresh from start, so it must run before the timing jitter, whose delay it
// would otherwise wipe out.
void swingBlock(std::span<WorkingNote> all, const Feel& feel) {
  for (WorkingNote& n : all) swingStep(n, feel);
}

void humanizeTimingBlock(std::span<WorkingNote> all, const Feel& feel, int32_t tempo,
                         TimeSignature meter) {
  const double spb = secondsPerBeat(tempo, meter);
  for (WorkingNote& n : all) humanizeTimingStep(n, feel, spb);
}

void humanizeVelocityBlock(std::span<WorkingNote> all, const Feel& feel) {
  for (WorkingNote& n : all) humanizeVelocityStep(n, feel);
}

void emitBlock(std::span<const WorkingNote> all, double barLength, std::vector<RawEvent>& out) {
  for (const WorkingNote& n : all) emitNote(n, barLength, out);
}

}  // namespace pindrake::core::play::pattern
