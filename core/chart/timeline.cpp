#include "core/chart/timeline.h"

#include <algorithm>

#include "core/chart/internal/timeline_builder.h"
#include "core/chart/record_text.h"

namespace pindrake::core {
namespace {

template <typename T>
bool samePointee(const T* a, const T* b) {
  return a == b || (a && b && *a == *b);
}

template <typename T>
std::optional<T> valueOf(const T* p) {
  return p ? std::optional<T>(*p) : std::nullopt;
}

template <typename Event>
std::string eventText(const Event& e) {
  return RecordText("TimelineEvent")
      .field("cellIndex", e.cellIndex)
      .field("beatInBar", e.beatInBar)
      .field("durationBeats", e.durationBeats)
      .field("chord", e.chord)
      .field("rawToken", e.rawToken)
      .field("alternate", e.alternate)
      .field("carried", e.carried)
      .field("noChord", e.noChord)
      .str();
}

}  // namespace

bool TimelineEvent::operator==(const TimelineEvent& o) const {
  return cellIndex == o.cellIndex && beatInBar == o.beatInBar &&
         durationBeats == o.durationBeats && samePointee(chord, o.chord) &&
         samePointee(rawToken, o.rawToken) && samePointee(alternate, o.alternate) &&
         carried == o.carried && noChord == o.noChord;
}

std::string TimelineEvent::toString() const { return eventText(*this); }
std::string EventDraft::toString() const { return eventText(*this); }

EventDraft draftOf(const TimelineEvent& e) {
  return EventDraft{e.cellIndex,       e.beatInBar,          e.durationBeats,
                    valueOf(e.chord),  valueOf(e.rawToken),  valueOf(e.alternate),
                    e.carried,         e.noChord};
}

BarDraft draftOf(const TimelineBar& bar) {
  BarDraft d{bar.sourceBarIndex, bar.firstCellIndex, bar.chorus,   bar.timeSignature,
             bar.startBeat,      bar.lengthBeats,    {},           bar.section,
             bar.ending,         bar.endMark,        bar.fermata};
  d.events.reserve(bar.events.size());
  for (const TimelineEvent& e : bar.events) d.events.push_back(draftOf(e));
  return d;
}

bool TimelineBar::operator==(const TimelineBar& o) const {
  return sourceBarIndex == o.sourceBarIndex && firstCellIndex == o.firstCellIndex &&
         chorus == o.chorus && timeSignature == o.timeSignature && startBeat == o.startBeat &&
         lengthBeats == o.lengthBeats && std::ranges::equal(events, o.events) &&
         section == o.section && ending == o.ending && endMark == o.endMark &&
         fermata == o.fermata;
}

std::string TimelineBar::toString() const {
  return RecordText("TimelineBar")
      .field("sourceBarIndex", sourceBarIndex)
      .field("firstCellIndex", firstCellIndex)
      .field("chorus", chorus)
      .field("timeSignature", timeSignature)
      .field("startBeat", startBeat)
      .field("lengthBeats", lengthBeats)
      .field("events", events)
      .field("section", section)
      .field("ending", ending)
      .field("endMark", endMark)
      .field("fermata", fermata)
      .str();
}

bool PlaybackTimeline::operator==(const PlaybackTimeline& o) const {
  return bars == o.bars && totalBeats == o.totalBeats && choruses == o.choruses &&
         warnings == o.warnings;
}

std::string PlaybackTimeline::toString() const {
  return RecordText("PlaybackTimeline")
      .field("bars", bars)
      .field("totalBeats", totalBeats)
      .field("choruses", choruses)
      .field("warnings", warnings)
      .str();
}

PlaybackTimeline PlaybackTimeline::of(const std::vector<BarDraft>& bars, double totalBeats,
                                      int32_t choruses, std::vector<std::string> warnings) {
  internal::TimelineBuilder b;
  auto chordRef = [&b](const std::optional<Chord>& c) {
    return c ? b.addChord(*c) : internal::TimelineBuilder::kNone;
  };
  for (const BarDraft& bar : bars) {
    for (const EventDraft& e : bar.events) {
      const int32_t token = e.rawToken ? b.addToken(*e.rawToken) : internal::TimelineBuilder::kNone;
      b.addEvent(e.cellIndex, e.beatInBar, e.durationBeats,
                 {chordRef(e.chord), token, chordRef(e.alternate)}, e.carried, e.noChord);
    }
    b.addBar(TimelineBar{bar.sourceBarIndex, bar.firstCellIndex, bar.chorus, bar.timeSignature,
                         bar.startBeat, bar.lengthBeats, {}, bar.section, bar.ending,
                         bar.endMark, bar.fermata});
  }
  return b.finish(totalBeats, choruses, std::move(warnings));
}

std::ostream& operator<<(std::ostream& os, const TimelineEvent& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const EventDraft& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const TimelineBar& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const PlaybackTimeline& v) {
  return os << v.toString();
}

namespace internal {

TimelineBuilder::TimelineBuilder()
    : own_(std::make_shared<TimelineChords>()), shared_(own_) {}

TimelineBuilder::TimelineBuilder(std::shared_ptr<const TimelineChords> chords)
    : shared_(std::move(chords)) {}

void TimelineBuilder::reserve(std::size_t bars, std::size_t events) {
  bars_.reserve(bars);
  counts_.reserve(bars);
  events_.reserve(events);
  refs_.reserve(events);
}

void TimelineBuilder::reserveTables(std::size_t chords, std::size_t tokens) {
  own_->chords.reserve(own_->chords.size() + chords);
  own_->tokens.reserve(own_->tokens.size() + tokens);
}

int32_t TimelineBuilder::addChord(Chord chord) {
  own_->chords.push_back(std::move(chord));
  return static_cast<int32_t>(own_->chords.size() - 1);
}

int32_t TimelineBuilder::addToken(std::string token) {
  own_->tokens.push_back(std::move(token));
  return static_cast<int32_t>(own_->tokens.size() - 1);
}

const Chord& TimelineBuilder::chord(int32_t place) const {
  return own_->chords[static_cast<std::size_t>(place)];
}

void TimelineBuilder::addEvent(int32_t cellIndex, double beatInBar, double durationBeats,
                               Refs refs, bool carried, bool noChord) {
  events_.push_back(TimelineEvent{cellIndex, beatInBar, durationBeats, nullptr, nullptr, nullptr,
                                  carried, noChord});
  refs_.push_back(refs);
  ++open_;
}

void TimelineBuilder::addEvent(const TimelineEvent& event) {
  events_.push_back(event);
  refs_.push_back(Refs{kKept, kKept, kKept});
  ++open_;
}

void TimelineBuilder::addBar(TimelineBar bar) {
  bar.events = {};
  bars_.push_back(std::move(bar));
  counts_.push_back(open_);
  open_ = 0;
}

namespace {

template <typename T>
void resolve(const T*& pointer, int32_t place, const std::vector<T>& table) {
  if (place == TimelineBuilder::kKept) return;
  pointer = place == TimelineBuilder::kNone ? nullptr : &table[static_cast<std::size_t>(place)];
}

}  // namespace

PlaybackTimeline TimelineBuilder::finish(double totalBeats, int32_t choruses,
                                         std::vector<std::string> warnings) {
  if (!shared_) shared_ = std::make_shared<TimelineChords>();
  auto store = std::make_shared<TimelineStore>();
  store->chords = shared_;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    TimelineEvent& e = events_[i];
    resolve(e.chord, refs_[i].chord, shared_->chords);
    resolve(e.rawToken, refs_[i].token, shared_->tokens);
    resolve(e.alternate, refs_[i].alternate, shared_->chords);
  }
  store->events = std::move(events_);
  const TimelineEvent* at = store->events.data();
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    bars_[i].events = std::span<const TimelineEvent>(at, counts_[i]);
    at += counts_[i];
  }
  return PlaybackTimeline{std::move(bars_), totalBeats, choruses, std::move(warnings),
                          std::move(store)};
}

}  // namespace internal
}  // namespace pindrake::core
