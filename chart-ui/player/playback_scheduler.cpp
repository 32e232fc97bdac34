/*
 * Maps a take and its bars onto the synth's clock and hands the sounds over in small steps. The
 * constructor lays out the clicks, places the cursors and fixes the anchor, a pulse and the clock
 * time at which it falls; the beat, the horizon and every sound's time are all computed from that
 * pair. Each pass reads the clock once, publishes the position, then moves the click and note
 * cursors up to the horizon, lead_ seconds ahead, while the cell cursor follows the beat itself.
 * The cursors expect clicks, notes and events in ascending order of position.
 */
#include "chart-ui/player/playback_scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart-ui/player/chart_player.h"

namespace pindrake::ui::player {

using core::play::Part;
using core::play::Take;

namespace {

// Slack for comparing pulse positions held as doubles. The header's ahead() spells out the same
// value, so the two must change together.
constexpr double EPS = 0.000001;

// The nearest whole number, halves up, at least 1.
int32_t wholeClicks(double length) {
  // 3.5 gives 4 and 0.4 gives 1; the minimum matters because the results are used as divisors.
  return std::max<int32_t>(1, static_cast<int32_t>(std::floor(length + 0.5)));
}

}  // namespace

PlaybackScheduler::PlaybackScheduler(ChartPlayer& player, core::play::TimedTimeline timeline,
                                     Take take, std::vector<int32_t> chorusOfBar,
                                     double fromBeat, bool countIn, bool strict,
                                     std::function<Take()> rearrange)
    : player_(player),
      timeline_(std::move(timeline)),
      take_(std::move(take)),
      chorusOfBar_(std::move(chorusOfBar)),
      fromBeat_(fromBeat),
      strict_(strict),
      rearrange_(std::move(rearrange)) {
  const auto& bars = timeline_.bars;
  std::size_t startBar = 0;
  // Ends on the last bar that begins at or before fromBeat_, or on bar 0 if none does; that bar's
  // length sets the length of the count-in.
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].first <= fromBeat_ + EPS) startBar = i;
  }
  const double barLength = bars.empty() ? 4.0 : bars[startBar].second;
  countInBars_ = countIn ? countInBars(player_.countIn(), player_.tempo()) : 0;
  countInPulses_ = barLength * countInBars_;
  clicksPerBar_ = wholeClicks(barLength);
  clickLength_ = barLength / clicksPerBar_;

  // Two bars of 4 pulses before pulse 0 give 8 clicks at pulses -8 to -1, with indices 0 to 3
  // twice.
  const int32_t countInClicks = static_cast<int32_t>(
      std::floor(countInPulses_ / barLength * clicksPerBar_ + 0.5));
  for (int32_t i = 0; i < countInClicks; ++i) {
    clicks_.push_back({(fromBeat_ - countInPulses_) + barLength * i / clicksPerBar_,
                       i % clicksPerBar_, true});
  }
  // Bars already over are skipped; in the bar holding fromBeat_, ahead() drops the clicks before
  // it. These follow the count-in clicks, so one cursor can walk both.
  for (const auto& [start, length] : bars) {
    if (!(start + length > fromBeat_ + EPS)) continue;
    const int32_t n = wholeClicks(length);
    for (int32_t i = 0; i < n; ++i) {
      const double at = start + length * i / n;
      if (ahead(at)) clicks_.push_back({at, i, false});
    }
  }

  // Past the end unless a note lies ahead, so a start behind the last note plays none.
  noteCursor_ = take_.notes.size();
  for (std::size_t i = 0; i < take_.notes.size(); ++i) {
    if (ahead(take_.notes[i].startBeat)) {
      noteCursor_ = i;
      break;
    }
  }
  eventCursor_ = timeline_.events.size();
  for (std::size_t i = 0; i < timeline_.events.size(); ++i) {
    // startSec is compared with pulses here, as in pass, not with seconds.
    if (ahead(timeline_.events[i].startSec)) {
      eventCursor_ = i;
      break;
    }
  }
  secondsPerPulse_ = 60.0 / player_.tempo();
  // An output holding more in flight than the look-ahead would get every sound late.
  lead_ = std::max(ChartPlayer::LOOK_AHEAD_SEC, player_.synth().leadSec());
  // The first count-in pulse falls lead_ seconds from now, so that even the first sound is handed
  // over ahead of its time.
  anchorBeat_ = fromBeat_ - countInPulses_;
  anchorTime_ = player_.synth().now() + lead_;
  horizon_ = anchorBeat_;
  chart_ = player_.chart();
  player_.setTotalSec(take_.totalBeats * secondsPerPulse_);
}

// Searches from the beginning, since an index into the former take means nothing in a newly
// arranged one.
std::size_t PlaybackScheduler::firstNoteFrom(double atLeast) const {
  for (std::size_t i = 0; i < take_.notes.size(); ++i) {
    const double b = take_.notes[i].startBeat;
    if (b >= atLeast && ahead(b)) return i;
  }
  return take_.notes.size();
}

bool PlaybackScheduler::pass() {
  ChordSynth& synth = player_.synth();

  // 1. A new tempo or style: re-anchor at the scheduled edge and arrange again.
  const bool styleChanged = chart_.has_value() && player_.resolvedStyle() != take_.style;
  if (player_.tempo() != take_.tempo || styleChanged) {
    // Must run before secondsPerPulse_ changes, as what lies before the horizon was timed at the
    // old tempo. With pulse 0 at 10 s, 0.5 s a pulse and the horizon at 8, the new anchor is pulse
    // 8 at 14 s.
    anchorTime_ = anchorTime_ + (horizon_ - anchorBeat_) * secondsPerPulse_;
    anchorBeat_ = horizon_;
    secondsPerPulse_ = 60.0 / player_.tempo();
    take_ = rearrange_();
    player_.setTotalSec(take_.totalBeats * secondsPerPulse_);
    // Notes before the horizon have already been handed over. The click and event cursors stay, as
    // their lists are not rebuilt.
    noteCursor_ = firstNoteFrom(horizon_);
  }

  // 2-4. Position, elapsed time and count-in.
  const double now = synth.now();
  const double beat = anchorBeat_ + (now - anchorTime_) / secondsPerPulse_;
  player_.beat_ = beat;
  player_.setElapsedSec(std::max(beat, 0.0) * secondsPerPulse_);
  if (countInBars_ >= 1 && beat < fromBeat_ - EPS) {
    // Counts the click under way from 1: at pulse -7.5 of a count-in from -8 with clicks 1 pulse
    // long it gives 1. Before the first click it is clamped to 0.
    const double counted =
        std::floor((beat - (fromBeat_ - countInPulses_)) / clickLength_) + 1;
    const double most = static_cast<double>(clicksPerBar_) * countInBars_;
    player_.setCountInProgress(CountInProgress{countInBars_, clicksPerBar_,
                                               static_cast<int32_t>(std::clamp(counted, 0.0, most))});
  } else {
    player_.setCountInProgress(std::nullopt);
  }

  // 5-7. Everything due before the horizon goes to the synth.
  horizon_ = anchorBeat_ + (now + lead_ - anchorTime_) / secondsPerPulse_;
  while (clickCursor_ < clicks_.size() && clicks_[clickCursor_].beat < horizon_) {
    const Click& c = clicks_[clickCursor_++];
    const Metronome m = player_.metronome();
    // The backbeat takes odd indices, the second and fourth clicks of a four-click bar. The cursor
    // has moved on already, so a click skipped here is not made up when the metronome changes.
    const bool sounds = c.isCountIn || m == Metronome::CLICK ||
                        (m == Metronome::BACKBEAT && c.index % 2 == 1);
    if (sounds) synth.click(c.index == 0, timeOf(c.beat));
  }
  while (noteCursor_ < take_.notes.size() && take_.notes[noteCursor_].startBeat < horizon_) {
    const core::play::Note& n = take_.notes[noteCursor_++];
    // Muted notes are consumed too, so a mute or unmute takes effect from the horizon on.
    if (player_.partMuted(static_cast<int>(n.part))) continue;
    if (n.part == Part::DRUMS && player_.metronome() != Metronome::OFF) continue;
    const float gain = player_.partVolume(static_cast<int>(n.part)) / ChartPlayer::UNITY_VOLUME;
    if (gain > 0) {
      synth.note(n.part, n.pitch, n.velocity, n.durationBeats * secondsPerPulse_, gain,
                 timeOf(n.startBeat));
    }
  }

  // 8. The cell sounding now.
  while (eventCursor_ < timeline_.events.size() &&
         timeline_.events[eventCursor_].startSec <= beat) {
    const core::play::TimedEvent& e = timeline_.events[eventCursor_++];
    player_.setCurrentCell(e.event.cellIndex());
    // After a late pass several events run through here and the last one stands. A bar index
    // outside chorusOfBar_ clears the chorus.
    const int32_t bar = e.barIndex;
    player_.setCurrentChorus(bar >= 0 && static_cast<std::size_t>(bar) < chorusOfBar_.size()
                                 ? std::optional<int32_t>(chorusOfBar_[bar])
                                 : std::nullopt);
  }

  // 9. The end of the take.
  return beat < take_.totalBeats;
}

}  // namespace pindrake::ui::player
