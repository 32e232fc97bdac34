#include "core/play/pattern/note_shaping.h"

#include <cmath>

#include "core/chart/record_text.h"

namespace pindrake::core::play::pattern {
namespace {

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

void cutAtChangeBlock(std::span<WorkingNote> all, const BarContext& ctx, const Feel& feel) {
  const double barLength = ctx.barLengthBeats();
  for (WorkingNote& n : all) {
    if (!n.liveRole() || n.chordIdx == n.nextIdx || n.nextIdx < 0) continue;
    const std::optional<double> change = ctx.changeBeatInThisBar(n.nextIdx);
    if (!change) continue;
    const double c = *change;
    if (!(c < n.start + n.note.dur - 1e-9)) continue;
    n.dur = c - n.start;
    if (!n.note.tags.contains(Tag::ANCHOR)) continue;
    const double rest = n.note.dur - n.dur;
    const double len = std::min(rest, barLength - c);
    if (len <= 1e-9) continue;
    const Pitches pitches = ctx.pitchesFor(n.note, n.part, n.nextIdx, ctx.chordFor(n.nextIdx + 1));
    const double velocity = jitterVelocity(n.note.vel, feel, [&n] { return jitterDraw(n); });
    n.restrikes.push_back(Restrike{std::min(std::max(c, 0.0), barLength - 1e-6), std::max(len, 0.05),
                                   pitches.toVector(), velocity});
  }
}

void tieOverBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain) {
  if (chain.tieOverParts.empty() || !(chain.tieOverBeats > 0)) return;
  for (WorkingNote& n : all) {
    if (n.liveRole() && chain.tieOverParts.contains(n.part) && n.note.tags.contains(Tag::PUSH) &&
        n.chordIdx == n.nextIdx && ctx.changeLandsOnNextDownbeat(n.chordIdx, ctx.barIndex()) &&
        !ctx.nextDownbeatStruck(n.part)) {
      n.dur = ctx.barLengthBeats() - n.start + chain.tieOverBeats;
      n.tieOver = chain.tieOverBeats;
    }
  }
}

void swingBlock(std::span<WorkingNote> all, const Feel& feel) {
  const double unit = feel.swingUnit == 16 ? 0.25 : 0.5;
  for (WorkingNote& n : all) {
    if (!n.live()) continue;
    n.playStart = n.start;
    if (!(feel.swing > 0)) continue;
    const double q = n.start / unit;
    const double whole = std::nearbyint(q);
    if (std::abs(q - whole) < 1e-6 && std::fmod(whole, 2.0) == 1.0) {
      n.playStart = n.start + feel.swing * unit * 0.5;
    }
  }
}

void humanizeTimingBlock(std::span<WorkingNote> all, const Feel& feel, int32_t tempo,
                         TimeSignature meter) {
  if (!(feel.humanizeTimingMs > 0)) return;
  const double secondsPerBeat = (60.0 / tempo) * (4.0 / meter.unit);
  for (WorkingNote& n : all) {
    if (!n.live() || !(n.playStart > 1e-9)) continue;
    const double r = n.rng.next();
    // A tempo of 0 or below has no beat length to spread a delay over: no jitter.
    if (secondsPerBeat > 0) n.playStart += (feel.humanizeTimingMs * r / 1000.0) / secondsPerBeat;
  }
}

void humanizeVelocityBlock(std::span<WorkingNote> all, const Feel& feel) {
  for (WorkingNote& n : all) {
    if (n.live()) n.vel = jitterVelocity(n.vel, feel, [&n] { return jitterDraw(n); });
  }
}

void emitBlock(std::span<const WorkingNote> all, double barLength, std::vector<RawEvent>& out) {
  for (const WorkingNote& n : all) {
    if (!n.live()) continue;
    const double s = std::min(std::max(n.playStart, 0.0), barLength - 1e-6);
    if (n.isHit()) {
      out.push_back(RawEvent{Part::DRUMS, s, 0.2, n.hit->gm, n.vel});
      continue;
    }
    const Part part = soundingPart(n.part);
    for (const Restrike& r : n.restrikes) {
      for (const int32_t p : r.pitches) {
        out.push_back(RawEvent{part, r.startBeat, r.durationBeats, p, r.velocity});
      }
    }
    const double len = std::max(std::min(n.dur, barLength - n.playStart + n.tieOver), 0.05);
    for (std::size_t i = 0; i < n.pitches.size(); ++i) {
      out.push_back(RawEvent{part, s, len, n.pitches[i], n.vel});
    }
  }
}

}  // namespace pindrake::core::play::pattern
