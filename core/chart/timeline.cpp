/*
 * Compares, prints and copies timelines, and builds the storage they share. BarDrafts given to
 * PlaybackTimeline::of go through TimelineBuilder into a TimelineStore, and draftOf turns the
 * result back into values that point at nothing. The builder gathers events and chords in lists on
 * an arena and uses indices while those lists can still grow. Its finish copies them to their
 * final place and only then turns indices into pointers, so it comes last and once: it moves the
 * bars and the store out.
 */
#include "core/chart/timeline.h"

#include <algorithm>

#include "core/chart/internal/timeline_builder.h"
#include "core/chart/record_text.h"

namespace pindrake::core {
namespace {

// Two nulls count as equal, a null and a value do not; equal addresses settle it without comparing
// the values.
template <typename T>
bool samePointee(const T* a, const T* b) {
  return a == b || (a && b && *a == *b);
}

template <typename T>
std::optional<T> valueOf(const T* p) {
  return p ? std::optional<T>(*p) : std::nullopt;
}

// Serves both EventFields, which holds pointers, and EventDraft, which holds optionals, so the two
// need members of the same names. A draft prints under the name "TimelineEvent" too.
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

// The fields of an event as they are read.
struct EventFields {
  int32_t cellIndex;
  double beatInBar;
  double durationBeats;
  // Points into the storage of the event's timeline, so these fields are for use while that
  // storage lives.
  const Chord* chord;
  const std::string* rawToken;
  const Chord* alternate;
  bool carried;
  bool noChord;
};

EventFields fieldsOfEvent(const TimelineEvent& e) {
  return EventFields{e.cellIndex(), e.beatInBar(), e.durationBeats(), e.chord(),
                     e.rawToken(),  e.alternate(), e.carried(),       e.noChord()};
}

// The order is relied on: usualSection finds a letter by its distance from 'A' and takes "in" as
// the last entry.
constexpr std::string_view kUsualSections[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
    "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "in"};

// Made on the first call and kept for the program's run. Bars of many timelines may point at its
// elements, so it must not change afterwards.
const std::vector<std::optional<std::string>>& usualSections() {
  static const std::vector<std::optional<std::string>> names(std::begin(kUsualSections),
                                                             std::end(kUsualSections));
  return names;
}

}  // namespace

// What a bar without a section points at, so that section() can dereference without a null test.
const std::optional<std::string> TimelineBar::NO_SECTION;

bool TimelineEvent::operator==(const TimelineEvent& o) const {
  return cellIndex_ == o.cellIndex_ && beatInBar_ == o.beatInBar_ &&
         durationBeats_ == o.durationBeats_ && samePointee(chord(), o.chord()) &&
         samePointee(rawToken(), o.rawToken()) && samePointee(alternate(), o.alternate()) &&
         carried_ == o.carried_ && noChord_ == o.noChord_;
}

std::string TimelineEvent::toString() const { return eventText(fieldsOfEvent(*this)); }
std::string EventDraft::toString() const { return eventText(*this); }

EventDraft draftOf(const TimelineEvent& e) {
  return EventDraft{e.cellIndex(),        e.beatInBar(),          e.durationBeats(),
                    valueOf(e.chord()),   valueOf(e.rawToken()),  valueOf(e.alternate()),
                    e.carried(),          e.noChord()};
}

// The empty braces hold the place of `events`, which the loop fills; the initialisers must follow
// the order of BarDraft's members.
BarDraft draftOf(const TimelineBar& bar) {
  BarDraft d{bar.sourceBarIndex(), bar.firstCellIndex(), bar.chorus(),   bar.timeSignature(),
             bar.startBeat(),      bar.lengthBeats(),    {},             bar.section(),
             bar.ending(),         bar.endMark(),        bar.fermata()};
  d.events.reserve(bar.events().size());
  for (const TimelineEvent& e : bar.events()) d.events.push_back(draftOf(e));
  return d;
}

// Goes through the accessors for the packed parts, so an `ending_` without its flag is ignored,
// and section names count by value, wherever they are kept.
bool TimelineBar::operator==(const TimelineBar& o) const {
  return sourceBarIndex_ == o.sourceBarIndex_ && firstCellIndex_ == o.firstCellIndex_ &&
         chorus_ == o.chorus_ && timeSignature_ == o.timeSignature_ &&
         startBeat_ == o.startBeat_ && lengthBeats_ == o.lengthBeats_ &&
         std::ranges::equal(events(), o.events()) && section() == o.section() &&
         ending() == o.ending() && endMark() == o.endMark() && fermata() == o.fermata();
}

std::string TimelineBar::toString() const {
  return RecordText("TimelineBar")
      .field("sourceBarIndex", sourceBarIndex_)
      .field("firstCellIndex", firstCellIndex_)
      .field("chorus", chorus_)
      .field("timeSignature", timeSignature_)
      .field("startBeat", startBeat_)
      .field("lengthBeats", lengthBeats_)
      .field("events", events())
      .field("section", section())
      .field("ending", ending())
      .field("endMark", endMark())
      .field("fermata", fermata())
      .str();
}

// Gives back one reference for each entry: a token listed twice was retained twice.
TimelineStore::~TimelineStore() {
  for (const CellToken* token : tokens) token->release();
}

// `store` is left out on purpose: timelines with separate storage are equal when their contents
// are.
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
  // Declared before the builder, whose scratch lists draw on it, so that it is destroyed after
  // them.
  internal::StackArena arena;
  internal::TimelineBuilder b(nullptr, arena.get());
  std::size_t events = 0;
  for (const BarDraft& bar : bars) events += bar.events.size();
  b.reserve(bars.size(), events);
  b.reserveTokens(events);
  for (const BarDraft& bar : bars) {
    for (const EventDraft& e : bar.events) {
      // The store keeps the token's reference, so the address of its refs() stays good for the
      // event. Each event gets a token of its own, even where chords repeat.
      const CellToken* token = b.holdNew(e.rawToken, e.chord, e.alternate);
      b.addEvent(e.cellIndex, e.beatInBar, e.durationBeats, {&token->refs()}, e.carried,
                 e.noChord);
    }
    b.addBar(internal::BarFields{bar.sourceBarIndex, bar.firstCellIndex, bar.chorus,
                                 bar.timeSignature, bar.startBeat, bar.lengthBeats,
                                 bar.section ? b.section(*bar.section) : nullptr, bar.ending,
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

// The section is passed on as an address, not a copy: whoever uses the result must keep the bar's
// storage alive, as a timeline's `base` does.
BarFields fieldsOf(const TimelineBar& bar) {
  return BarFields{bar.sourceBarIndex(), bar.firstCellIndex(), bar.chorus(),
                   bar.timeSignature(),  bar.startBeat(),      bar.lengthBeats(),
                   &bar.section(),       bar.ending(),         bar.endMark(),
                   bar.fermata()};
}

// "C" gives entry 2 and "in" the last one; other names, the empty one and lower-case letters among
// them, give null.
const std::optional<std::string>* usualSection(std::string_view name) {
  const auto& names = usualSections();
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    return &names[static_cast<std::size_t>(name[0] - 'A')];
  }
  return name == "in" ? &names.back() : nullptr;
}

TimelineBuilder::TimelineBuilder(std::shared_ptr<const TimelineStore> base,
                                 std::pmr::memory_resource* arena)
    : store_(std::make_shared<TimelineStore>()),
      events_(arena),
      firstEvents_(arena),
      own_(arena),
      ownUses_(arena),
      listed_(arena) {
  if (base) rare().base = std::move(base);
}

// Allocates the rare part on first use, so reading through this function also creates it.
TimelineStore::Rare& TimelineBuilder::rare() {
  if (!store_->rare) store_->rare = std::make_unique<TimelineStore::Rare>();
  return *store_->rare;
}

void TimelineBuilder::reserve(std::size_t bars, std::size_t events) {
  bars_.reserve(bars);
  firstEvents_.reserve(bars);
  events_.reserve(events);
}

void TimelineBuilder::reserveTokens(std::size_t tokens) {
  store_->tokens.reserve(store_->tokens.size() + tokens);
}

// Gives an array to write token pointers into, for holdListed to take the first `n` of, with `n`
// at most `count`. Another call may move the array.
const CellToken** TimelineBuilder::listRoom(std::size_t count) {
  listed_.resize(count);
  return listed_.data();
}

// The entries go in before any count is raised: if the insertion throws, no token is left with a
// reference that nothing releases.
void TimelineBuilder::holdListed(std::size_t n) {
  std::vector<const CellToken*>& tokens = store_->tokens;
  tokens.insert(tokens.end(), listed_.begin(), listed_.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t i = 0; i < n; ++i) listed_[i]->retain();
}

const CellToken* TimelineBuilder::holdNew(std::optional<std::string> rawToken,
                                          std::optional<Chord> chord,
                                          std::optional<Chord> alternate) {
  const CellToken* token =
      CellToken::make(std::move(rawToken), std::move(chord), std::move(alternate));
  try {
    store_->tokens.push_back(token);
  } catch (...) {
    // The store did not take the token, so its destructor would not release it.
    token->release();
    throw;
  }
  return token;
}

// Pairs an event's index with a place in own_; finish points that event at the chords kept there.
void TimelineBuilder::noteOwnUse(int32_t place) { ownUses_.emplace_back(eventCount(), place); }

// Returns a place instead of an address, since own_ may move as it grows. Equal chords share a
// place: adding X, Y and X again gives 0, 1 and 0.
TimelineBuilder::Chords TimelineBuilder::addChords(ChordRefs chords) {
  const auto found = std::find(own_.begin(), own_.end(), chords);
  if (found != own_.end()) return Chords{nullptr, static_cast<int32_t>(found - own_.begin())};
  own_.push_back(chords);
  return Chords{nullptr, static_cast<int32_t>(own_.size() - 1)};
}

// A name outside the usual table is stored once per builder. The list is a forward_list because
// bars keep the addresses of its entries, which later additions must not move.
const std::optional<std::string>* TimelineBuilder::section(std::string_view name) {
  if (const auto* usual = usualSection(name)) return usual;
  auto& own = rare().sections;
  const auto found =
      std::find_if(own.begin(), own.end(), [name](const auto& s) { return *s == name; });
  if (found != own.end()) return &*found;
  own.emplace_front(std::string(name));
  return &own.front();
}

PlaybackTimeline TimelineBuilder::finish(double totalBeats, int32_t choruses,
                                         std::vector<std::string> warnings) {
  // Must come before the loop over ownUses_, which takes addresses in this vector; it is not
  // resized after that.
  if (!own_.empty()) rare().chords.assign(own_.begin(), own_.end());
  std::vector<TimelineEvent>& events = store_->events;
  events.assign(events_.begin(), events_.end());
  for (const auto& [event, place] : ownUses_) {
    TimelineEvent& e = events[event];
    // An event has no setters, so it is written anew with the same fields and its final chord
    // address.
    e = TimelineEvent(e.cellIndex(), e.beatInBar(), e.durationBeats(),
                      &store_->rare->chords[static_cast<std::size_t>(place)], e.carried(),
                      e.noChord());
  }
  // The event array has its final size now, so each bar's first index can become a pointer: index
  // 4 gives data() + 4. Moving the shared pointer below leaves the array where it is.
  for (std::size_t i = 0; i < bars_.size(); ++i) bars_[i].events_ = events.data() + firstEvents_[i];
  return PlaybackTimeline{std::move(bars_), totalBeats, choruses, std::move(warnings),
                          std::move(store_)};
}

}  // namespace internal
}  // namespace pindrake::core
