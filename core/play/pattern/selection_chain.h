// The first half of the note chain, which decides what a bar plays: the hits and notes
// of the bar's slice of its part set, a figure in place of a part's pattern notes, the
// chance tests, the role a note takes on a chord change, the chord each note plays and
// its pitches. The second half (note_shaping.h) shapes the survivors in time and
// velocity and emits the bar's events.
//
//   std::vector<WorkingNote> all;
//   collectNotes(bar, all);  // then stateChangeBlock, chanceBlock, ... in order
//
// Every step visits the notes in the order of `all`: the drum hits (drums, then perc),
// then the role notes of BASS, HARMONY and HARMONY2, and changes them in place.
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
      : key_(StreamKey(seed).then(bar).then(part)) {}
  PatternRng operator()(int32_t position) const { return key_.then(position).rng(); }

 private:
  StreamKey key_;
};

// The part text of a pitched part's streams: "bass", "harmony" or "harmony2".
std::string_view streamPart(PitchedPart part);

// What the chain needs of one bar.
struct ChainBar {
  int32_t bar;
  const PartSet& set;
  CellKind kind;
  Window window;
  const BarContext& ctx;
  const Feel& feel;
  const ChainOverrides& chain;
  const ArrangeSetup& setup;
};

// Working notes of `notes`, the one at position i keyed by factory(i), with starts
// counted from `windowStart`.
std::vector<WorkingNote> roleNotes(const std::vector<RoleNote>& notes, PitchedPart part,
                                   double windowStart, const StreamFactory& factory);
void appendRoleNotes(std::vector<WorkingNote>& out, const std::vector<RoleNote>& notes,
                     PitchedPart part, double windowStart, const StreamFactory& factory);

// Kills with WINDOW every live note whose beat lies before start - 1e-9 or at or after
// end - 1e-9.
void windowBlock(std::span<WorkingNote> notes, double start, double end);

// The bar's working notes in chain order, windowed, a figure in place of the figures'
// part where the bar's kind plays figures (appended into `all`, which is cleared).
void collectNotes(const ChainBar& bar, std::vector<WorkingNote>& all);

// Marks role notes of the chain's stateEveryChangeParts that start on a whole beat on
// which a chord change falls.
void stateChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                      const ChainOverrides& chain);
// One draw for every live note with a chance; a draw above the chance kills the note
// unless it states a change.
void chanceBlock(std::span<WorkingNote> all);
// Notes of roleOnChangeParts on a whole beat with a change take roleOnChangeRole.
void roleOnChangeBlock(std::span<WorkingNote> all, const BarContext& ctx,
                       const ChainOverrides& chain);
// The chord points of each live role note; a note before the first chord is killed.
void chordBlock(std::span<WorkingNote> all, const BarContext& ctx);
// The pitches of each live role note: chord and guide tones (trimmed to buildNotes
// with buildVoicing), then the single-pitch roles, then approach notes.
void pitchBlock(std::span<WorkingNote> all, const BarContext& ctx, const ChainOverrides& chain);

}  // namespace pindrake::core::play::pattern
