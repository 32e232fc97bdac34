// Building a timeline's storage. Events point at the chords of cell tokens, which
// the timeline holds, or at chords of its own; these are referred to by their place
// in its table while the events are written, and become pointers when the timeline
// is finished, once nothing moves any more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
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

// Room on the stack for what a chart's expansion or a timeline's building needs only
// while it runs; what does not fit goes on to the heap.
class StackArena {
 public:
  StackArena() = default;
  StackArena(const StackArena&) = delete;
  StackArena& operator=(const StackArena&) = delete;
  std::pmr::memory_resource* get() { return &resource_; }

 private:
  alignas(std::max_align_t) std::byte room_[16 * 1024];
  std::pmr::monotonic_buffer_resource resource_{room_, sizeof room_};
};

class TimelineBuilder {
 public:
  // Where an event's chords are: a place that does not move, or a place in the
  // builder's own table.
  struct Chords {
    const ChordRefs* kept = nullptr;
    int32_t own = -1;
  };

  // A builder whose events and bars may point into `base` (the storage of the
  // timeline being scaled), which the new timeline then holds. What it needs only
  // while it builds is kept in `arena`, the events too: they are copied into the
  // timeline, at their final number, once it is finished.
  explicit TimelineBuilder(std::shared_ptr<const TimelineStore> base = nullptr,
                           std::pmr::memory_resource* arena = std::pmr::new_delete_resource());

  void reserve(std::size_t bars, std::size_t events);
  void reserveTokens(std::size_t tokens);
  // Room for `count` tokens, for a caller to list tokens in; holdListed(n) then holds
  // the first n of them. The room is the builder's own while it builds, so that the
  // timeline keeps room for the tokens held only.
  const CellToken** listRoom(std::size_t count);
  void holdListed(std::size_t n);
  // A new token of these chords, held; for chords that are no cell's.
  const CellToken* holdNew(std::optional<std::string> rawToken, std::optional<Chord> chord,
                           std::optional<Chord> alternate);
  // A place in the own table for chords that are no token's own.
  Chords addChords(ChordRefs chords);
  // The section name kept for `name`: a usual one, else one of the timeline's own.
  const std::optional<std::string>* section(std::string_view name);

  // An event of the bar being written. Inline, as is addBar: a timeline is written
  // event by event and bar by bar.
  void addEvent(int32_t cellIndex, double beatInBar, double durationBeats, Chords chords,
                bool carried, bool noChord) {
    if (!chords.kept) noteOwnUse(chords.own);
    events_.emplace_back(cellIndex, beatInBar, durationBeats,
                         chords.kept ? chords.kept : &ChordRefs::NONE, carried, noChord);
  }
  // How many events have been added.
  uint32_t eventCount() const { return static_cast<uint32_t>(events_.size()); }
  // Closes the bar being written: it takes the events added since the last one.
  void addBar(const BarFields& fields) {
    addBar(fields, open_, eventCount() - open_);
    open_ = eventCount();
  }
  // A bar whose events are the `count` events from `first`, added for an earlier bar.
  void addBar(const BarFields& f, uint32_t first, uint32_t count) {
    firstEvents_.push_back(first);
    TimelineBar& bar = bars_.emplace_back();
    bar.sourceBarIndex_ = f.sourceBarIndex;
    bar.firstCellIndex_ = f.firstCellIndex;
    bar.chorus_ = f.chorus;
    bar.timeSignature_ = f.timeSignature;
    bar.startBeat_ = f.startBeat;
    bar.lengthBeats_ = f.lengthBeats;
    if (f.section) bar.section_ = f.section;
    bar.ending_ = f.ending.value_or(0);
    bar.packed_ = (count & TimelineBar::kEventCount) | (f.ending ? TimelineBar::kHasEnding : 0) |
                  (f.endMark ? TimelineBar::kEndMark : 0) | (f.fermata ? TimelineBar::kFermata : 0);
  }

  PlaybackTimeline finish(double totalBeats, int32_t choruses, std::vector<std::string> warnings);

 private:
  TimelineStore::Rare& rare();
  // The next event's chords are at `place` in the own table.
  void noteOwnUse(int32_t place);

  std::shared_ptr<TimelineStore> store_;
  std::vector<TimelineBar> bars_;
  std::pmr::vector<TimelineEvent> events_;
  std::pmr::vector<uint32_t> firstEvents_;                  // of each bar
  std::pmr::vector<ChordRefs> own_;                         // the own table
  std::pmr::vector<std::pair<uint32_t, int32_t>> ownUses_;  // event, place in the own table
  uint32_t open_ = 0;                                       // the first event of the open bar
  std::pmr::vector<const CellToken*> listed_;  // the room listRoom gave
};

}  // namespace pindrake::core::internal
