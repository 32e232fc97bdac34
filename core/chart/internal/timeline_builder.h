// Building a timeline's storage: chords and tokens are added once and referred to by
// their place in the table while the events are written; the places become pointers
// when the timeline is finished, once nothing moves any more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/chart/timeline.h"

namespace pindrake::core::internal {

class TimelineBuilder {
 public:
  static constexpr int32_t kNone = -1;  // no chord or token
  static constexpr int32_t kKept = -2;  // the event's own pointer is kept

  // Where the chords and tokens of an event are: places in the builder's tables.
  struct Refs {
    int32_t chord = kNone;
    int32_t token = kNone;
    int32_t alternate = kNone;
  };

  TimelineBuilder();
  // A builder whose events point into `chords`, which the timeline then shares.
  explicit TimelineBuilder(std::shared_ptr<const TimelineChords> chords);

  void reserve(std::size_t bars, std::size_t events);
  // Room for `chords` more chords and `tokens` more tokens.
  void reserveTables(std::size_t chords, std::size_t tokens);
  int32_t addChord(Chord chord);
  int32_t addToken(std::string token);
  const Chord& chord(int32_t place) const;

  // An event of the bar being written, its chords and token given by `refs`.
  void addEvent(int32_t cellIndex, double beatInBar, double durationBeats, Refs refs,
                bool carried, bool noChord);
  // An event whose chords and token already point into the shared table.
  void addEvent(const TimelineEvent& event);
  // Closes the bar being written: `bar` takes the events added since the last one
  // (its own `events` are ignored).
  void addBar(TimelineBar bar);

  PlaybackTimeline finish(double totalBeats, int32_t choruses, std::vector<std::string> warnings);

 private:
  std::shared_ptr<TimelineChords> own_;           // the tables being filled, or null
  std::shared_ptr<const TimelineChords> shared_;  // the tables events point into
  std::vector<TimelineEvent> events_;
  std::vector<Refs> refs_;
  std::vector<TimelineBar> bars_;
  std::vector<uint32_t> counts_;  // events of each bar
  uint32_t open_ = 0;             // events added since the last bar
};

}  // namespace pindrake::core::internal
