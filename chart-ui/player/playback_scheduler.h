// One playback run of the player: the take's pulse positions mapped onto the synth's
// clock, and every click and note due within the next 0.1 s (more when the output holds
// more in flight) handed to the synth on each pass, with the player's position,
// count-in, cell and chorus brought up to date. A new tempo or style re-anchors the
// clock where scheduling has got to and arranges again.
//
//   PlaybackScheduler run(player, pulses, take, chorusOfBar, 0.0, true, false, rearrange);
//   while (run.pass()) wait4ms();
//
// A pass reads the time from the synth and nothing else, so a fake clock drives it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/chart/model.h"
#include "core/play/arranger.h"
#include "core/play/timed_timeline.h"

namespace pindrake::ui::player {

class ChartPlayer;

class PlaybackScheduler {
 public:
  struct Click {
    double beat;     // pulses
    int32_t index;   // within its bar, 0 first
    bool isCountIn;
  };

  // Prepares the run (clicks, cursors, anchor 0.1 s after now) and writes the total time.
  PlaybackScheduler(ChartPlayer& player, core::play::TimedTimeline timeline,
                    core::play::Take take, std::vector<int32_t> chorusOfBar, double fromBeat,
                    bool countIn, bool strict, std::function<core::play::Take()> rearrange);

  // One pass; false once the position has reached the end of the take.
  bool pass();

  const std::vector<Click>& clicks() const { return clicks_; }

 private:
  bool ahead(double p) const {
    return strict_ ? p > fromBeat_ + 0.000001 : p >= fromBeat_ - 0.000001;
  }
  double timeOf(double beat) const { return anchorTime_ + (beat - anchorBeat_) * secondsPerPulse_; }
  std::size_t firstNoteFrom(double atLeast) const;

  ChartPlayer& player_;
  core::play::TimedTimeline timeline_;
  core::play::Take take_;
  std::vector<int32_t> chorusOfBar_;
  double fromBeat_;
  bool strict_;
  std::function<core::play::Take()> rearrange_;
  std::optional<core::IRealChart> chart_;

  int32_t countInBars_ = 0;
  double countInPulses_ = 0;
  int32_t clicksPerBar_ = 1;
  double clickLength_ = 1;
  std::vector<Click> clicks_;
  std::size_t clickCursor_ = 0;
  std::size_t noteCursor_ = 0;
  std::size_t eventCursor_ = 0;
  double secondsPerPulse_ = 0.5;
  double lead_ = 0.1;  // seconds ahead of the clock that sounds are handed over
  double anchorBeat_ = 0;
  double anchorTime_ = 0;
  double horizon_ = 0;
};

}  // namespace pindrake::ui::player
