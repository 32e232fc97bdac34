// What every pattern of the walking bass shares: the weighted degree lists, the chord
// segment being played (`Slot`), the line under construction (`State`) and the small
// pitch choices that turn a degree or a pitch class into a MIDI pitch near a target.
// Every draw is listed with its function, because a bass line must be reproducible
// note for note from its generator.
//
//   State state(random, BASS_RANGE, 38, 0.69, 120);
//   int32_t p = biasedPitch(state.range, pc, state.window, *state.last, true, state.random, 0.7);
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"
#include "core/play/arranger.h"
#include "core/play/random.h"

namespace pindrake::core::play::band::internal::bass {

// One entry of a weighted degree list. Names: "R", "3", "5", "7", "2", "b2", "4", "6",
// "b6".
struct WeightedDegree {
  std::string_view name;
  double weight;
};
using DegreeList = std::vector<WeightedDegree>;

// Lists are told apart by identity, not content: the walk treats beats 2 and 3 of
// WALK_DEGREES in their own way.
const std::array<DegreeList, 4>& WALK_DEGREES();      // beats 1 to 4 of a four-beat walk
const std::array<DegreeList, 3>& WALTZ_DEGREES();     // beats 1 to 3 of a three-beat slot
const std::array<DegreeList, 2>& TWO_BEAT_DEGREES();  // beats 1 and 2 of a two-beat slot
const DegreeList& TWO_FEEL_DEGREES();                 // the inner half notes of the two-feel

using PitchClassSet = std::bitset<12>;

// A chord's intervals above its root as bits: bit i is the interval of i semitones.
// Chord qualities never reach beyond 31 semitones.
using IntervalSet = uint32_t;

// Semitones above the root for a degree name, adapted to the chord's intervals (a
// "3" of a suspended chord is its fourth, a "5" of a diminished chord its flat fifth).
int32_t intervalFor(std::string_view name, IntervalSet intervals);

// The interval sets of chord qualities (chordIntervalBits), each worked out once for
// one bass line. The quality texts must outlive the memo.
class IntervalMemo {
 public:
  IntervalSet of(std::string_view quality);

 private:
  std::vector<std::pair<std::string_view, IntervalSet>> known_;
};

// What makes two segments play the same chord: the root's and the bass's pitch
// classes and the quality text, so that C#7 and Db7 are the same chord. Its text form
// is "0-7/0" for C-7. The quality points into the chord it was read from.
struct ChordKey {
  int32_t rootPc;
  std::string_view quality;
  int32_t bassPc;

  bool operator==(const ChordKey&) const = default;
  std::string toString() const;
};

// One chord segment of the line, with its derived values computed once.
struct Slot {
  double start;  // pulses
  double end;
  bool downbeat;  // starts on its bar's first pulse
  std::optional<ChordKey> key;  // none for a no-chord segment
  int32_t rootPc;  // 0 for a no-chord segment
  int32_t bassPc;  // the slash bass's class, else the root's
  IntervalSet intervals;
  PitchClassSet chordPcs;
  PitchClassSet scalePcs;  // the chord tones with the 2, 4 and 6 above the root

  // A segment playing `chord` moved by `semitones` (the classes Transposition::chord
  // gives, without spelling the moved names); a no-chord segment when `chord` is null
  // or its root is no note name. The chord must outlive the slot.
  static Slot of(double start, double end, bool downbeat, const Chord* chord, int32_t semitones,
                 IntervalMemo& memo);

  bool hasChord() const { return key.has_value(); }
  int32_t intervalFor(std::string_view name) const { return bass::intervalFor(name, intervals); }
  // (rootPc + intervalFor(name)) modulo 12.
  int32_t pitchClassOf(std::string_view name) const;
};

// The segment's length rounded to whole beats, halves upward and saturating. Throws
// std::invalid_argument when the length is not a number.
int32_t beatCount(const Slot& slot);

// The lowest pitch of class `pc` at or above the range's first key (it may lie above
// the range's last key).
int64_t lowestOf(IntRange range, int32_t pc);

// `p` clamped into `range`.
int32_t clampInto(int64_t p, IntRange range);

// The bass line under construction, one per walking-bass call.
struct State {
  // Throws std::invalid_argument when `range` is empty.
  State(Random& random, IntRange range, int32_t home, double swing, int32_t tempo);

  Random& random;
  IntRange range;
  double swing;  // pulses from a beat to the swung eighth after it
  std::optional<int32_t> last;
  std::optional<ChordKey> prevKey;     // key of the segment played before
  IntRange window;                     // home ± 8, inside the range
  std::optional<ChordKey> lastKey;     // key of the segment beat1 last chose for
  std::optional<int32_t> lastBeat1;
  std::vector<Note> notes;
  int32_t tempo;
  int32_t home;
  int32_t low;  // range first + 8, inside the range

  // Appends a bass note (duration at least 0.05, pitch clamped into the range,
  // velocity into 1..127) and makes `pitch` the last pitch.
  void add(int32_t pitch, int32_t velocity, double start, double duration);

  // The first note of a segment on its bar's downbeat. A chord repeated from the
  // segment beat1 last chose for keeps that pitch when one nextDouble() is below 0.9;
  // otherwise the slash bass nearest home (one nextDouble() when two candidates lie in
  // the window: the nearer below 0.78, else the other).
  int32_t beat1(const Slot& slot);
};

// The first note of a segment that does not start on its bar's downbeat: a degree
// drawn from `list`, its candidate nearest the last pitch (or home) by biasedPitch
// with chance 0, whose draw is still made when a neighbour exists. "R" is the slash
// bass when `rootIsBass`, else the root.
int32_t offBeatFirst(const Slot& slot, const DegreeList& list, State& state, bool rootIsBass);

// A degree name drawn by weight: one nextDouble(); the list's last name when the
// weights run out first.
std::string_view pickDegree(Random& random, const DegreeList& list);

// Pitches of one class an octave apart, ascending: first, first + 12, ...
struct Octaves {
  int64_t first;
  int64_t count;

  bool empty() const { return count == 0; }
  int32_t operator[](int64_t i) const { return static_cast<int32_t>(first + 12 * i); }
};

// The pitches of class `pc` in `range` that lie in `window`, ascending. No draw.
Octaves candidatesIn(IntRange range, int32_t pc, IntRange window);

// The pitch of class `pc` in `range` nearest `target`, the lower on a tie. No draw.
int32_t nearest(IntRange range, int32_t pc, int64_t target);

// The index of the first of `pitches` nearest `target`, after skipping index `skip`
// (none: -1); the lower pitch wins a tie. -1 when there is no other pitch.
int64_t nearestIndex(const Octaves& pitches, int64_t target, int64_t skip = -1);

// The candidate of class `pc` in the window nearest `target`, else `nearest` in the
// range. No draw.
int32_t nearestCandidate(IntRange range, int32_t pc, IntRange window, int64_t target);

// The pitch of class `pc` in `range` of least |p - prev| + 0.2 |p - target| (the first
// term left out without `prev`), the lowest on a tie. No draw.
int32_t place(IntRange range, int32_t pc, std::optional<int32_t> prev, int32_t target);

// The candidate in the window nearest `target`, or with `chance` its neighbour below
// (`below`) or above. One nextDouble() whenever that neighbour exists, even for chance
// 0. Falls back to `nearest` without a draw when the window holds no candidate.
int32_t biasedPitch(IntRange range, int32_t pc, IntRange window, int64_t target, bool below,
                    Random& random, double chance);

// The last beat of a walked segment: toward `next`'s bass (one nextDouble(): below
// 0.25 a step below or above it, with one more nextDouble(); below 0.4 the bass
// itself), else a chord tone from `list` near `prev` (pickDegree, then biasedPitch
// with chance 0.7 above).
int32_t beat4Pitch(IntRange range, const Slot& slot, const Slot* next, int32_t prev,
                   IntRange window, int32_t home, const DegreeList& list, Random& random);

// A scale tone between `from` and `to` nearest their middle; without one a step from
// `from`. No draw.
int32_t passingTone(IntRange range, int32_t from, int32_t to, const PitchClassSet& scale);

// A scale step or the chromatic half step below that leads into `target`, from above
// first when `above`. No draw.
int32_t approach(IntRange range, int32_t target, const PitchClassSet& scale, bool above);

}  // namespace pindrake::core::play::band::internal::bass
