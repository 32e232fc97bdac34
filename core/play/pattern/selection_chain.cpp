#include "core/play/pattern/selection_chain.h"

#include <cmath>
#include <string>

#include "core/chart/record_text.h"
#include "core/play/pattern/figures.h"

namespace pindrake::core::play::pattern {
namespace {

bool isToneRole(Role r) { return r == Role::CHORD_TONES || r == Role::GUIDE_TONES; }

// Whether a note starting at `start` sits on a whole beat (within 1e-9) on which a
// chord change of the bar falls.
bool onChangeBeat(double start, const BarContext& ctx) {
  return std::abs(start - std::nearbyint(start)) < 1e-9 && ctx.changesAt(start);
}

void appendHitNotes(std::vector<WorkingNote>& out, const std::vector<DrumHit>& hits,
                    int32_t& position, double windowStart, const StreamFactory& factory) {
  for (const DrumHit& h : hits) {
    out.push_back(WorkingNote::ofHit(h, position, factory(position), windowStart));
    ++position;
  }
}

const std::vector<RoleNote>& listOf(const PartSet& set, PitchedPart part) {
  switch (part) {
    case PitchedPart::BASS: return set.bass;
    case PitchedPart::HARMONY: return set.harmony;
    case PitchedPart::HARMONY2: return set.harmony2;
  }
  return set.bass;
}

// The figure's notes in place of the live pattern notes of its part, which starts at
// all[from]; with no figure for the bar the part plays nothing of its pattern.
void figureBlock(const ChainBar& bar, const FiguresParams& figures, std::vector<WorkingNote>& all,
                 std::size_t from) {
  const PatternRuntime& rt = bar.ctx.runtime();
  const int32_t barsPerPattern = bar.ctx.pattern().barsPerPattern;
  const Figure* figure = chooseFigure(rt.chart(), figures, bar.bar, barsPerPattern);
  std::vector<RoleNote> written;
  if (figure != nullptr) {
    written = figureNotes(rt.chart(), figures, *figure, bar.bar, barsPerPattern,
                          [&rt](int32_t b) { return rt.cellOf(b); });
  }
  for (std::size_t i = from; i < all.size(); ++i) all[i].kill(KillReason::FIGURE);
  const std::string part = "figures:" + std::string(toString(figures.part));
  appendRoleNotes(all, written, figures.part, 0.0, StreamFactory(bar.setup.seed, bar.bar, part));
}

}  // namespace

std::string_view toString(KillReason v) {
  switch (v) {
    case KillReason::WINDOW: return "window";
    case KillReason::FIGURE: return "figure";
    case KillReason::CHANCE: return "chance";
    case KillReason::NO_CHORD: return "no chord";
  }
  return "window";
}
std::ostream& operator<<(std::ostream& os, KillReason v) { return os << toString(v); }

std::string Restrike::toString() const {
  return RecordText("Restrike")
      .field("startBeat", startBeat)
      .field("durationBeats", durationBeats)
      .field("pitches", pitches)
      .field("velocity", velocity)
      .str();
}
std::ostream& operator<<(std::ostream& os, const Restrike& v) { return os << v.toString(); }

WorkingNote WorkingNote::ofHit(const DrumHit& h, int32_t index, PatternRng rng,
                               double windowStart) {
  WorkingNote n{index, h.beat, rng, h.beat - windowStart, h.beat - windowStart, 0.2, h.vel};
  n.pitches = Pitches::single(h.gm);
  n.hit = &h;
  return n;
}

WorkingNote WorkingNote::ofRole(const RoleNote& r, PitchedPart part, int32_t index, PatternRng rng,
                                double windowStart) {
  WorkingNote n{index, r.beat, rng, r.beat - windowStart, r.beat - windowStart, r.dur, r.vel};
  n.note = r;
  n.part = part;
  return n;
}

std::string_view streamPart(PitchedPart part) {
  switch (part) {
    case PitchedPart::BASS: return "bass";
    case PitchedPart::HARMONY: return "harmony";
    case PitchedPart::HARMONY2: return "harmony2";
  }
  return "bass";
}

void appendRoleNotes(std::vector<WorkingNote>& out, const std::vector<RoleNote>& notes,
                     PitchedPart part, double windowStart, const StreamFactory& factory) {
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const auto position = static_cast<int32_t>(i);
    out.push_back(WorkingNote::ofRole(notes[i], part, position, factory(position), windowStart));
  }
}

std::vector<WorkingNote> roleNotes(const std::vector<RoleNote>& notes, PitchedPart part,
                                   double windowStart, const StreamFactory& factory) {
  std::vector<WorkingNote> out;
  out.reserve(notes.size());
  appendRoleNotes(out, notes, part, windowStart, factory);
  return out;
}

void windowBlock(std::span<WorkingNote> notes, double start, double end) {
  for (WorkingNote& n : notes) {
    if (n.live() && (n.beat < start - 1e-9 || n.beat >= end - 1e-9)) n.kill(KillReason::WINDOW);
  }
}

void collectNotes(const ChainBar& bar, std::vector<WorkingNote>& all) {
  all.clear();
  const double start = bar.window.start;
  const StreamFactory drums(bar.setup.seed, bar.bar, "drums");
  int32_t position = 0;
  appendHitNotes(all, bar.set.drums, position, start, drums);
  appendHitNotes(all, bar.set.perc, position, start, drums);
  windowBlock(all, start, bar.window.end);
  const std::optional<FiguresParams>& figures = bar.chain.figures;
  for (const PitchedPart part : {PitchedPart::BASS, PitchedPart::HARMONY, PitchedPart::HARMONY2}) {
    const std::size_t from = all.size();
    appendRoleNotes(all, listOf(bar.set, part), part, start,
                    StreamFactory(bar.setup.seed, bar.bar, streamPart(part)));
    windowBlock(std::span(all).subspan(from), start, bar.window.end);
    if (figures && figures->part == part && figures->cells.contains(bar.kind)) {
      figureBlock(bar, *figures, all, from);
    }
  }
}

void stateChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                      const ChainOverrides& chain) {
  if (chain.stateEveryChangeParts.empty()) return;
  for (WorkingNote& n : all) {
    if (n.liveRole() && chain.stateEveryChangeParts.contains(n.part) &&
        onChangeBeat(n.start, ctx)) {
      n.onChange = true;
    }
  }
}

void chanceBlock(std::span<WorkingNote> all) {
  for (WorkingNote& n : all) {
    if (!n.live()) continue;
    const std::optional<double>& prob = n.isHit() ? n.hit->prob : n.note.prob;
    if (!prob) continue;
    const double r = n.rng.next();
    if (r > *prob && !n.onChange) n.kill(KillReason::CHANCE);
  }
}

void roleOnChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                       const ChainOverrides& chain) {
  if (chain.roleOnChangeParts.empty()) return;
  for (WorkingNote& n : all) {
    if (n.liveRole() && chain.roleOnChangeParts.contains(n.part) && onChangeBeat(n.start, ctx)) {
      n.note.role = chain.roleOnChangeRole;
    }
  }
}

void chordBlock(std::span<WorkingNote> all, const BarContext& ctx) {
  for (WorkingNote& n : all) {
    if (!n.liveRole()) continue;
    n.soundingIdx = ctx.soundingIndexAt(n.start);
    n.nextIdx = ctx.nextIndexAfter(n.start);
    n.targetIdx = n.nextIdx >= 0 && ctx.beatsUntilIndex(n.nextIdx, n.start) <= 1.000000001
                      ? n.nextIdx
                      : n.soundingIdx;
    n.chordIdx = n.note.tags.contains(Tag::PUSH) ? n.targetIdx : n.soundingIdx;
    if (n.chordIdx < 0) n.kill(KillReason::NO_CHORD);
  }
}

void pitchBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain) {
  for (WorkingNote& n : all) {
    if (n.liveRole() && isToneRole(n.note.role)) {
      n.pitches = ctx.pitchesFor(n.note, n.part, n.chordIdx, nullptr);
    }
  }
  if (chain.buildVoicing) {
    for (WorkingNote& n : all) {
      if (n.liveRole() && n.note.buildNotes &&
          n.pitches.size() > static_cast<std::size_t>(std::max(*n.note.buildNotes, 0))) {
        n.pitches.keepLowest(*n.note.buildNotes);
      }
    }
  }
  for (WorkingNote& n : all) {
    if (n.liveRole() && !isToneRole(n.note.role) && n.note.role != Role::APPROACH) {
      n.pitches = ctx.pitchesFor(n.note, n.part, n.chordIdx, nullptr);
    }
  }
  for (WorkingNote& n : all) {
    if (n.liveRole() && n.note.role == Role::APPROACH) {
      const Chord* next = n.nextIdx >= 0 ? ctx.chordFor(n.targetIdx) : nullptr;
      n.pitches = ctx.pitchesFor(n.note, n.part, n.chordIdx, next);
    }
  }
}

}  // namespace pindrake::core::play::pattern
