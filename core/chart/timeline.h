// The playback timeline: a chart's form expanded into the bars as they are played,
// over all choruses, with the chord events of every bar and the warnings raised.
//
//   PlaybackTimeline t = expandForm(chart.cells, 3, TimeSignature::DEFAULT);
//   PlaybackTimeline played = t.withBarLength(chart.meta.barLength());
//   for (const TimelineEvent& e : played.bars[0].events()) use(e.beatInBar(), e.chord());
//
// A timeline keeps its events in one array: a bar's events are a view of that array
// (bars played again alike share theirs), and an event points at its chords, which
// are those of the chart's cell tokens (held by the timeline) wherever they can be. Copies of a timeline, the
// timelines scaled from it and the pulse timeline made from it share that storage,
// so events and bars stay valid as long as one of them lives.
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core {

namespace internal {
class TimelineBuilder;
}

// One chord event inside a played bar. Its chords are those of a cell's token or of
// the timeline's storage, which it points at.
class TimelineEvent {
 public:
  TimelineEvent() = default;
  // `chords` must live as long as the event: a held token's or a timeline's.
  TimelineEvent(int32_t cellIndex, double beatInBar, double durationBeats,
                const ChordRefs* chords, bool carried, bool noChord)
      : beatInBar_(beatInBar),
        durationBeats_(durationBeats),
        chords_(chords),
        cellIndex_(cellIndex),
        carried_(carried),
        noChord_(noChord) {}

  // Chart cell the event is shown on (the played bar's own cell).
  int32_t cellIndex() const { return cellIndex_; }
  // Start within the bar, in notated beats.
  double beatInBar() const { return beatInBar_; }
  double durationBeats() const { return durationBeats_; }
  // None for no-chord and before anything has sounded.
  const Chord* chord() const { return chords_->chord; }
  const std::string* rawToken() const { return chords_->rawToken; }
  const Chord* alternate() const { return chords_->alternate; }
  // Held over, repeated from another bar, or a bass change.
  bool carried() const { return carried_; }
  // An "n" stretch.
  bool noChord() const { return noChord_; }
  // Where its chords are.
  const ChordRefs* chords() const { return chords_; }

  // Equal fields, chords and tokens compared by value.
  bool operator==(const TimelineEvent& o) const;
  std::string toString() const;

 private:
  double beatInBar_ = 0.0;
  double durationBeats_ = 0.0;
  const ChordRefs* chords_ = &ChordRefs::NONE;
  int32_t cellIndex_ = 0;
  bool carried_ = false;
  bool noChord_ = false;
};
static_assert(sizeof(void*) != 8 || sizeof(TimelineEvent) == 32);

// One played bar. Its events and its section name are kept in the timeline's
// storage (or, for the usual names, in a table of their own).
class TimelineBar {
 public:
  TimelineBar() = default;

  // Index in groupBars (a repeat sign names itself).
  int32_t sourceBarIndex() const { return sourceBarIndex_; }
  int32_t firstCellIndex() const { return firstCellIndex_; }
  // From 0.
  int32_t chorus() const { return chorus_; }
  TimeSignature timeSignature() const { return timeSignature_; }
  // From the start of the timeline, across choruses.
  double startBeat() const { return startBeat_; }
  // The meter's numerator.
  int32_t lengthBeats() const { return lengthBeats_; }
  // In time order, covering the bar.
  std::span<const TimelineEvent> events() const { return {events_, packed_ & kEventCount}; }
  const std::optional<std::string>& section() const { return *section_; }
  std::optional<int32_t> ending() const {
    return (packed_ & kHasEnding) != 0 ? std::optional<int32_t>(ending_) : std::nullopt;
  }
  bool endMark() const { return (packed_ & kEndMark) != 0; }
  bool fermata() const { return (packed_ & kFermata) != 0; }

  // Equal fields, events compared by value.
  bool operator==(const TimelineBar& o) const;
  std::string toString() const;

 private:
  friend class internal::TimelineBuilder;
  static const std::optional<std::string> NO_SECTION;
  static constexpr uint32_t kEventCount = (1u << 29) - 1;
  static constexpr uint32_t kHasEnding = 1u << 29;
  static constexpr uint32_t kEndMark = 1u << 30;
  static constexpr uint32_t kFermata = 1u << 31;

  const TimelineEvent* events_ = nullptr;
  const std::optional<std::string>* section_ = &NO_SECTION;
  double startBeat_ = 0.0;
  TimeSignature timeSignature_ = TimeSignature::DEFAULT;
  int32_t sourceBarIndex_ = 0;
  int32_t firstCellIndex_ = 0;
  int32_t chorus_ = 0;
  int32_t lengthBeats_ = 0;
  int32_t ending_ = 0;
  // The event count and the flags above, in one word: a bar is written whole, and
  // bit fields stored one by one stall the copy that reads them back.
  uint32_t packed_ = 0;
};
static_assert(sizeof(void*) != 8 || sizeof(TimelineBar) == 56);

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

// The storage of a timeline: the events of its bars (bars played alike may share
// theirs) and what they and the bars point at that is not kept elsewhere. Never
// changed once made, so that the pointers stay valid.
struct TimelineStore {
  // What few timelines need.
  struct Rare {
    std::vector<ChordRefs> chords;  // chords of events that are no token's own
    std::forward_list<std::optional<std::string>> sections;  // names other than the usual ones
    std::shared_ptr<const TimelineStore> base;  // of the timeline this one was scaled from
  };

  std::vector<TimelineEvent> events;
  std::vector<const CellToken*> tokens;  // held for the events, released with the store
  std::unique_ptr<Rare> rare;            // none until needed

  TimelineStore() = default;
  TimelineStore(const TimelineStore&) = delete;
  TimelineStore& operator=(const TimelineStore&) = delete;
  ~TimelineStore();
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
