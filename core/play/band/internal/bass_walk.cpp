#include "core/play/band/internal/bass_walk.h"

#include <algorithm>
#include <cstdlib>

#include "core/play/internal/fixed_list.h"
#include "core/play/internal/pitch_math.h"

namespace pindrake::core::play::band::internal::bass {

using play::internal::FixedList;
using play::internal::mod12;

namespace {

constexpr int32_t kFastTempo = 200;  // from here on, no neighbour notes and no skips

// The degree list of note i of m.
const DegreeList& listFor(int32_t i, int32_t m, const std::array<DegreeList, 3>* tables) {
  if (tables != nullptr && i < 3) return (*tables)[static_cast<std::size_t>(i)];
  if (m == 3) return WALTZ_DEGREES()[static_cast<std::size_t>(i)];
  if (m == 2) return TWO_BEAT_DEGREES()[static_cast<std::size_t>(i)];
  const auto& walk = WALK_DEGREES();
  if (i <= 3) return walk[static_cast<std::size_t>(i)];
  if (i == m - 1) return walk[3];
  return i % 2 == 0 ? walk[2] : walk[1];
}

// Now and then a scale neighbour of the previous note replaces a beat-3 pitch.
int32_t neighbourOf(int32_t pitch, int32_t prev, const Slot& slot, State& state) {
  if (state.random.nextDouble() >= 0.25) return pitch;
  FixedList<int32_t, 4> kept;
  for (int64_t step : {2, -2, 1, -1}) {
    const int64_t p = prev + step;
    if (p >= state.range.first && p <= state.range.last &&
        slot.scalePcs.test(static_cast<std::size_t>(mod12(p)))) {
      kept.push_back(static_cast<int32_t>(p));
    }
  }
  if (kept.empty()) return pitch;
  return kept[static_cast<std::size_t>(state.random.nextInt(0, static_cast<int32_t>(kept.size())))];
}

// The pitch of note i >= 1 from its degree list.
int32_t innerPitch(const Slot& slot, const DegreeList& list, int32_t prev, State& state) {
  const auto& walk = WALK_DEGREES();
  const bool beat2 = &list == &walk[1];
  const bool beat3 = &list == &walk[2];
  const int32_t pc = slot.pitchClassOf(pickDegree(state.random, list));
  const int32_t pitch = biasedPitch(state.range, pc, state.window, prev, beat2, state.random,
                                    beat2 || beat3 ? 0.7 : 0.0);
  if (beat3 && state.tempo < kFastTempo) return neighbourOf(pitch, prev, slot, state);
  return pitch;
}

// The skip eighth's pitch: a passing tone between beats 1 and 2, an octave up unless
// that lands more than five semitones farther from beat 2.
int32_t skipPitch(int32_t p0, int32_t p1, const Slot& slot, const State& state) {
  const int32_t q = passingTone(state.range, p0, p1, slot.scalePcs);
  const int64_t up = int64_t{q} + 12;
  if (up > state.range.last) return q;
  return std::abs(up - p1) > std::abs(int64_t{q} - p1) + 5 ? q : static_cast<int32_t>(up);
}

}  // namespace

void walk(const Slot& slot, const Slot* next, bool changed, State& state,
          const std::array<DegreeList, 3>* tables) {
  const int32_t n = beatCount(slot);
  const int32_t m = std::max(n, 1);
  // The pitches of the segment's beats; a bar's worth lives on the stack.
  std::array<int32_t, 16> few{};
  std::vector<int32_t> many;
  if (m > 16) many.resize(static_cast<std::size_t>(m));
  int32_t* p = m > 16 ? many.data() : few.data();
  for (int32_t i = 0; i < m; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (i == 0) {
      p[0] = slot.downbeat ? state.beat1(slot) : offBeatFirst(slot, listFor(0, m, tables), state, true);
    } else if (n >= 3 && i == m - 1) {
      p[at] = beat4Pitch(state.range, slot, next, p[at - 1], state.window, state.home,
                         WALK_DEGREES()[3], state.random);
    } else {
      p[at] = innerPitch(slot, listFor(i, m, tables), p[at - 1], state);
    }
  }
  auto lengthOf = [&slot](double start) { return std::min(slot.end - start - 0.05, 0.9); };
  double firstLength = lengthOf(slot.start);
  std::optional<Note> skip;
  if (n >= 4 && state.tempo < kFastTempo && state.random.nextDouble() < 0.5) {
    skip = Note{Part::BASS, slot.start + state.swing, 0.35, skipPitch(p[0], p[1], slot, state),
                120};
    firstLength = std::max(state.swing - 0.05, 0.2);
  }
  state.add(p[0], changed ? 96 : 108, slot.start, firstLength);
  if (skip) state.notes.push_back(*skip);
  for (int32_t j = 1; j < m; ++j) {
    const double start = slot.start + j;
    state.add(p[static_cast<std::size_t>(j)], j % 2 == 1 ? 108 : 104, start, lengthOf(start));
  }
}

}  // namespace pindrake::core::play::band::internal::bass
