// What every piano comp does when it strikes a chord: pick the event's chord or, by
// the profile's alternate rate, its alternate; transpose it; voice it after the last
// voicing; and write the voicing's notes.
//
//   const Chord chord = chordToStrike(e.event, voicer, setup.transposition);
//   if (const KeysVoicing* v = lead.strike(chord, lead.isSame(chord), voicer, setup.tempo)) ...
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/chart/model.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/band/internal/event_cursor.h"
#include "core/play/timed_timeline.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::band::internal {

// The chord to strike for `event` (whose chord must be set), transposed: its
// alternate when it has one, the voicer profile's alternateRate is above 0 and one
// nextDouble() of the voicer's generator falls below that rate; else its chord. No
// draw is made when there is no alternate or the rate is 0.
inline Chord chordToStrike(const TimelineEvent& event, const Voicer& voicer,
                           const Transposition& transposition) {
  const double rate = voicer.profile().alternateRate;
  const bool alternate = event.alternate() && rate > 0 && voicer.random().nextDouble() < rate;
  return transposition.chord(alternate ? *event.alternate() : *event.chord());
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

// A comp's notes, written as it strikes: each strike's notes at once (their length
// set once the next strike is known), so that no voicing is kept per strike.
class StruckNotes {
 public:
  struct Strike {
    double at;
    std::size_t first;  // its notes are notes[first, end)
    std::size_t end;
    bool flag;  // a comp's own mark (a strike on a change, an off-beat)
  };

  // One note per pitch of `voicing` at `at`, of no length yet.
  void add(double at, const KeysVoicing& voicing, int32_t velocity, bool flag = false) {
    const std::size_t first = notes_.size();
    appendChord(notes_, voicing, at, 0.0, velocity);
    strikes_.push_back(Strike{at, first, notes_.size(), flag});
  }

  const std::vector<Strike>& strikes() const { return strikes_; }

  // The start of the strike after strike `i`, or `end` for the last.
  double next(std::size_t i, double end) const {
    return i + 1 < strikes_.size() ? strikes_[i + 1].at : end;
  }
  // The time from strike `i` to the next strike, or to `end` for the last.
  double gap(std::size_t i, double end) const { return next(i, end) - strikes_[i].at; }

  // The notes of strike `i`; `setLength` gives them all one length.
  std::span<const Note> notesOf(std::size_t i) const {
    return std::span(notes_).subspan(strikes_[i].first, strikes_[i].end - strikes_[i].first);
  }
  void setLength(std::size_t i, double length) {
    for (std::size_t n = strikes_[i].first; n < strikes_[i].end; ++n) {
      notes_[n].durationBeats = length;
    }
  }

  // Orders the strikes by time, stably; their notes follow in `release`.
  void sortByTime() {
    const auto before = [](const Strike& a, const Strike& b) { return a.at < b.at; };
    if (!std::is_sorted(strikes_.begin(), strikes_.end(), before)) {
      std::stable_sort(strikes_.begin(), strikes_.end(), before);
      reordered_ = true;
    }
  }

  // The notes, strike by strike.
  std::vector<Note> release() && {
    if (!reordered_) return std::move(notes_);
    std::vector<Note> out;
    out.reserve(notes_.size());
    for (std::size_t i = 0; i < strikes_.size(); ++i) {
      const std::span<const Note> n = notesOf(i);
      out.insert(out.end(), n.begin(), n.end());
    }
    return out;
  }

 private:
  std::vector<Note> notes_;
  std::vector<Strike> strikes_;
  bool reordered_ = false;
};

// A strike planned at `at` that plays the chord sounding at `chordAt` (later than
// `at` for an anticipation).
struct PlannedStrike {
  double at;
  double chordAt;
};

// Each planned strike voiced after the one before, its flag telling a change of
// chord; a strike without a chord at its `chordAt`, or that the voicer cannot voice,
// is dropped. Draws only what the voicer draws, strike by strike.
inline StruckNotes voicePlanned(const std::vector<PlannedStrike>& planned,
                                const std::vector<TimedEvent>& events, const ArrangeSetup& setup,
                                const Voicer& voicer, int32_t velocity) {
  StruckNotes struck;
  VoiceLead lead;
  EventCursor cursor(events);
  for (const PlannedStrike& p : planned) {
    const TimedEvent* e = cursor.eventAt(p.chordAt);
    if (e == nullptr || !soundingChord(e->event)) continue;
    const Chord chord = chordToStrike(e->event, voicer, setup.transposition);
    const bool same = lead.isSame(chord);
    if (const KeysVoicing* v = lead.strike(chord, same, voicer, setup.tempo)) {
      struck.add(p.at, *v, velocity, !same);
    }
  }
  return struck;
}

// A strike at every chord event of `pulses` that can be voiced, leading each voicing
// from the last: a chord carried into a bar only at the bar's very first pulse, a
// no-chord event starting the voice leading afresh (its start is added to
// `noChordStarts` when given). Draws only what the voicer draws.
inline StruckNotes writtenStrikes(const TimedTimeline& pulses, const ArrangeSetup& setup,
                                  const Voicer& voicer, int32_t velocity,
                                  std::vector<double>* noChordStarts = nullptr) {
  StruckNotes struck;
  VoiceLead lead;
  for (const TimedEvent& e : pulses.events) {
    if (e.event.noChord()) {
      lead.clear();
      if (noChordStarts) noChordStarts->push_back(e.startSec);
      continue;
    }
    const double barStart = pulses.bars[static_cast<std::size_t>(e.barIndex)].first;
    if ((e.event.carried() && e.startSec != barStart) || !e.event.chord()) continue;
    const Chord chord = chordToStrike(e.event, voicer, setup.transposition);
    if (const KeysVoicing* v = lead.strike(chord, lead.isSame(chord), voicer, setup.tempo)) {
      struck.add(e.startSec, *v, velocity);
    }
  }
  return struck;
}

}  // namespace pindrake::core::play::band::internal
