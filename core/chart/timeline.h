// The playback timeline: a chart's form expanded into the bars as they are played,
// over all choruses, with the chord events of every bar and the warnings raised.
//
//   PlaybackTimeline t = expandForm(chart.cells, 3, TimeSignature::DEFAULT);
//   PlaybackTimeline played = t.withBarLength(chart.meta.barLength());
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core {

// One chord event inside a played bar.
struct TimelineEvent {
  int32_t cellIndex;       // chart cell the event is shown on (the played bar's own cell)
  double beatInBar;        // start within the bar, in notated beats
  double durationBeats;
  std::optional<Chord> chord;  // none for no-chord and before anything has sounded
  std::optional<std::string> rawToken;
  std::optional<Chord> alternate;
  bool carried;            // held over, repeated from another bar, or a bass change
  bool noChord;            // an "n" stretch

  bool operator==(const TimelineEvent&) const = default;
  std::string toString() const;
};

// One played bar.
struct TimelineBar {
  int32_t sourceBarIndex;  // index in groupBars (a repeat sign names itself)
  int32_t firstCellIndex;
  int32_t chorus;          // from 0
  TimeSignature timeSignature;
  double startBeat;        // from the start of the timeline, across choruses
  int32_t lengthBeats;     // the meter's numerator
  std::vector<TimelineEvent> events;  // in time order, covering the bar
  std::optional<std::string> section;
  std::optional<int32_t> ending;
  bool endMark;
  bool fermata;

  bool operator==(const TimelineBar&) const = default;
  std::string toString() const;
};

struct PlaybackTimeline {
  std::vector<TimelineBar> bars;
  double totalBeats;                  // sum of the bars' lengthBeats
  int32_t choruses;                   // at least 1
  std::vector<std::string> warnings;  // each text once, in the order raised

  bool operator==(const PlaybackTimeline&) const = default;
  std::string toString() const;

  // Written bars played at half (HALF: two bars in one) or twice (DOUBLE: one bar
  // over two) their length; NORMAL gives the timeline unchanged (moved, not copied,
  // from a temporary).
  PlaybackTimeline withBarLength(BarLength length) const&;
  PlaybackTimeline withBarLength(BarLength length) &&;
};

std::ostream& operator<<(std::ostream& os, const TimelineEvent& v);
std::ostream& operator<<(std::ostream& os, const TimelineBar& v);
std::ostream& operator<<(std::ostream& os, const PlaybackTimeline& v);

// Expands the chart's form: repeats, numbered endings, D.C./D.S., segno, coda, Fine
// and an intro, `choruses` times (0 or less counts as 1), with `fallbackMeter`
// where no bar names one. Never fails: odd charts give warnings. At most 8064 bar
// visits per chorus and 2000 bars in all.
PlaybackTimeline expandForm(const std::vector<IRealCell>& cells, int32_t choruses,
                            TimeSignature fallbackMeter);

}  // namespace pindrake::core
