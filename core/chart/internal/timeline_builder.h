// Building a timeline's storage. Events point at the chords of cell tokens, which
// the timeline holds, or at chords of its own; these are referred to by their place
// in its table while the events are written, and become pointers when the timeline
// is finished, once nothing moves any more.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/chart/timeline.h"

namespace pindrake::core::internal {

// The fields of a bar but its events.
struct BarFields {
  int32_t sourceBarIndex = 0;
  int32_t firstCellIndex = 0;
  int32_t chorus = 0;
  TimeSignature timeSignature = TimeSignature::DEFAULT;
  double startBeat = 0.0;
  int32_t lengthBeats = 0;
  const std::optional<std::string>* section = nullptr;  // null for none
  std::optional<int32_t> ending;
  bool endMark = false;
  bool fermata = false;
};

// The fields of `bar` but its events.
BarFields fieldsOf(const TimelineBar& bar);

// The kept name of a usual section ("A" to "Z", "in"), or null for any other.
const std::optional<std::string>* usualSection(std::string_view name);

class TimelineBuilder {
 public:
  // Where an event's chords are: a place that does not move, or a place in the
  // builder's own table.
  struct Chords {
    const ChordRefs* kept = nullptr;
    int32_t own = -1;
  };

  // A builder whose events and bars may point into `base` (the storage of the
  // timeline being scaled), which the new timeline then holds.
  explicit TimelineBuilder(std::shared_ptr<const TimelineStore> base = nullptr);

  void reserve(std::size_t bars, std::size_t events);
  // Holds `token` while the timeline lives, so that events may point into it.
  void hold(const CellToken* token);
  void reserveTokens(std::size_t tokens);
  // A new token of these chords, held; for chords that are no cell's.
  const CellToken* holdNew(std::optional<std::string> rawToken, std::optional<Chord> chord,
                           std::optional<Chord> alternate);
  // A place in the own table for chords that are no token's own.
  Chords addChords(ChordRefs chords);
  // The section name kept for `name`: a usual one, else one of the timeline's own.
  const std::optional<std::string>* section(std::string_view name);

  // An event of the bar being written.
  void addEvent(int32_t cellIndex, double beatInBar, double durationBeats, Chords chords,
                bool carried, bool noChord);
  // Closes the bar being written: it takes the events added since the last one.
  void addBar(const BarFields& fields);

  PlaybackTimeline finish(double totalBeats, int32_t choruses, std::vector<std::string> warnings);

 private:
  std::shared_ptr<TimelineStore> store_;
  std::vector<TimelineBar> bars_;
  std::vector<std::pair<uint32_t, int32_t>> ownChords_;  // event, place in the own table
  uint32_t open_ = 0;                                      // events added since the last bar
};

}  // namespace pindrake::core::internal
