#include "core/play/band/swing_comp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>

#include "core/play/band/internal/comp_voicing.h"
#include "core/play/band/internal/swung_figures.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

using Events = std::vector<TimedEvent>;

constexpr double EPS = 1e-6;
constexpr int32_t SLOTS = 8;

using internal::PlannedStrike;
using internal::slotOffset;

uint32_t slotMask(const CompFigure& figure) {
  uint32_t mask = 0;
  for (const int32_t s : figure.slots) mask |= 1u << s;
  return mask;
}

// The figure of one bar: weighted by the table, figures on slot 3 or 4 weighing 1.8
// times as much before a change on beat 3, and none on the downbeat after an
// anticipation. One draw.
uint32_t chooseFigure(const std::vector<CompFigure>& table, bool changeOnThree, bool pending,
                      Random& random) {
  std::array<std::pair<uint32_t, double>, 16> candidates{};
  std::size_t count = 0;
  for (const CompFigure& f : table) {
    const uint32_t mask = slotMask(f);
    if (pending && (mask & 1u)) continue;
    double weight = f.weight;
    if (changeOnThree && (mask & ((1u << 3) | (1u << 4)))) weight *= 1.8;
    candidates[count++] = {mask, weight};
  }
  return internal::pickWeighted<uint32_t>({candidates.data(), count}, random);
}

// First pass: the planned strikes of every bar, one figure draw per bar with a chord.
std::vector<PlannedStrike> plan(const TimedTimeline& pulses, const Events& events, double ratio,
                                const std::vector<CompFigure>& table, Random& random) {
  std::vector<PlannedStrike> planned;
  internal::EventCursor cursor(events);
  bool pending = false;  // the previous bar's slot 7 anticipated this downbeat
  bool fresh = true;     // first bar, or the previous bar was silent
  for (std::size_t i = 0; i < pulses.bars.size(); ++i) {
    const double b = pulses.bars[i].first;
    const double length = pulses.bars[i].second;
    const auto inBar = [&](int32_t slot) { return slotOffset(slot, ratio) + EPS < length; };
    bool silent = true;
    for (int32_t s = 0; s < SLOTS && silent; ++s) {
      if (inBar(s) && cursor.chordAt(b + slotOffset(s, ratio))) silent = false;
    }
    if (silent) {
      pending = false;
      fresh = true;
      continue;
    }
    bool changeOnThree = false;
    if (inBar(4)) {
      // The lookup takes events up to 1e-6 after its pulse, so the probe before beat 3
      // sits 2e-6 early: a chord written on beat 3 must not count as sounding before it.
      const Chord* before = cursor.chordAt(b + 2 - 2 * EPS);
      const Chord* after = cursor.chordAt(b + 2 + EPS);
      changeOnThree = after && (!before || *before != *after);
    }
    const bool hasNext = i + 1 < pulses.bars.size();
    const double next = hasNext ? pulses.bars[i + 1].first : 0.0;

    uint32_t slots = chooseFigure(table, changeOnThree, pending, random);
    if (fresh) slots |= 1u;
    pending = false;
    for (int32_t s = 0; s < SLOTS; ++s) {
      if (!(slots & (1u << s)) || !inBar(s)) continue;
      const double a = b + slotOffset(s, ratio);
      double chordTime = a;
      if (s == 7 && hasNext) {
        chordTime = next;
      } else if (s == 3 && changeOnThree) {
        chordTime = b + 2;
      }
      if (!cursor.chordAt(chordTime)) continue;
      planned.push_back(PlannedStrike{a, chordTime});
      if (s == 7 && hasNext) pending = true;
    }
    fresh = false;
  }
  return planned;
}

}  // namespace

const std::vector<CompFigure>& SWING_FIGURES() {
  static const std::vector<CompFigure> figures = {
      {{0, 3}, 20}, {{0, 7}, 16}, {{3, 7}, 10}, {{0, 3, 7}, 10}, {{1, 4}, 6},
      {{0, 4}, 10}, {{3}, 10},    {{0}, 8},     {{4, 7}, 8},     {{}, 2},
  };
  return figures;
}

const std::vector<CompFigure>& FAST_SWING_FIGURES() {
  static const std::vector<CompFigure> figures = {
      {{0, 1}, 22}, {{0, 3}, 20}, {{0, 4}, 16}, {{0}, 14}, {{1, 4}, 8},
      {{4, 7}, 8},  {{3}, 6},     {{0, 7}, 4},  {{}, 2},
  };
  return figures;
}

std::vector<Note> swingComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                            const Voicer& voicer, Random& random) {
  if (setup.timeSignature.beats != 4) {
    throw std::invalid_argument("swingComp is for 4/4; other meters keep heldComp");
  }
  const TimedTimeline pulses = toPulses(timeline);
  const Events& events = pulses.events;
  const double ratio = swingRatio(setup.tempo);
  const std::vector<CompFigure>& table = setup.tempo < 200 ? SWING_FIGURES() : FAST_SWING_FIGURES();

  const std::vector<PlannedStrike> planned = plan(pulses, events, ratio, table, random);
  // Second pass: the strikes voiced; third: their lengths.
  internal::StruckNotes struck = internal::voicePlanned(planned, events, setup, voicer, 80);
  for (std::size_t i = 0; i < struck.strikes().size(); ++i) {
    const double gap = struck.gap(i, pulses.totalSec);
    struck.setLength(i, internal::strikeLength(gap, struck.strikes()[i].flag, 3.0, random));
  }
  return std::move(struck).release();
}

}  // namespace pindrake::core::play::band
