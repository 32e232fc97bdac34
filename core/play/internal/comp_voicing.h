// What every piano comp does when it strikes a chord: pick the event's chord or, by
// the profile's alternate rate, its alternate; transpose it; voice it after the last
// voicing; and write the voicing's notes.
//
//   const Chord chord = chordToStrike(e.event, voicer, setup.transposition);
//   if (const KeysVoicing* v = lead.strike(chord, lead.isSame(chord), voicer, setup.tempo)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/chart/model.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/timed_timeline.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::internal {

// The chord to strike for `event` (whose chord must be set), transposed: its
// alternate when it has one, the voicer profile's alternateRate is above 0 and one
// nextDouble() of the voicer's generator falls below that rate; else its chord. No
// draw is made when there is no alternate or the rate is 0.
inline Chord chordToStrike(const TimelineEvent& event, const Voicer& voicer,
                           const Transposition& transposition) {
  const double rate = voicer.profile().alternateRate;
  const bool alternate = event.alternate && rate > 0 && voicer.random().nextDouble() < rate;
  return transposition.chord(alternate ? *event.alternate : *event.chord);
}

// The running voice leading of one comp: the chord and the voicing it struck last.
struct VoiceLead {
  std::optional<Chord> chord;
  std::optional<KeysVoicing> voicing;

  // Whether `c` equals the last struck chord (false when there is none).
  bool isSame(const Chord& c) const { return chord && *chord == c; }

  // Forgets both, as a no-chord stretch does.
  void clear() {
    chord.reset();
    voicing.reset();
  }

  // Voices `c` after the last voicing. With a voicing, remembers it and `c` and
  // returns it; without one, changes nothing and returns nullptr.
  const KeysVoicing* strike(const Chord& c, bool sameChord, const Voicer& voicer, int32_t tempo) {
    std::optional<KeysVoicing> v = voicer.voice(c, voicing, sameChord, tempo);
    if (!v) return nullptr;
    voicing = std::move(v);
    chord = c;
    return &*voicing;
  }
};

// Appends one PIANO note per pitch of `voicing`, in its order, at `at`.
inline void appendChord(std::vector<Note>& notes, const KeysVoicing& voicing, double at,
                        double duration, int32_t velocity) {
  for (const int32_t pitch : voicing.pitches) {
    notes.push_back(Note{Part::PIANO, at, duration, pitch, velocity});
  }
}

// One strike of a comp that plays the chart's chords where they are written.
struct WrittenStrike {
  double at;
  KeysVoicing voicing;
};

// A strike at every chord event of `pulses` that can be voiced, leading each voicing
// from the last: a chord carried into a bar only at the bar's very first pulse, a
// no-chord event starting the voice leading afresh (its start is added to
// `noChordStarts` when given). Draws only what the voicer draws.
inline std::vector<WrittenStrike> writtenStrikes(const TimedTimeline& pulses,
                                                 const ArrangeSetup& setup, const Voicer& voicer,
                                                 std::vector<double>* noChordStarts = nullptr) {
  std::vector<WrittenStrike> strikes;
  VoiceLead lead;
  for (const TimedEvent& e : pulses.events) {
    if (e.event.noChord) {
      lead.clear();
      if (noChordStarts) noChordStarts->push_back(e.startSec);
      continue;
    }
    const double barStart = pulses.bars[static_cast<std::size_t>(e.barIndex)].first;
    if ((e.event.carried && e.startSec != barStart) || !e.event.chord) continue;
    const Chord chord = chordToStrike(e.event, voicer, setup.transposition);
    if (const KeysVoicing* v = lead.strike(chord, lead.isSame(chord), voicer, setup.tempo)) {
      strikes.push_back(WrittenStrike{e.startSec, *v});
    }
  }
  return strikes;
}

}  // namespace pindrake::core::play::internal
