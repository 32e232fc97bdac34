// The first half of the note chain, which decides what a bar plays: the hits and notes
// of the bar's slice of its part set, a figure in place of a part's pattern notes, the
// chance tests, the role a note takes on a chord change, the chord each note plays and
// its pitches. The second half (note_shaping.h) shapes the survivors in time and
// velocity and emits the bar's events.
//
//   windowStep(n, window.start, window.end);
//   stateChangeStep(n, ctx, chain); chanceStep(n); roleOnChangeStep(n, ctx, chain); ...
//
// The bar's notes come in this order: the drum hits (drums, then perc), then the role
// notes of BASS, HARMONY and HARMONY2; the steps change a note in place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/play/arranger.h"
#include "core/play/pattern/bar_context.h"
#include "core/play/pattern/pattern_rng.h"
#include "core/play/pattern/pattern_runtime.h"
#include "core/play/pattern/pattern_style.h"
#include "core/play/pattern/working_note.h"

namespace pindrake::core::play::pattern {

// The streams of one bar and one part text, by position: the arrangement's seed, the
// bar, the part text and the position key each stream.
class StreamFactory {
 public:
  StreamFactory(int64_t seed, int32_t bar, std::string_view part)
      : StreamFactory(StreamKey(seed), bar, part) {}
  // The same from the key of the seed alone, worked out once for many bars.
  StreamFactory(const StreamKey& seed, int32_t bar, std::string_view part)
      : key_(seed.then(bar).then(part)) {}
  PatternRng operator()(int32_t position) const { return key_.then(position).rng(); }

 private:
  StreamKey key_;
};

// The part text of a pitched part's streams: "bass", "harmony" or "harmony2".
std::string_view streamPart(PitchedPart part);

// A stretch of a bar played from a window of its part set, `at` beats into the bar.
struct Stretch {
  Window window;
  double at;
};

// What the chain needs of one bar. A bar plays its window; a bar in a meter its groove
// lacks plays `stretches` instead: its length cut from, or continued with, windows of
// a bar of the chart's own meter, and its figure notes cut to each stretch in turn.
struct ChainBar {
  int32_t bar;
  const PartSet& set;
  CellKind kind;
  Window window;
  const BarContext& ctx;
  const Feel& feel;
  const ChainOverrides& chain;
  const ArrangeSetup& setup;
  std::span<const Stretch> stretches = {};
};

// Working notes of `notes`, the one at position i keyed by factory(i), with starts
// counted from `windowStart`.
std::vector<WorkingNote> roleNotes(const std::vector<RoleNote>& notes, PitchedPart part,
                                   double windowStart, const StreamFactory& factory);

// Whether the bar's part `part` plays figures in place of its pattern notes: the chain
// has figures for the part and their cells hold the bar's kind.
bool playsFigures(const ChainBar& bar, PitchedPart part);
// The notes the figures' part plays in the bar, beats from the bar's start: the chosen
// figure's, or none when no figure fits (the part then plays nothing of its pattern).
std::vector<RoleNote> figureNotesOf(const ChainBar& bar);

// The steps of this half, for one note, in chain order. Each leaves a killed note
// alone; a note's steps never depend on another note, so a bar's notes may go through
// the chain one at a time.
//
// Kills with WINDOW a note whose beat lies before start - 1e-9 or at or after end - 1e-9.
inline void windowStep(WorkingNote& n, double start, double end) {
  if (n.live() && (n.beat < start - 1e-9 || n.beat >= end - 1e-9)) n.kill(KillReason::WINDOW);
}
// Marks a role note of the chain's stateEveryChangeParts that starts on a whole beat on
// which a chord change falls.
void stateChangeStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain);
// One draw for a note with a chance; a draw above the chance kills the note unless it
// states a change.
inline void chanceStep(WorkingNote& n) {
  if (!n.live()) return;
  const std::optional<double>& prob = n.isHit() ? n.hit->prob : n.note.prob;
  if (!prob) return;
  const double r = n.rng.next();
  if (r > *prob && !n.onChange) n.kill(KillReason::CHANCE);
}
// A note of roleOnChangeParts on a whole beat with a change takes roleOnChangeRole.
void roleOnChangeStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain);
// The chord points of a role note; a note before the first chord is killed.
void chordStep(WorkingNote& n, const BarContext& ctx);
// The pitches of a role note: chord and guide tones (trimmed to buildNotes with
// buildVoicing), the single-pitch roles, or an approach to the chord a beat on.
void pitchStep(WorkingNote& n, const BarContext& ctx, const ChainOverrides& chain);

// Each step over every note of a list, in order.
void windowBlock(std::span<WorkingNote> notes, double start, double end);
void stateChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                      const ChainOverrides& chain);
void chanceBlock(std::span<WorkingNote> all);
void roleOnChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                       const ChainOverrides& chain);
void chordBlock(std::span<WorkingNote> all, const BarContext& ctx);
void pitchBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain);

}  // namespace pindrake::core::play::pattern
