// The playback timeline: a chart's form expanded into the bars as they are played,
// over all choruses, with the chord events of every bar and the warnings raised.
//
//   PlaybackTimeline t = expandForm(chart.cells, 3, TimeSignature::DEFAULT);
//   PlaybackTimeline played = t.withBarLength(chart.meta.barLength());
//   for (const TimelineEvent& e : played.bars[0].events) use(e.beatInBar, e.chord);
//
// A timeline keeps each distinct chord and token once and all its events in one
// array: a bar's events are a view of that array, and an event points at its chords.
// Copies of a timeline, and the pulse timeline made from it, share that storage, so
// events and bar views stay valid as long as one of them lives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core {

// One chord event inside a played bar. The pointers point into the timeline's
// storage; null stands for none.
struct TimelineEvent {
  int32_t cellIndex;       // chart cell the event is shown on (the played bar's own cell)
  double beatInBar;        // start within the bar, in notated beats
  double durationBeats;
  const Chord* chord;      // none for no-chord and before anything has sounded
  const std::string* rawToken;
  const Chord* alternate;
  bool carried;            // held over, repeated from another bar, or a bass change
  bool noChord;            // an "n" stretch

  // Equal fields, chords and tokens compared by value.
  bool operator==(const TimelineEvent& o) const;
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
  std::span<const TimelineEvent> events;  // in time order, covering the bar
  std::optional<std::string> section;
  std::optional<int32_t> ending;
  bool endMark;
  bool fermata;

  // Equal fields, events compared by value.
  bool operator==(const TimelineBar& o) const;
  std::string toString() const;
};

// The value form of an event, for timelines built by hand and for bar events read
// on their own: the chords and token held rather than pointed at.
struct EventDraft {
  int32_t cellIndex;
  double beatInBar;
  double durationBeats;
  std::optional<Chord> chord;
  std::optional<std::string> rawToken;
  std::optional<Chord> alternate;
  bool carried;
  bool noChord;

  bool operator==(const EventDraft&) const = default;
  std::string toString() const;
};

// The value form of a bar, holding its events.
struct BarDraft {
  int32_t sourceBarIndex;
  int32_t firstCellIndex;
  int32_t chorus;
  TimeSignature timeSignature;
  double startBeat;
  int32_t lengthBeats;
  std::vector<EventDraft> events;
  std::optional<std::string> section;
  std::optional<int32_t> ending;
  bool endMark;
  bool fermata;

  bool operator==(const BarDraft&) const = default;
};

EventDraft draftOf(const TimelineEvent& e);
BarDraft draftOf(const TimelineBar& bar);

// The distinct chords and tokens a timeline's events point at; never changed once
// made, so that the pointers stay valid.
struct TimelineChords {
  std::vector<Chord> chords;
  std::vector<std::string> tokens;
};

// The storage of a timeline: its chords and the events of all its bars.
struct TimelineStore {
  std::shared_ptr<const TimelineChords> chords;
  std::vector<TimelineEvent> events;
};

struct PlaybackTimeline {
  std::vector<TimelineBar> bars;
  double totalBeats;                  // sum of the bars' lengthBeats
  int32_t choruses;                   // at least 1
  std::vector<std::string> warnings;  // each text once, in the order raised
  std::shared_ptr<const TimelineStore> store;  // what the bars' events live in

  // Equal bars (by value), total, choruses and warnings.
  bool operator==(const PlaybackTimeline& o) const;
  std::string toString() const;

  // A timeline of the bars given by value.
  static PlaybackTimeline of(const std::vector<BarDraft>& bars, double totalBeats,
                             int32_t choruses, std::vector<std::string> warnings);

  // Written bars played at half (HALF: two bars in one) or twice (DOUBLE: one bar
  // over two) their length; NORMAL gives the timeline unchanged (moved, not copied,
  // from a temporary).
  PlaybackTimeline withBarLength(BarLength length) const&;
  PlaybackTimeline withBarLength(BarLength length) &&;
};

std::ostream& operator<<(std::ostream& os, const TimelineEvent& v);
std::ostream& operator<<(std::ostream& os, const EventDraft& v);
std::ostream& operator<<(std::ostream& os, const TimelineBar& v);
std::ostream& operator<<(std::ostream& os, const PlaybackTimeline& v);

// Expands the chart's form: repeats, numbered endings, D.C./D.S., segno, coda, Fine
// and an intro, `choruses` times (0 or less counts as 1), with `fallbackMeter`
// where no bar names one. Never fails: odd charts give warnings. At most 8064 bar
// visits per chorus and 2000 bars in all.
PlaybackTimeline expandForm(const std::vector<IRealCell>& cells, int32_t choruses,
                            TimeSignature fallbackMeter);

}  // namespace pindrake::core
