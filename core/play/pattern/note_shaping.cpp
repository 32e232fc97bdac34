#include "core/play/pattern/note_shaping.h"

#include <cmath>

#include "core/chart/record_text.h"

namespace pindrake::core::play::pattern {
namespace {

// Whether a whole number is odd and positive (beats of a bar are far below 2^53).
bool isOddPositive(double whole) {
  return whole > 0 && whole < 9e15 && (static_cast<int64_t>(whole) & 1) == 1;
}

Part soundingPart(PitchedPart part) { return part == PitchedPart::BASS ? Part::BASS : Part::PIANO; }

}  // namespace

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

void cutAtChangeStep(WorkingNote& n, const BarContext& ctx, const Feel& feel) {
  if (!n.liveRole() || n.chordIdx == n.nextIdx || n.nextIdx < 0) return;
  const std::optional<double> change = ctx.changeBeatInThisBar(n.nextIdx);
  if (!change) return;
  const double c = *change;
  if (!(c < n.start + n.note.dur - 1e-9)) return;
  n.dur = c - n.start;
  if (!n.note.tags.contains(Tag::ANCHOR)) return;
  const double barLength = ctx.barLengthBeats();
  const double rest = n.note.dur - n.dur;
  const double len = std::min(rest, barLength - c);
  if (len <= 1e-9) return;
  const Pitches pitches = ctx.pitchesFor(n.note, n.part, n.nextIdx, ctx.chordFor(n.nextIdx + 1));
  const double velocity = jitterVelocity(n.note.vel, feel, [&n] { return jitterDraw(n); });
  n.restrikes.push_back(Restrike{std::min(std::max(c, 0.0), barLength - 1e-6), std::max(len, 0.05),
                                 pitches, velocity});
}

void tieOverStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain) {
  if (chain.tieOverParts.empty() || !(chain.tieOverBeats > 0)) return;
  if (n.liveRole() && chain.tieOverParts.contains(n.part) && n.note.tags.contains(Tag::PUSH) &&
      n.chordIdx == n.nextIdx && ctx.changeLandsOnNextDownbeat(n.chordIdx, ctx.barIndex()) &&
      !ctx.nextDownbeatStruck(n.part)) {
    n.dur = ctx.barLengthBeats() - n.start + chain.tieOverBeats;
    n.tieOver = chain.tieOverBeats;
  }
}

void swingStep(WorkingNote& n, const Feel& feel) {
  if (!n.live()) return;
  n.playStart = n.start;
  if (!(feel.swing > 0)) return;
  const double unit = feel.swingUnit == 16 ? 0.25 : 0.5;
  const double q = n.start / unit;
  const double whole = std::nearbyint(q);
  if (std::abs(q - whole) < 1e-6 && isOddPositive(whole)) {
    n.playStart = n.start + feel.swing * unit * 0.5;
  }
}

double secondsPerBeat(int32_t tempo, TimeSignature meter) {
  return (60.0 / tempo) * (4.0 / meter.unit);
}

void humanizeTimingStep(WorkingNote& n, const Feel& feel, double spb) {
  if (!(feel.humanizeTimingMs > 0) || !n.live() || !(n.playStart > 1e-9)) return;
  const double r = n.rng.next();
  if (spb > 0) n.playStart += (feel.humanizeTimingMs * r / 1000.0) / spb;
}

void humanizeVelocityStep(WorkingNote& n, const Feel& feel) {
  if (n.live()) n.vel = jitterVelocity(n.vel, feel, [&n] { return jitterDraw(n); });
}

void emitNote(const WorkingNote& n, double barLength, std::vector<RawEvent>& out) {
  if (!n.live()) return;
  const double s = std::min(std::max(n.playStart, 0.0), barLength - 1e-6);
  if (n.isHit()) {
    out.push_back(RawEvent{Part::DRUMS, s, 0.2, n.hit->gm, n.vel});
    return;
  }
  const Part part = soundingPart(n.part);
  for (const Restrike& r : n.restrikes) {
    for (std::size_t i = 0; i < r.pitches.size(); ++i) {
      out.push_back(RawEvent{part, r.startBeat, r.durationBeats, r.pitches[i], r.velocity});
    }
  }
  const double len = std::max(std::min(n.dur, barLength - n.playStart + n.tieOver), 0.05);
  for (std::size_t i = 0; i < n.pitches.size(); ++i) {
    out.push_back(RawEvent{part, s, len, n.pitches[i], n.vel});
  }
}

void cutAtChangeBlock(std::span<WorkingNote> all, const BarContext& ctx, const Feel& feel) {
  for (WorkingNote& n : all) cutAtChangeStep(n, ctx, feel);
}

void tieOverBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain) {
  for (WorkingNote& n : all) tieOverStep(n, ctx, chain);
}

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
