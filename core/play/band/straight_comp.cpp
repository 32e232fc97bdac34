/*
 * Builds a piano part bar by bar, with times in pulses. In each bar the written chord events are
 * struck first, then the free off-beat slots are put to the random generator; after the last bar
 * the strikes are sorted and given lengths from their gaps. One Striker serves all bars, so the
 * voice leading runs on across bar lines until a no-chord event clears it.
 */
#include "core/play/band/straight_comp.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/chart/record_text.h"
#include "core/play/band/internal/bar_runs.h"
#include "core/play/band/internal/comp_voicing.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

constexpr double EPS = 1e-6;

bool isOffBeat(int32_t slot) {
  return std::find(OFF_BEAT_EIGHTHS.begin(), OFF_BEAT_EIGHTHS.end(), slot) !=
         OFF_BEAT_EIGHTHS.end();
}

bool hasChord(const TimedEvent* e) { return e && soundingChord(e->event); }

// One call's running state: the voice leading and the strikes made so far.
class Striker {
 public:
  Striker(const std::vector<TimedEvent>& events, const ArrangeSetup& setup, const Voicer& voicer)
      : events_(events), setup_(setup), voicer_(voicer) {}

  // The event sounding at `t` (eventAt of the take's events).
  const TimedEvent* eventAt(double t) { return events_.eventAt(t); }

  // Strikes the chord sounding at `at`, if any and if it can be voiced.
  void tryStrike(double at, bool offBeat) {
    const TimedEvent* e = eventAt(at);
    if (hasChord(e)) strike(*e, at, offBeat);
  }

  // Strikes the chord of `e` at `at`, if it can be voiced. An off-beat re-strike asks
  // for a fresh voicing of the same chord.
  void strike(const TimedEvent& e, double at, bool offBeat) {
    const Chord chord = internal::chordToStrike(e.event, voicer_, setup_.transposition);
    // Asked before lead_.strike, which moves the lead on to this chord.
    const bool same = lead_.isSame(chord);
    // A written repeat passes the same-chord flag as true; an off-beat passes false even for a
    // repeat. A null voicing adds no notes.
    if (const KeysVoicing* v = lead_.strike(chord, same && !offBeat, voicer_, setup_.tempo)) {
      struck_.add(at, *v, 80);
    }
  }

  internal::VoiceLead& lead() { return lead_; }
  internal::StruckNotes& struck() { return struck_; }

 private:
  internal::EventCursor events_;
  const ArrangeSetup& setup_;
  const Voicer& voicer_;
  internal::VoiceLead lead_;
  internal::StruckNotes struck_;
};

bool struckNear(const std::vector<double>& struck, double t) {
  return std::any_of(struck.begin(), struck.end(), [t](double p) { return std::abs(p - t) < EPS; });
}

}  // namespace

std::string StraightCompParams::toString() const {
  return RecordText("StraightCompParams")
      .field("offBeatStrikeRate", offBeatStrikeRate)
      .field("ringShare", ringShare)
      .str();
}

const StraightCompParams& StraightCompParams::straight() {
  static const StraightCompParams params{0.3, 0.75};
  return params;
}

const StraightCompParams& StraightCompParams::straightOpen() {
  static const StraightCompParams params{0.18, 0.85};
  return params;
}

std::ostream& operator<<(std::ostream& os, const StraightCompParams& v) {
  return os << v.toString();
}

std::size_t hashValue(const StraightCompParams& v) {
  return HashBuilder().add(v.offBeatStrikeRate).add(v.ringShare).get();
}

std::vector<Note> straightComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                               const Voicer& voicer, Random& random,
                               const StraightCompParams& params) {
  const TimedTimeline pulses = toPulses(timeline);
  const auto byBar = internal::eventsByBar(pulses);
  Striker striker(pulses.events, setup, voicer);
  std::vector<double> struck;
  for (std::size_t i = 0; i < pulses.bars.size(); ++i) {
    const auto [b, length] = pulses.bars[i];
    struck.clear();
    for (const TimedEvent& e : byBar[i]) {
      if (e.event.noChord()) {
        // With the lead empty, the check after this loop skips the bar's off-beats, even those
        // under an earlier chord: C7 at 0 and no chord at 2 leave 0.5 and 1.5 unstruck and
        // undrawn.
        striker.lead().clear();
        continue;
      }
      // With b = 4, a carried event at 4 is struck again, while one at 6 is passed over.
      if (e.event.carried() && std::abs(e.startSec - b) >= EPS) continue;
      striker.tryStrike(e.startSec, false);
      struck.push_back(e.startSec);
    }
    if (!striker.lead().chord) continue;
    // A bar of 3 pulses ends the loop after k = 5, so its last off-beat is at 2.5.
    for (int32_t k = 0; k < 8 && k * 0.5 < length; ++k) {
      const double p = k * 0.5;
      if (!isOffBeat(k)) continue;
      const double t = b + p;
      const TimedEvent* e = striker.eventAt(t);
      // Tested before the draw, so a slot that is already struck or has no chord uses up no random
      // number.
      if (struckNear(struck, t) || !hasChord(e)) continue;
      if (random.nextDouble() >= params.offBeatStrikeRate) continue;
      striker.strike(*e, t, true);
      struck.push_back(t);
    }
  }

  internal::StruckNotes& notes = striker.struck();
  notes.sortByTime();  // a bar's written strikes were made before its off-beats
  for (std::size_t i = 0; i < notes.strikes().size(); ++i) {
    // At a ringShare of 0.75 a gap of 0.5 gives 0.375; a gap of 0.1 would give 0.075 and is raised
    // to 0.15, which overlaps the next strike.
    notes.setLength(i, std::max(notes.gap(i, pulses.totalSec) * params.ringShare, 0.15));
  }
  return std::move(notes).release();
}

}  // namespace pindrake::core::play::band
