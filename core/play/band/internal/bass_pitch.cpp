/*
 * Picks bass notes in three steps: a weighted draw names a chord degree, the slot's chord turns it
 * into a pitch class, and an octave search places that class inside the bass range near some
 * target. Slot::of prepares the chord data for one stretch of time, and State carries the random
 * source, the notes so far, the last pitch and the last downbeat choice from call to call. Most of
 * the placing rests on candidatesIn and nearestIndex. Some paths make no draw, so changing the
 * order or number of draws changes the notes that follow.
 */
#include "core/play/band/internal/bass_pitch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "core/chart/internal/chord_intervals.h"
#include "core/chart/music.h"
#include "core/play/internal/pitch_math.h"
#include "core/play/internal/saturate.h"

namespace pindrake::core::play::band::internal::bass {

using play::internal::clampToInt32;
using play::internal::mod12;
using play::internal::noteAtOrAbove;
using play::internal::roundHalfUp;

namespace {

// Bit v of the set stands for the interval v semitones above the root.
bool has(IntervalSet intervals, int32_t v) { return (intervals >> v) & 1u; }

// The smallest interval in [lo, hi].
std::optional<int32_t> firstBetween(IntervalSet intervals, int32_t lo, int32_t hi) {
  for (int32_t v = lo; v <= hi; ++v) {
    if (has(intervals, v)) return v;
  }
  return std::nullopt;
}

// The plain fifth wins over altered ones, and 6 wins over 8. A chord with none of them is still
// given 7.
int32_t fifthOf(IntervalSet intervals) {
  if (has(intervals, 7)) return 7;
  if (has(intervals, 6)) return 6;
  return has(intervals, 8) ? 8 : 7;
}

bool inScale(const PitchClassSet& scale, int64_t pitch) {
  return scale.test(static_cast<std::size_t>(mod12(pitch)));
}

}  // namespace

// Order matters as well as weight: pickDegree walks a list from the front, so moving an entry maps
// the same draw to another degree. The last entry also takes any draw the weights don't cover.
const std::array<DegreeList, 4>& WALK_DEGREES() {
  static const std::array<DegreeList, 4> lists = {{
      {{"R", 0.85}, {"3", 0.15}},
      {{"R", 0.12}, {"5", 0.30}, {"3", 0.22}, {"7", 0.16}, {"2", 0.12}, {"b2", 0.08}},
      {{"5", 0.38}, {"3", 0.22}, {"2", 0.14}, {"4", 0.12}, {"6", 0.07}, {"b6", 0.05}},
      {{"5", 0.44}, {"3", 0.32}, {"R", 0.20}, {"4", 0.04}},
  }};
  return lists;
}

const std::array<DegreeList, 3>& WALTZ_DEGREES() {
  static const std::array<DegreeList, 3> lists = {{
      {{"R", 0.85}, {"3", 0.15}},
      {{"5", 0.30}, {"3", 0.22}, {"R", 0.20}, {"2", 0.12}, {"7", 0.10}, {"4", 0.06}},
      {{"5", 0.40}, {"3", 0.30}, {"R", 0.22}, {"4", 0.08}},
  }};
  return lists;
}

const std::array<DegreeList, 2>& TWO_BEAT_DEGREES() {
  static const std::array<DegreeList, 2> lists = {{
      {{"R", 1.0}},
      {{"5", 0.42}, {"3", 0.31}, {"R", 0.27}},
  }};
  return lists;
}

const DegreeList& TWO_FEEL_DEGREES() {
  static const DegreeList list = {{"5", 0.65}, {"R", 0.20}, {"3", 0.15}};
  return list;
}

// Returns semitones above the root, adapted to the chord where it can be. For the intervals 0, 3,
// 6, 10 the names "3", "5" and "7" give 3, 6 and 10.
int32_t intervalFor(std::string_view name, IntervalSet intervals) {
  // The intervals ascend, so the first of two in list order is the smaller one.
  if (name == "3") {
    // A chord without a third falls back to its 2, then its 5, then the root.
    if (auto v = firstBetween(intervals, 3, 4)) return *v;
    if (has(intervals, 2)) return 2;
    return has(intervals, 5) ? 5 : 0;
  }
  if (name == "5") return fifthOf(intervals);
  // Without a 9, 10 or 11 in the chord the fifth stands in.
  if (name == "7") return firstBetween(intervals, 9, 11).value_or(fifthOf(intervals));
  if (name == "2") return has(intervals, 1) && !has(intervals, 2) ? 1 : 2;
  // A 6 counts as a raised fourth only beside a 7; without the 7, fifthOf takes it as the chord's
  // fifth.
  if (name == "4") return has(intervals, 6) && has(intervals, 7) ? 6 : 5;
  if (name == "6") return has(intervals, 8) && !has(intervals, 9) ? 8 : 9;
  if (name == "b2") return 1;
  if (name == "b6") return 8;
  return 0;  // "R" and any unknown name
}

// A linear search, with each distinct quality worked out once per memo.
IntervalSet IntervalMemo::of(std::string_view quality) {
  for (const auto& [q, set] : known_) {
    if (q == quality) return set;
  }
  const IntervalSet set = core::internal::chordIntervalBits(quality);
  known_.emplace_back(quality, set);
  return set;
}

std::string ChordKey::toString() const {
  return std::to_string(rootPc) + std::string(quality) + "/" + std::to_string(bassPc);
}

// Without a chord, or with a root that has no pitch class, the slot comes back without a key and
// with empty pitch class sets. Code that uses a slot must allow for that.
Slot Slot::of(double start, double end, bool downbeat, const Chord* chord, int32_t semitones,
              IntervalMemo& memo) {
  Slot s{start, end, downbeat, std::nullopt, 0, 0, 0, {}, {}};
  const std::optional<int32_t> root = chord ? pitchClass(chord->root) : std::nullopt;
  if (!root) return s;
  // The sum is made in 64 bits so that a large transposition can't overflow before mod12 wraps it:
  // root 11 moved by 3 gives 14, then 2.
  s.rootPc = mod12(int64_t{*root} + semitones);
  const std::optional<int32_t> bass = chord->bass ? pitchClass(*chord->bass) : std::nullopt;
  s.bassPc = bass ? mod12(int64_t{*bass} + semitones) : s.rootPc;
  // The view points into the chord's symbol text, so it is valid only while that text is.
  std::string_view quality = chord->symbol;
  if (quality.starts_with(chord->root)) quality.remove_prefix(chord->root.size());
  s.key = ChordKey{s.rootPc, quality, s.bassPc};
  s.intervals = memo.of(quality);
  // Each round takes the lowest set bit and then clears it. Intervals 0, 4, 7 on root 9 set the
  // pitch classes 9, 1 and 4.
  for (IntervalSet rest = s.intervals; rest != 0; rest &= rest - 1) {
    const int32_t v = std::countr_zero(rest);
    s.chordPcs.set(static_cast<std::size_t>((s.rootPc + v) % 12));
  }
  // The scale is the chord's tones plus its 2, 4 and 6 as intervalFor adapts them. Intervals 0, 4,
  // 7 on root 0 become 0, 2, 4, 5, 7, 9.
  s.scalePcs = s.chordPcs;
  for (std::string_view d : {"2", "4", "6"}) {
    s.scalePcs.set(static_cast<std::size_t>(s.pitchClassOf(d)));
  }
  return s;
}

int32_t Slot::pitchClassOf(std::string_view name) const {
  return mod12(static_cast<int64_t>(rootPc) + intervalFor(name));
}

int32_t beatCount(const Slot& slot) {
  const double len = slot.end - slot.start;
  // Refused before rounding, because a NaN has no whole number to round to.
  if (std::isnan(len)) throw std::invalid_argument("a bass segment's length is not a number");
  return roundHalfUp(len);
}

// The result can lie above range.last when the range is narrower than an octave, so callers
// compare or clamp it.
int64_t lowestOf(IntRange range, int32_t pc) { return noteAtOrAbove(pc, range.first); }

int32_t clampInto(int64_t p, IntRange range) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(p, range.first), range.last));
}

// The window reaches 8 semitones either side of home, cut to the range: home 36 in 28..55 gives
// 28..44. It is empty when home lies more than 8 outside the range, and the searches then fall
// back to the whole range.
State::State(Random& r, IntRange bassRange, int32_t homePitch, double swingAt, int32_t bpm)
    : random(r),
      range(bassRange),
      swing(swingAt),
      window{clampToInt32(std::max<int64_t>(bassRange.first, int64_t{homePitch} - 8)),
             clampToInt32(std::min<int64_t>(bassRange.last, int64_t{homePitch} + 8))},
      tempo(bpm),
      home(homePitch),
      low(0) {
  if (range.last < range.first) {
    throw std::invalid_argument("the bass range is empty: " + range.toString());
  }
  // Set only after the range check, since clamping into an empty range has no meaningful result.
  low = clampInto(int64_t{range.first} + 8, range);
}

void State::add(int32_t pitch, int32_t velocity, double start, double duration) {
  notes.push_back(Note{Part::BASS, start, std::max(duration, 0.05), clampInto(pitch, range),
                       std::clamp(velocity, 1, 127)});
  last = pitch;
}

// Chooses the downbeat note. When the chord key repeats, one draw keeps the previous choice nine
// times in ten; otherwise an octave of the bass pitch class is picked near home. A slot without a
// key never repeats.
int32_t State::beat1(const Slot& slot) {
  int32_t result = 0;
  bool kept = false;
  if (slot.key && slot.key == lastKey && lastBeat1) {
    if (random.nextDouble() < 0.9) {
      result = *lastBeat1;
      kept = true;
    }
  }
  if (!kept) {
    const Octaves c = candidatesIn(range, slot.bassPc, window);
    if (c.empty()) {
      result = nearest(range, slot.bassPc, home);
    } else if (c.count == 1) {
      result = c[0];
    } else {
      // The nearest to home, else the next nearest (ties keep the lower pitch first).
      const int64_t first = nearestIndex(c, home);
      // At least two candidates exist here, so the second search always finds one. With home 36
      // and candidates 28 and 40, 40 is taken with a chance of 0.78 and 28 otherwise.
      result = random.nextDouble() < 0.78 ? c[first] : c[nearestIndex(c, home, first)];
    }
  }
  // Stored even when the slot has no key, so a downbeat without a chord ends the run of repeats.
  lastKey = slot.key;
  lastBeat1 = result;
  return result;
}

int32_t offBeatFirst(const Slot& slot, const DegreeList& list, State& state, bool rootIsBass) {
  const std::string_view name = pickDegree(state.random, list);
  const int32_t pc = rootIsBass && name == "R" ? slot.bassPc : slot.pitchClassOf(name);
  // A chance of 0.0 always gives the candidate nearest the last pitch, yet biasedPitch still draws
  // when there is a higher one, which advances the random source.
  return biasedPitch(state.range, pc, state.window, state.last.value_or(state.home), false,
                     state.random, 0.0);
}

// Subtracts the weights until the draw is used up. With 5 at 0.65, R at 0.20 and 3 at 0.15, a draw
// of 0.7 leaves 0.05 after the first and goes below 0 at R. The list must not be empty.
std::string_view pickDegree(Random& random, const DegreeList& list) {
  double u = random.nextDouble();
  for (const WeightedDegree& d : list) {
    u -= d.weight;
    if (u <= 0) return d.name;
  }
  return list.back().name;
}

Octaves candidatesIn(IntRange range, int32_t pc, IntRange window) {
  const int64_t first = std::max(lowestOf(range, pc), noteAtOrAbove(pc, window.first));
  const int64_t last = std::min(range.last, window.last);
  // From 28 to 44 there are (44 - 28) / 12 + 1 = 2 octaves, 28 and 40.
  return Octaves{first, first <= last ? (last - first) / 12 + 1 : 0};
}

int32_t nearest(IntRange range, int32_t pc, int64_t target) {
  // If the pitch class does not occur in the range, this is the range's top pitch, which the loop
  // then returns.
  const int32_t s = clampInto(lowestOf(range, pc), range);
  int64_t best = s;
  for (int64_t p = s; p <= range.last; p += 12) {
    if (std::abs(p - target) < std::abs(best - target)) best = p;
  }
  return static_cast<int32_t>(best);
}

// Returns -1 when there is nothing to choose from, so callers check the count before using it as
// an index. Ties go to the lower pitch.
int64_t nearestIndex(const Octaves& pitches, int64_t target, int64_t skip) {
  int64_t best = -1;
  for (int64_t i = 0; i < pitches.count; ++i) {
    if (i == skip) continue;
    if (best < 0 || std::abs(pitches[i] - target) < std::abs(pitches[best] - target)) best = i;
  }
  return best;
}

int32_t nearestCandidate(IntRange range, int32_t pc, IntRange window, int64_t target) {
  const Octaves c = candidatesIn(range, pc, window);
  return c.empty() ? nearest(range, pc, target) : c[nearestIndex(c, target)];
}

int32_t place(IntRange range, int32_t pc, std::optional<int32_t> prev, int32_t target) {
  const int64_t p0 = lowestOf(range, pc);
  if (p0 > range.last) return clampInto(p0, range);
  int64_t best = p0;
  double bestCost = 0;
  for (int64_t p = p0; p <= range.last; p += 12) {
    // Closeness to the previous pitch weighs five times as much as closeness to the target. With
    // prev 43 and target 36, pitch 36 costs 7 and pitch 48 costs 5 + 2.4 = 7.4, so 36 wins.
    const double cost = (prev ? static_cast<double>(std::abs(p - *prev)) : 0.0) +
                        0.2 * static_cast<double>(std::abs(p - target));
    if (p == p0 || cost < bestCost) {
      best = p;
      bestCost = cost;
    }
  }
  return static_cast<int32_t>(best);
}

int32_t biasedPitch(IntRange range, int32_t pc, IntRange window, int64_t target, bool below,
                    Random& random, double chance) {
  const Octaves c = candidatesIn(range, pc, window);
  if (c.empty()) return nearest(range, pc, target);  // no draw
  const int64_t best = nearestIndex(c, target);
  // Candidates ascend by octaves, so a neighbouring index is the same pitch class 12 semitones
  // away. Without such a neighbour the nearest is returned and no draw is made.
  const int64_t alt = below ? best - 1 : best + 1;  // the next candidate below or above
  if (alt < 0 || alt >= c.count) return c[best];
  return random.nextDouble() < chance ? c[alt] : c[best];
}

// Leads into the next chord when there is one: a quarter of the draws land beside its bass note,
// 0.15 on the note itself, and the rest use a degree of the current chord. Without a next slot
// that first draw is not made.
int32_t beat4Pitch(IntRange range, const Slot& slot, const Slot* next, int32_t prev,
                   IntRange window, int32_t home, const DegreeList& list, Random& random) {
  if (next != nullptr) {
    const int32_t target = nearestCandidate(range, next->bassPc, window, home);
    const double u = random.nextDouble();
    if (u < 0.25) {
      const double v = random.nextDouble();
      // Two below has a chance of 0.64, two above 0.24 and one below 0.12. For target 41, a draw
      // of 0.7 gives 43.
      const int32_t d = v < 0.64 ? -2 : v < 0.88 ? 2 : -1;
      return clampInto(int64_t{target} + d, range);
    }
    if (u < 0.4) return target;
  }
  const int32_t pc = slot.pitchClassOf(pickDegree(random, list));
  return biasedPitch(range, pc, window, prev, false, random, 0.7);
}

// Takes the scale tone strictly between the two pitches that is closest to their middle, the lower
// one on a tie. From 36 to 43 with the scale 0, 2, 4, 5, 7, 9 the middle is 39.5 and the result
// 40.
int32_t passingTone(IntRange range, int32_t from, int32_t to, const PitchClassSet& scale) {
  const int64_t lo = std::min(from, to);
  const int64_t hi = std::max(from, to);
  const double middle = (static_cast<double>(from) + to) / 2.0;
  std::optional<int64_t> best;
  for (int64_t p = lo + 1; p <= hi - 1; ++p) {
    if (!inScale(scale, p) || !range.contains(static_cast<int32_t>(p))) continue;
    if (!best || std::fabs(p - middle) < std::fabs(*best - middle)) best = p;
  }
  if (best) return static_cast<int32_t>(*best);
  // Reached when nothing between them fits, as with equal or adjacent pitches. Steps away from
  // `from` are then tried upwards first.
  for (int64_t step : {2, 1, -2, -1}) {
    const int64_t p = from + step;
    if (inScale(scale, p) && p >= range.first && p <= range.last) return static_cast<int32_t>(p);
  }
  return clampInto(int64_t{from} + 2, range);
}

int32_t approach(IntRange range, int32_t target, const PitchClassSet& scale, bool above) {
  const std::array<int64_t, 3> steps = above ? std::array<int64_t, 3>{2, -2, -1}
                                             : std::array<int64_t, 3>{-2, -1, 2};
  for (int64_t step : steps) {
    const int64_t p = target + step;
    if (p < range.first || p > range.last) continue;
    // A semitone below the target is accepted even outside the scale. For target 36 and the scale
    // 0, 2, 4, 5, 7, 9, 34 is rejected and 35 taken.
    if (inScale(scale, p) || step == -1) return static_cast<int32_t>(p);
  }
  // Reached when no step qualified, for instance when the pitches below the target are out of
  // range and the one above is not in the scale.
  return clampInto(int64_t{target} - 1, range);
}

}  // namespace pindrake::core::play::band::internal::bass
