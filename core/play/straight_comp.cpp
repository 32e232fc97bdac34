/*
 * Comps by striking each chord where it starts and adding random strikes on free off-beats. Each
 * bar is handled in two passes, first its chord events and then its off-beat slots, both through
 * one Striker that carries the voice leading from bar to bar. Strikes therefore arrive out of time
 * order and are sorted before they become notes, because each one's length depends on the strike
 * after it.
 */
#include "core/play/straight_comp.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/chart/record_text.h"
#include "core/play/internal/comp_voicing.h"
#include "core/play/internal/bar_runs.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play {
namespace {

constexpr double EPS = 1e-6;

struct Strike {
  double at;
  KeysVoicing voicing;
  bool onChange;  // an off-beat re-strike, or a chord other than the last struck
};

bool isOffBeat(int32_t slot) {
  return std::find(OFF_BEAT_EIGHTHS.begin(), OFF_BEAT_EIGHTHS.end(), slot) !=
         OFF_BEAT_EIGHTHS.end();
}

bool hasChord(const TimedEvent* e) { return e && !e->event.noChord && e->event.chord; }

// One call's running state: the voice leading and the strikes made so far.
class Striker {
 public:
  Striker(const std::vector<TimedEvent>& events, const ArrangeSetup& setup, const Voicer& voicer)
      : events_(events), setup_(setup), voicer_(voicer) {}

  // Strikes the chord sounding at `at`, if any and if it can be voiced. An off-beat
  // re-strike asks for a fresh voicing of the same chord.
  void tryStrike(double at, bool offBeat) {
    const TimedEvent* e = eventAt(events_, at);
    if (!hasChord(e)) return;
    const Chord chord = internal::chordToStrike(e->event, voicer_, setup_.transposition);
    // Taken before lead_.strike, which may move the lead on to this chord.
    const bool same = lead_.isSame(chord);
    if (const KeysVoicing* v = lead_.strike(chord, same && !offBeat, voicer_, setup_.tempo)) {
      // The voicing is copied into the strike, so later strikes cannot alter it. A null result
      // records nothing.
      strikes_.push_back(Strike{at, *v, !same || offBeat});
    }
  }

  internal::VoiceLead& lead() { return lead_; }
  std::vector<Strike>& strikes() { return strikes_; }

 private:
  // The events, setup and voicer are only referenced and must outlive the Striker.
  const std::vector<TimedEvent>& events_;
  const ArrangeSetup& setup_;
  const Voicer& voicer_;
  internal::VoiceLead lead_;
  std::vector<Strike> strikes_;
};

bool struckNear(const std::vector<double>& struck, double t) {
  return std::any_of(struck.begin(), struck.end(),
                     [t](double p) { return std::abs(p - t) < EPS; });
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
      if (e.event.noChord) {
        // Forgetting the last chord makes the chord after the silence count as a change, even if
        // it is the same one.
        striker.lead().clear();
        continue;
      }
      // A carried chord is struck again only at the bar line. One that starts inside the bar is
      // left ringing.
      if (e.event.carried && std::abs(e.startSec - b) >= EPS) continue;
      striker.tryStrike(e.startSec, false);
      // Noted even when no voicing was found, so the off-beat pass leaves this moment alone.
      struck.push_back(e.startSec);
    }
    // Looked at once, after all events of the bar, so the state at the bar's end decides for all
    // its off-beats.
    if (!striker.lead().chord) continue;
    // Slots are half pulses: in a bar of length 3 the loop ends after slot 5, and slot 3 of a bar
    // starting at 12 is 13.5.
    for (int32_t k = 0; k < 8 && k * 0.5 < length; ++k) {
      const double p = k * 0.5;
      if (!isOffBeat(k)) continue;
      const double t = b + p;
      if (struckNear(struck, t) || !hasChord(eventAt(pulses.events, t))) continue;
      // Drawn only for slots that could be struck, so a change to the checks above shifts all
      // later random choices.
      if (random.nextDouble() >= params.offBeatStrikeRate) continue;
      striker.tryStrike(t, true);
      struck.push_back(t);
    }
  }

  std::vector<Strike>& strikes = striker.strikes();
  // Stable, so strikes at equal times keep the order in which they were made.
  std::stable_sort(strikes.begin(), strikes.end(),
                   [](const Strike& x, const Strike& y) { return x.at < y.at; });
  std::vector<Note> notes;
  for (std::size_t i = 0; i < strikes.size(); ++i) {
    const double end = i + 1 < strikes.size() ? strikes[i + 1].at : pulses.totalSec;
    const double gap = end - strikes[i].at;
    // With a share of 0.75 a gap of 2 rings for 1.5, while a gap of 0.1 is raised to 0.15 and
    // overlaps the next strike.
    internal::appendChord(notes, strikes[i].voicing, strikes[i].at,
                          std::max(gap * params.ringShare, 0.15), 80);
  }
  return notes;
}

}  // namespace pindrake::core::play
