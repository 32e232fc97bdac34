/*
 * Takes a bar's notes from pattern or figure data to chosen pitches. roleNotes gives each note its
 * own random stream; the steps then mark notes on chord changes, test chances, swap roles, find
 * chord points and fill in pitches. A step hands its result on through fields of the working note,
 * such as onChange and chordIdx, so the order of the steps matters. A killed note stays in the
 * list and is passed over by later steps.
 */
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
  // Starts off the whole beat never count: a note at 2.5 is not on a change even if a chord
  // arrives there.
  return std::abs(start - std::nearbyint(start)) < 1e-9 && ctx.changesAt(start);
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

std::string_view streamPart(PitchedPart part) {
  switch (part) {
    case PitchedPart::BASS: return "bass";
    case PitchedPart::HARMONY: return "harmony";
    case PitchedPart::HARMONY2: return "harmony2";
  }
  return "bass";
}

// Positions are those in the full list, before the window removes anything, so a note keeps the
// same stream whichever window is played.
std::vector<WorkingNote> roleNotes(const std::vector<RoleNote>& notes, PitchedPart part,
                                   double windowStart, const StreamFactory& factory) {
  std::vector<WorkingNote> out;
  out.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const auto position = static_cast<int32_t>(i);
    out.push_back(WorkingNote::ofRole(notes[i], part, position, factory(position), windowStart));
  }
  return out;
}

bool playsFigures(const ChainBar& bar, PitchedPart part) {
  const std::optional<FiguresParams>& figures = bar.chain.figures;
  return figures && figures->part == part && figures->cells.contains(bar.kind);
}

// Call this only when the chain has figures, as playsFigures checks; the optional is dereferenced
// without a test.
std::vector<RoleNote> figureNotesOf(const ChainBar& bar) {
  const FiguresParams& figures = *bar.chain.figures;
  const PatternRuntime& rt = bar.ctx.runtime();
  const int32_t barsPerPattern = bar.ctx.pattern().barsPerPattern;
  const FigureChart& chart = bar.ctx.chart();
  const Figure* figure = chooseFigure(chart, figures, bar.bar, barsPerPattern);
  if (figure == nullptr) return {};
  return figureNotes(chart, figures, *figure, bar.bar, barsPerPattern,
                     [&rt](int32_t b) { return rt.cellOf(b); });
}

// Must run before chanceStep, which reads onChange to spare the note; afterwards the mark would
// come too late.
void stateChangeStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain) {
  if (n.liveRole() && chain.stateEveryChangeParts.contains(n.part) && onChangeBeat(n.start, ctx)) {
    n.onChange = true;
  }
}

void roleOnChangeStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain) {
  if (n.liveRole() && chain.roleOnChangeParts.contains(n.part) && onChangeBeat(n.start, ctx)) {
    // Changes the working note's own copy, not the style. It has to happen before pitchStep, which
    // picks pitches by this role.
    n.note.role = chain.roleOnChangeRole;
  }
}

void chordStep(WorkingNote& n, const BarContext& ctx) {
  if (!n.liveRole()) return;
  // The point sounding at the start and the one after it come from one scan.
  const int32_t after = ctx.firstNotStartedAt(n.start);
  // With chords at beats 0 and 4, a note at 3.5 gets sounding index 0 and next index 1. Before the
  // first chord the sounding index is -1; after the last change the next index is -1.
  n.soundingIdx = after - 1;
  n.nextIdx = after < ctx.runtime().pointCount() ? after : -1;
  // The next chord is the target when it is at most one beat away, with a little slack for
  // rounding. In the same example a note at 3.5 targets index 1, while one at 2 keeps index 0.
  n.targetIdx = n.nextIdx >= 0 && ctx.beatsUntilIndex(n.nextIdx, n.start) <= 1.000000001
                    ? n.nextIdx
                    : n.soundingIdx;
  // Only a PUSH note plays the target. One within a beat of the first chord therefore survives
  // although nothing sounds yet.
  n.chordIdx = n.note.tags.contains(Tag::PUSH) ? n.targetIdx : n.soundingIdx;
  if (n.chordIdx < 0) n.kill(KillReason::NO_CHORD);
}

void pitchStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain) {
  if (!n.liveRole()) return;
  const Role role = n.note.role;
  if (isToneRole(role)) {
    n.pitches = ctx.pitchesFor(n.note, n.part, n.chordIdx, nullptr);
    const std::optional<int32_t>& keep = n.note.buildNotes;
    // The limit only ever removes tones: buildNotes 3 trims a voicing of four but leaves one of
    // two as it is.
    if (chain.buildVoicing && keep && n.pitches.size() > static_cast<std::size_t>(std::max(*keep, 0))) {
      n.pitches.keepLowest(*keep);
    }
  } else if (role != Role::APPROACH) {
    n.pitches = ctx.pitchesFor(n.note, n.part, n.chordIdx, nullptr);
  } else {
    // The approach leads to the chord a beat on: the next one when it comes that soon.
    const Chord* next = n.nextIdx >= 0 ? ctx.chordFor(n.targetIdx) : nullptr;
    // When the next chord is more than a beat off, targetIdx is the sounding chord, so the
    // approach leads to that one; after the last change `next` is null.
    n.pitches = ctx.pitchesFor(n.note, n.part, n.chordIdx, next);
  }
}

void windowBlock(std::span<WorkingNote> notes, double start, double end) {
  for (WorkingNote& n : notes) windowStep(n, start, end);
}

void stateChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                      const ChainOverrides& chain) {
  for (WorkingNote& n : all) stateChangeStep(n, ctx, chain);
}

// Each draw comes from the note's own stream, so a note that is killed or has no chance does not
// shift the draws of the others.
void chanceBlock(std::span<WorkingNote> all) {
  for (WorkingNote& n : all) chanceStep(n);
}

void roleOnChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                       const ChainOverrides& chain) {
  for (WorkingNote& n : all) roleOnChangeStep(n, ctx, chain);
}

void chordBlock(std::span<WorkingNote> all, const BarContext& ctx) {
  for (WorkingNote& n : all) chordStep(n, ctx);
}

// Needs chordBlock to have run over the same notes, since it reads the chord indices set there.
void pitchBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain) {
  for (WorkingNote& n : all) pitchStep(n, ctx, chain);
}

}  // namespace pindrake::core::play::pattern
