// A hit or pitched note of one bar while the note chain runs over it. Steps never
// remove a note: they mark it killed with a reason, and later steps only look at live
// notes. Each note carries its own random stream, so its decisions do not depend on
// how many draws another note made.
//
//   WorkingNote n = WorkingNote::ofHit(hit, i, rngFor(i), window.start);
//   if (n.live() && n.isRole()) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/play/internal/fixed_list.h"
#include "core/play/pattern/bar_context.h"
#include "core/play/pattern/pattern_rng.h"
#include "core/play/pattern/pattern_style.h"

namespace pindrake::core::play::pattern {

// Why a note no longer plays.
enum class KillReason { WINDOW, FIGURE, CHANCE, NO_CHORD };
std::string_view toString(KillReason v);  // "window", "figure", "chance", "no chord"
std::ostream& operator<<(std::ostream& os, KillReason v);

// A role note struck again at a chord change inside it.
struct Restrike {
  double startBeat;  // from the bar's start
  double durationBeats;
  Pitches pitches;
  double velocity;  // 0..1

  bool operator==(const Restrike&) const = default;
  std::string toString() const;
};
std::ostream& operator<<(std::ostream& os, const Restrike& v);

struct WorkingNote {
  int32_t index;  // position in its source list: keys its stream
  double beat;    // in the part set, beats of the pattern
  PatternRng rng;
  double start;      // from the bar's start
  double playStart;  // after swing and timing jitter
  double dur;
  double vel;
  Pitches pitches = {};
  double tieOver = 0.0;  // beats it may sound past the barline
  std::optional<KillReason> killed = std::nullopt;
  // A note is cut at most once, at the first change inside it, so it has at most one
  // re-attack; a list held in place keeps the working notes free of allocations.
  play::internal::FixedList<Restrike, 1> restrikes = {};
  bool onChange = false;  // states a chord change: exempt from its chance test

  // A drum hit (a HitNote): the hit it was made from; null for a role note.
  const DrumHit* hit = nullptr;

  // A role note: what it plays, from which list, and its chord points (-1: none).
  RoleNote note{};
  PitchedPart part = PitchedPart::BASS;
  int32_t chordIdx = -1;     // the point whose chord it plays
  int32_t soundingIdx = -1;  // the point sounding at its start
  int32_t nextIdx = -1;      // the point after that one
  int32_t targetIdx = -1;    // nextIdx when that change comes within a beat, else soundingIdx

  // A note from drum hit `h` at position `index`, lasting 0.2 beats.
  static WorkingNote ofHit(const DrumHit& h, int32_t index, PatternRng rng, double windowStart);
  // A note from role note `n` of `part` at position `index`, without pitches yet.
  static WorkingNote ofRole(const RoleNote& n, PitchedPart part, int32_t index, PatternRng rng,
                            double windowStart);

  bool isHit() const { return hit != nullptr; }
  bool isRole() const { return hit == nullptr; }
  bool live() const { return !killed; }
  bool liveRole() const { return live() && isRole(); }
  // Kills a live note; a note keeps the first reason it got.
  void kill(KillReason why) {
    if (!killed) killed = why;
  }
};

inline WorkingNote WorkingNote::ofHit(const DrumHit& h, int32_t index, PatternRng rng,
                                      double windowStart) {
  WorkingNote n{index, h.beat, rng, h.beat - windowStart, h.beat - windowStart, 0.2, h.vel};
  n.pitches = Pitches::single(h.gm);
  n.hit = &h;
  return n;
}

inline WorkingNote WorkingNote::ofRole(const RoleNote& r, PitchedPart part, int32_t index,
                                       PatternRng rng, double windowStart) {
  WorkingNote n{index, r.beat, rng, r.beat - windowStart, r.beat - windowStart, r.dur, r.vel};
  n.note = r;
  n.part = part;
  return n;
}

}  // namespace pindrake::core::play::pattern
