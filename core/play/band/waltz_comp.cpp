/*
 * Builds a chordal accompaniment for 3/4 in three stages: plan() picks a weighted rhythm figure
 * for each bar that has a chord, voicePlanned() turns the planned strikes into notes, and
 * waltzComp() then sets their lengths. A strike on a bar's last slot can take the next bar's chord
 * early, which limits the figures that bar may use, so bars are planned in order. The figure draws
 * all come before the length draws.
 */
#include "core/play/band/waltz_comp.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/play/band/internal/comp_voicing.h"
#include "core/play/band/internal/swung_figures.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

constexpr int32_t kSlots = 6;  // the swung eighths of three beats
constexpr int32_t kLastSlot = 5;
constexpr int32_t kVelocity = 80;

// The slots of a figure as bits: slot e is bit e.
using SlotSet = uint8_t;

constexpr bool hasSlot(SlotSet set, int32_t e) { return (set >> e) & 1; }

struct WaltzFigure {
  SlotSet slots;
  // Relative, not a percentage: the table sums to 97, and pickFigure changes the total by leaving
  // figures out or favouring them.
  double weight;
};

// For example {0, 5} becomes 1 + 32 = 33. Slots above 7 would not fit the type.
constexpr SlotSet slots(std::initializer_list<int32_t> list) {
  SlotSet set = 0;
  for (int32_t e : list) set = static_cast<SlotSet>(set | (1 << e));
  return set;
}

constexpr std::array<WaltzFigure, 9> WALTZ_FIGURES = {{
    {slots({0, 3}), 22},
    {slots({0, 5}), 16},
    {slots({1, 4}), 10},
    {slots({0, 2}), 10},
    {slots({3}), 10},
    {slots({0}), 10},
    {slots({0, 1, 5}), 8},
    {slots({2, 5}), 8},
    {slots({}), 3},  // a bar of rest
}};

using internal::PlannedStrike;

using internal::slotOffset;

// Compares the chord just after beat 2 with that of the last event starting before it. Silence
// after beat 2 is no change, while a chord following silence is one. The binary search needs the
// events sorted by start.
bool changesOnBeat2(const std::vector<TimedEvent>& events, double barStart) {
  const Chord* after = chordAt(events, barStart + 1 + 1e-6);
  if (after == nullptr) return false;
  // The last event starting before beat 2, so that one starting on beat 2 does not count.
  const auto from = std::lower_bound(events.begin(), events.end(), barStart + 1 - 1e-6,
                                     [](const TimedEvent& e, double x) { return e.startSec < x; });
  if (from == events.begin()) return true;
  const Chord* before = soundingChord((from - 1)->event);
  return before == nullptr || *after != *before;
}

// One figure by weight from one nextDouble(): figures with slot 1 or 2 weigh 1.6
// times as much after a change on beat 2; after a push none with slot 0 may play.
SlotSet pickFigure(bool change, bool pushed, Random& random) {
  std::array<std::pair<SlotSet, double>, WALTZ_FIGURES.size()> candidates;
  std::size_t count = 0;
  for (const WaltzFigure& f : WALTZ_FIGURES) {
    if (pushed && hasSlot(f.slots, 0)) continue;
    const bool favoured = change && (hasSlot(f.slots, 1) || hasSlot(f.slots, 2));
    // After a push only {1, 4}, {3}, {2, 5} and the rest remain, weighing 10, 10, 8 and 3, so the
    // rest rises from 3 in 97 to 3 in 31. A change on beat 2 lifts the first and third to 16 and
    // 12.8.
    candidates[count++] = {f.slots, favoured ? f.weight * 1.6 : f.weight};
  }
  return internal::pickWeighted<SlotSet>({candidates.data(), count}, random);
}

std::vector<PlannedStrike> plan(const TimedTimeline& timed, double swing, Random& random) {
  std::vector<PlannedStrike> out;
  internal::EventCursor cursor(timed.events);
  bool forceDownbeat = true;
  bool pushed = false;
  for (std::size_t i = 0; i < timed.bars.size(); ++i) {
    const auto [s, length] = timed.bars[i];
    SlotSet inBar = 0;  // the slots that lie inside the bar and have a chord
    for (int32_t e = 0; e < kSlots; ++e) {
      const double at = slotOffset(e, swing);
      if (at < length - 1e-6 && cursor.chordAt(s + at) != nullptr) {
        inBar = static_cast<SlotSet>(inBar | (1 << e));
      }
    }
    // A bar with no chord on any slot spends no draw, and the next bar with one is made to strike
    // its downbeat.
    if (inBar == 0) {
      pushed = false;
      forceDownbeat = true;
      continue;
    }
    const bool hasNext = i + 1 < timed.bars.size();
    const double nextStart = hasNext ? timed.bars[i + 1].first : 0.0;
    const bool nextHasChord = hasNext && cursor.chordAt(nextStart) != nullptr;
    SlotSet chosen = pickFigure(changesOnBeat2(timed.events, s), pushed, random);
    // Adds slot 0 to whatever was drawn, so even the rest figure sounds here. This cannot clash
    // with a push, because pushed is false whenever forceDownbeat is true.
    if (forceDownbeat) chosen = static_cast<SlotSet>(chosen | 1);
    pushed = false;
    for (int32_t e = 0; e < kSlots; ++e) {
      const double at = slotOffset(e, swing);
      if (!hasSlot(chosen, e) || !(at < length - 1e-6)) continue;
      const bool push = e == kLastSlot && hasNext;
      // A push keeps its own time but takes the chord at the next bar's start. If there is none,
      // the strike is dropped, even when this bar's chord still sounds. The final bar has nothing
      // to push into and uses its own chord.
      const double chordTime = push ? nextStart : s + at;
      if (cursor.chordAt(chordTime) == nullptr) continue;
      out.push_back(PlannedStrike{s + at, chordTime});
      if (push && nextHasChord) pushed = true;
    }
    forceDownbeat = false;
  }
  return out;
}

}  // namespace

std::vector<Note> waltzComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                            const Voicer& voicer, Random& random) {
  if (setup.timeSignature.beats != 3) throw std::invalid_argument("waltzComp is for 3/4");
  const TimedTimeline timed = toPulses(timeline);
  internal::StruckNotes struck = internal::voicePlanned(
      plan(timed, swingRatio(setup.tempo), random), timed.events, setup, voicer, kVelocity);
  // Lengths need a second pass because each depends on the gap after its strike, with the
  // timeline's total length bounding the last.
  for (std::size_t i = 0; i < struck.strikes().size(); ++i) {
    const double gap = struck.gap(i, timed.totalSec);
    struck.setLength(i, internal::strikeLength(gap, struck.strikes()[i].flag, 2.5, random));
  }
  return std::move(struck).release();
}

}  // namespace pindrake::core::play::band
