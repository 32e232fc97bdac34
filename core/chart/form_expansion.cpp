// Form expansion: walks the chart's bars chorus after chorus through repeats,
// numbered endings, jumps, segno, coda, Fine and an intro.
#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/chart/bar_events.h"
#include "core/chart/bar_grouping.h"
#include "core/chart/internal/bar_cells.h"
#include "core/chart/internal/repeat_count.h"
#include "core/chart/jump_marks.h"
#include "core/chart/timeline.h"

namespace pindrake::core {
namespace {

constexpr int32_t kStepLimit = 8065;  // the visit that stops a chorus
constexpr std::size_t kBarCap = 2000;

const std::string kSingleCoda =
    "Single coda sign (Q) with no jump point to pair it with — played in sequence.";
const std::string kEmptyBarAfterClose =
    "An empty bar with its own barline follows a section close — kept as a sounding bar, not "
    "row padding.";
const std::string kNestedRepeat =
    "Nested repeat ({ inside {…}) — the inner repeat wins; iReal charts do not nest.";

std::string quoted(const Jump& j) { return "\"" + j.raw + "\""; }

class Warnings {
 public:
  void warn(const std::string& message) {
    if (std::find(list_.begin(), list_.end(), message) == list_.end()) list_.push_back(message);
  }
  std::vector<std::string> take() { return std::move(list_); }

 private:
  std::vector<std::string> list_;
};

using internal::ChartBar;
using Cells = std::span<const IRealCell>;

// What the walk needs to know of the chart, worked out once per call and kept in
// the call's arena.
struct Chart {
  explicit Chart(std::pmr::memory_resource* arena)
      : read(arena), bars(read.bars), sourceIndex(arena), fine(arena), jumps(arena),
        laterMaxEnding(arena) {}

  Cells cells;
  internal::ChartBars read;
  const std::pmr::vector<ChartBar>& bars;
  int32_t n = 0;
  std::pmr::vector<int32_t> sourceIndex;
  TimeSignature initialMeter{4, 4};
  int32_t segnoIndex = -1;
  int32_t codaCount = 0;
  int32_t firstCoda = -1;
  int32_t lastCoda = -1;
  bool codaHasEndings = false;  // a bar of the coda (from lastCoda on) has an ending
  std::pmr::vector<uint8_t> fine;  // per bar: a comment reads "fine"
  bool hasFine = false;
  int32_t codaLimit = 0;
  bool alCodaWritten = false;
  std::pmr::vector<std::pair<int32_t, Jump>> jumps;  // the jump taken at a bar, by bar
  int32_t introEnd = 0;
  std::pmr::vector<int32_t> laterMaxEnding;  // largest ending of bar i and all after it

  const ChartBar& bar(int32_t i) const { return bars[static_cast<std::size_t>(i)]; }
  bool isFine(int32_t i) const { return fine[static_cast<std::size_t>(i)] != 0; }
  internal::CellRange cellsOf(int32_t i) const { return {bar(i).first, bar(i).count}; }
  const Jump* jumpAt(int32_t i) const {
    for (const auto& [at, jump] : jumps) {
      if (at == i) return &jump;
    }
    return nullptr;
  }
  void placeJump(int32_t i, const Jump& jump) {
    for (auto& [at, placed] : jumps) {
      if (at == i) {
        placed = jump;
        return;
      }
    }
    jumps.emplace_back(i, jump);
  }
  int32_t repeatCount(int32_t first, int32_t last) const {
    return internal::repeatCountOf(
        n, first, last, [this](int32_t i) { return bar(i).ending; },
        [this](int32_t i) {
          int32_t count = 0;
          internal::anyComment(cells, bar(i), [&count](const std::string& comment) {
            count = internal::countOf(comment);
            return count > 0;
          });
          return count;
        });
  }
};

void resolveRepeatSigns(Chart& c) {
  c.sourceIndex.resize(static_cast<std::size_t>(c.n));
  std::iota(c.sourceIndex.begin(), c.sourceIndex.end(), 0);
  auto& si = c.sourceIndex;
  for (int32_t j = 0; j < c.n; ++j) {
    const char symbol = c.bar(j).repeatSign;
    const auto uj = static_cast<std::size_t>(j);
    if (symbol == 'x' && j >= 1) {
      si[uj] = si[uj - 1];
    } else if (symbol == 'r' && j >= 2) {
      si[uj] = si[uj - 2];
      // The second bar of the pair is repeated only where nothing is written in it.
      if (j + 1 < c.n && !c.bar(j + 1).hasChord()) si[uj + 1] = si[uj - 1];
    }
  }
}

// Where a jump written in bar i is taken: the last bar of its section. One written in
// a note after the chart's end ("After solos, D.C. al Fine") is taken at the last bar
// that plays: only such notes hold comments among the padding bars.
int32_t jumpPlace(const Chart& c, int32_t i) {
  if (c.bar(i).padding) {
    while (i > 0 && c.bar(i).padding) --i;
    return i;
  }
  const int32_t searchEnd = i < c.codaLimit ? c.codaLimit : c.n;
  for (int32_t k = i;; ++k) {
    if (isClosing(c.bar(k).close) || k + 1 == searchEnd) return k;
    const ChartBar& next = c.bar(k + 1);
    if (next.open == Barline::Double || next.open == Barline::RepeatLeft || next.section() ||
        next.ending) {
      return k;
    }
  }
}

bool anyFine(const Chart& c, const ChartBar& bar) {
  return internal::anyComment(c.cells, bar, [](const std::string& comment) {
    return normComment(comment) == "fine";
  });
}

// The jumps the bars' comments ask for, each bar's first placed where it is taken.
void placeJumps(Chart& c) {
  for (int32_t i = 0; i < c.n; ++i) {
    bool placed = false;
    internal::anyComment(c.cells, c.bar(i), [&](const std::string& comment) {
      auto jump = parseJump(comment);
      if (!jump) return false;
      if (jump->to == JumpTo::Coda) c.alCodaWritten = true;
      if (!placed) {
        c.placeJump(jumpPlace(c, i), *jump);
        placed = true;
      }
      return false;
    });
  }
}

// Asks for every cache line of the cells at once. A chart's cells are seldom in
// cache when it is expanded, and grouping them into bars reads them from both ends,
// which the processor's own prefetching follows only after a few misses.
void prefetch(std::span<const IRealCell> cells) {
  const auto* bytes = reinterpret_cast<const char*>(cells.data());
  const std::size_t size = cells.size_bytes();
  for (std::size_t at = 0; at < size; at += 64) __builtin_prefetch(bytes + at);
}

void prepare(Chart& c, std::span<const IRealCell> cells, TimeSignature fallback, Warnings& w) {
  prefetch(cells);
  c.cells = cells;
  internal::readBars(cells, c.read);
  c.n = static_cast<int32_t>(c.bars.size());
  if (c.n == 0) return;
  resolveRepeatSigns(c);
  c.initialMeter = fallback;
  bool meterFound = false;
  bool emptyAfterClose = false;
  c.fine.assign(static_cast<std::size_t>(c.n), 0);
  for (int32_t i = 0; i < c.n; ++i) {
    const ChartBar& b = c.bar(i);
    if (b.timeSignature && !meterFound) {
      c.initialMeter = *b.timeSignature;
      meterFound = true;
    }
    if (b.segno && c.segnoIndex < 0) c.segnoIndex = i;
    if (b.coda) {
      if (c.firstCoda < 0) c.firstCoda = i;
      c.lastCoda = i;
      ++c.codaCount;
    }
    if (b.comments && anyFine(c, b)) {
      c.fine[static_cast<std::size_t>(i)] = 1;
      c.hasFine = true;
    }
    emptyAfterClose = emptyAfterClose || (i > 0 && !b.padding && b.open &&
                                          isClosing(c.bar(i - 1).close) && b.empty);
  }
  if (c.codaCount < 2) {
    c.firstCoda = -1;
    c.lastCoda = -1;
  }
  if (c.codaCount == 1) w.warn(kSingleCoda);
  c.codaLimit = c.lastCoda >= 0 ? c.lastCoda : c.n;
  for (int32_t i = c.lastCoda; i >= 0 && i < c.n; ++i) {
    c.codaHasEndings = c.codaHasEndings || c.bar(i).ending.has_value();
  }
  placeJumps(c);
  if (emptyAfterClose) w.warn(kEmptyBarAfterClose);
  if (internal::isIntroMark(c.bar(0).sectionMark)) {
    for (int32_t i = 1; i < c.n; ++i) {
      if (c.bar(i).section() && !internal::isIntroMark(c.bar(i).sectionMark)) {
        c.introEnd = i;
        break;
      }
    }
  }
  c.laterMaxEnding.assign(static_cast<std::size_t>(c.n) + 1, 0);
  for (int32_t i = c.n - 1; i >= 0; --i) {
    const auto u = static_cast<std::size_t>(i);
    c.laterMaxEnding[u] = std::max(c.laterMaxEnding[u + 1], c.bar(i).ending.value_or(INT32_MIN));
  }
}

// One played bar as the walk finds it; its events are built once the walk is over,
// so that the timeline is allocated once at its final size.
struct Visit {
  int32_t bar;
  int32_t chorus;
  TimeSignature meter;
};

// One chorus of the walk; returns false when the bar cap has stopped everything.
class ChorusWalk {
 public:
  ChorusWalk(const Chart& chart, int32_t chorus, bool last, std::pmr::vector<Visit>& out,
             Warnings& w)
      : c_(chart), chorus_(chorus), out_(out), w_(w), usedJumps_(out.get_allocator()) {
    meter_ = c_.initialMeter;
    codaArmed_ = last && !c_.alCodaWritten;
    cur_ = chorus == 0 ? 0 : c_.introEnd;
    implicitStart_ = cur_;
    limit_ = c_.codaLimit;
  }

  bool run() {
    if (cur_ >= c_.codaLimit) return true;
    enterWalk();
    while (true) {
      switch (step()) {
        case Next::STEP: continue;
        case Next::END_CHORUS: return true;
        case Next::STOP_ALL: return false;
        case Next::NO_JUMP: continue;  // not returned by step
      }
    }
  }

 private:
  // What the walk does after a step. NO_JUMP only comes from takeJump: no jump is
  // taken at the bar, whose own handling goes on.
  enum class Next { STEP, END_CHORUS, STOP_ALL, NO_JUMP };

  void enterWalk() {
    codaExitArmed_ = codaArmed_ && c_.codaCount >= 2;
    inRepeat_ = false;
    pass_ = 1;
  }

  void toCoda() {
    repeatStart_ = -1;
    // Numbered endings in the coda follow the passes of its repeat, as they do where
    // the walk first meets a repeat: a coda with endings plays its repeats even after
    // a jump.
    if (c_.codaHasEndings) repeatsActive_ = true;
    limit_ = c_.n;
    cur_ = c_.lastCoda;
    implicitStart_ = cur_;
    enterWalk();
  }

  void openRepeat(int32_t start) {
    repeatStart_ = start;
    repeatEnd_ = -1;
    pass_ = 1;
    inRepeat_ = true;
  }

  void closeRepeat() {
    inRepeat_ = false;
    pass_ = 1;
    repeatsActive_ = true;
    implicitStart_ = cur_ + 1;
  }

  // The walk has gone back from the repeat's closing bar, or skipped an ending past
  // it, and now stands beyond it: it plays one of the repeat's later endings.
  bool pastRepeatEnd() const { return inRepeat_ && repeatEnd_ >= 0 && cur_ > repeatEnd_; }

  // The repeat count of the repeat that closes at this bar, read once for each
  // repeat rather than on every pass.
  int32_t passes() {
    if (counted_.first != repeatStart_ || counted_.second != cur_) {
      counted_ = {repeatStart_, cur_};
      count_ = c_.repeatCount(repeatStart_, cur_);
    }
    return count_;
  }

  // Whether the bar closes a repeat that plays again: a jump or the way to the coda
  // written in it waits for the repeat's last pass.
  bool repeatGoesBack(const ChartBar& bar) {
    return inRepeat_ && repeatsActive_ && bar.close == Barline::RepeatRight && pass_ < passes();
  }

  Next advanceCheck() const {
    return cur_ < 0 || cur_ >= limit_ ? Next::END_CHORUS : Next::STEP;
  }

  // The wanted ending does not match this bar: the next bar with another ending
  // number, or -1 to play this one after all.
  int32_t skipEnding(const ChartBar& bar) const {
    for (int32_t k = cur_ + 1; k < c_.n; ++k) {
      const auto& e = c_.bar(k).ending;
      if (e && *e != *bar.ending) return k < limit_ ? k : -1;
    }
    return -1;
  }

  void findVoltaEnd() {
    for (int32_t k = cur_; k < c_.n; ++k) {
      if (isClosing(c_.bar(k).close)) {
        voltaEnd_ = k;
        return;
      }
      if (k > cur_ && c_.bar(k).ending) {
        voltaEnd_ = k - 1;
        return;
      }
    }
    voltaEnd_ = c_.n - 1;
  }

  // Plays the bar it stands at; false when that reaches the bar cap.
  bool visit() {
    out_.push_back(Visit{cur_, chorus_, meter_});
    if (out_.size() < kBarCap) return true;
    w_.warn("Bar cap of " + std::to_string(kBarCap) +
            " reached — expansion stopped (possible unterminated repeat).");
    return false;
  }

  Next step() {
    if (++steps_ == kStepLimit) {
      w_.warn("Form expansion exceeded its step limit at chart bar " + std::to_string(cur_) +
              " — stopped.");
      return Next::END_CHORUS;
    }
    const ChartBar& bar = c_.bar(cur_);
    if (bar.padding) {
      ++cur_;
      return advanceCheck();
    }
    if (bar.ending) {
      const int32_t wanted = forcedEnding_.value_or(
          repeatsActive_ ? pass_ : c_.laterMaxEnding[static_cast<std::size_t>(cur_)]);
      if (*bar.ending != wanted) {
        if (int32_t k = skipEnding(bar); k >= 0) {
          // Skipping to a later ending passes the repeat's closing bar as well.
          if (inRepeat_) repeatEnd_ = std::max(repeatEnd_, k - 1);
          cur_ = k;
          return Next::STEP;
        }
      }
    }
    if (forcedEnding_ && bar.ending == forcedEnding_ && voltaEnd_ < 0) findVoltaEnd();
    if (bar.open == Barline::RepeatLeft && cur_ != repeatStart_) {
      // A repeat whose last ending is playing is over: the new one follows it.
      if (inRepeat_ && !pastRepeatEnd()) w_.warn(kNestedRepeat);
      openRepeat(cur_);
    }
    // A closing repeat with no opening one repeats from the start of the chorus, or
    // from the bar after the last repeat that closed, as musicians read it.
    if (bar.close == Barline::RepeatRight && !inRepeat_) openRepeat(implicitStart_);
    if (bar.timeSignature) meter_ = *bar.timeSignature;

    if (!visit()) return Next::STOP_ALL;
    if (fineArmed_ && c_.isFine(cur_)) return Next::END_CHORUS;
    // The coda the chart's last chorus goes to without an "al Coda" is taken once the
    // repeat closing at its first sign has played all its passes.
    if (cur_ == c_.firstCoda && codaExitArmed_ && (c_.alCodaWritten || !repeatGoesBack(bar))) {
      codaArmed_ = false;
      toCoda();
      return Next::STEP;
    }
    if (const Next next = takeJump(bar); next != Next::NO_JUMP) return next;
    if (cur_ == voltaEnd_) {
      forcedEnding_.reset();
      if (c_.codaCount < 2) return Next::END_CHORUS;
      voltaEnd_ = -1;
      toCoda();
      return Next::STEP;
    }
    if (bar.close == Barline::RepeatRight) {
      if (repeatsActive_ && pass_ < passes()) {
        ++pass_;
        repeatEnd_ = cur_;
        cur_ = repeatStart_;
      } else {
        closeRepeat();
        ++cur_;
      }
    } else {
      // The last ending ends at its section's closing barline, and the repeat with it.
      if (pastRepeatEnd() && isClosing(bar.close)) closeRepeat();
      ++cur_;
    }
    return advanceCheck();
  }

  // The jump placed at this bar, when it is taken now: what the walk does next.
  // A plain enum comes back in a register; an optional one comes back through
  // memory, its flag byte stored and read back within a wider word, which stalls.
  Next takeJump(const ChartBar& bar) {
    if (repeatGoesBack(bar)) return Next::NO_JUMP;
    const Jump* placed = c_.jumpAt(cur_);
    if (!placed || std::find(usedJumps_.begin(), usedJumps_.end(), cur_) != usedJumps_.end()) {
      return Next::NO_JUMP;
    }
    usedJumps_.push_back(cur_);
    const Jump& j = *placed;
    if (j.ds && c_.segnoIndex < 0) {
      w_.warn(quoted(j) + " found but no segno (S) in the chart — played straight through.");
      return Next::NO_JUMP;
    }
    const int32_t target = j.ds ? c_.segnoIndex : 0;
    switch (j.to) {
      case JumpTo::Plain:
        break;
      case JumpTo::Cue:
        w_.warn(quoted(j) + " is taken at the performer's cue — expanded as a plain " +
                (j.ds ? "D.S." : "D.C."));
        break;
      case JumpTo::Coda:
        if (c_.codaCount >= 2) {
          codaArmed_ = true;
        } else {
          w_.warn(quoted(j) +
                  " found but the chart has no coda pair (two Q marks) — played straight through.");
        }
        break;
      case JumpTo::Fine:
        if (c_.hasFine) {
          fineArmed_ = true;
        } else {
          w_.warn(quoted(j) + " found but the chart has no Fine mark — played to the end instead.");
        }
        break;
      case JumpTo::Ending:
        forcedEnding_ = j.ending;
        voltaEnd_ = -1;
        break;
    }
    repeatStart_ = -1;
    limit_ = c_.codaLimit;
    if (target >= c_.codaLimit) return Next::END_CHORUS;
    cur_ = target;
    implicitStart_ = target;
    repeatsActive_ = false;
    enterWalk();
    return Next::STEP;
  }

  const Chart& c_;
  const int32_t chorus_;
  std::pmr::vector<Visit>& out_;
  Warnings& w_;

  std::pair<int32_t, int32_t> counted_{-1, -1};  // the repeat whose count is count_
  int32_t count_ = 2;
  std::optional<int32_t> forcedEnding_;
  std::pmr::vector<int32_t> usedJumps_;  // the bars whose jump has been taken
  TimeSignature meter_{4, 4};
  bool codaArmed_ = false;
  int32_t cur_ = 0;
  int32_t steps_ = 0;
  bool fineArmed_ = false;
  bool repeatsActive_ = true;
  int32_t voltaEnd_ = -1;
  int32_t repeatStart_ = -1;
  int32_t repeatEnd_ = -1;     // the walk has been past this bar of the repeat
  int32_t implicitStart_ = 0;  // where a closing repeat with no opening one goes back to
  int32_t limit_ = 0;
  bool codaExitArmed_ = false;
  bool inRepeat_ = false;
  int32_t pass_ = 1;
};

// The kept name of a bar's section, if any.
const std::optional<std::string>* sectionOf(const ChartBar& bar, internal::TimelineBuilder& out) {
  if (!bar.section()) return nullptr;
  const std::string_view mark = bar.sectionMark;
  if (internal::isIntroMark(mark)) return internal::usualSection("in");
  if (mark.size() == 2 && mark[1] >= 'A' && mark[1] <= 'Z') return internal::usualSection(mark.substr(1));
  if (mark.size() == 2 && mark[1] >= 'a' && mark[1] <= 'z') {
    const char upper = static_cast<char>(mark[1] - 'a' + 'A');
    return internal::usualSection(std::string_view(&upper, 1));
  }
  return out.section(internal::sectionName(mark));
}

// The events a bar was last played with. Played again in the same meter, after the
// same chord (or after any, when its first onset is a chord or a no-chord mark, so
// that its events do not depend on what sounded before it), it has the same events,
// and shares them.
struct Replay {
  bool played = false;
  TimeSignature meter{4, 4};
  internal::HeldChord before;
  uint32_t first = 0;
  uint32_t count = 0;
  internal::HeldChord after;
};

// The timeline of the walk's visits with their events; the chord held over from
// bar to bar starts afresh with each chorus.
PlaybackTimeline playedBars(const Chart& c, const std::pmr::vector<Visit>& visits,
                            int32_t choruses, std::vector<std::string> warnings,
                            std::pmr::memory_resource* arena) {
  std::pmr::vector<Replay> replays(static_cast<std::size_t>(c.n), arena);  // by played bar
  std::size_t events = 0;  // at the most: bars played alike share theirs
  for (const Visit& v : visits) {
    events += static_cast<std::size_t>(
        std::max(c.bar(c.sourceIndex[static_cast<std::size_t>(v.bar)]).onsets, 1));
  }
  internal::TimelineBuilder builder(nullptr, arena);
  builder.reserve(visits.size(), events);
  internal::holdBarTokens(c.cells, c.read, builder);
  std::pmr::vector<double> starts(static_cast<std::size_t>(c.read.mostOnsets), arena);
  const internal::EventSource source{c.cells, c.read, builder, starts.data()};
  internal::HeldChord held;
  double runningBeat = 0.0;
  int32_t chorus = 0;
  for (const Visit& v : visits) {
    if (v.chorus != chorus) {
      held = internal::HeldChord{};
      chorus = v.chorus;
    }
    const ChartBar& bar = c.bar(v.bar);
    const auto at = static_cast<std::size_t>(v.bar);
    const internal::BarFields fields{v.bar,       bar.first,   v.chorus,
                                     v.meter,     runningBeat, v.meter.beats,
                                     sectionOf(bar, builder),  bar.ending,
                                     bar.endMark, bar.fermata};
    runningBeat += v.meter.beats;
    Replay& replay = replays[at];
    // Whether a bar starts afresh is asked only of the bars played again.
    if (replay.played && replay.meter == v.meter &&
        (replay.before == held || c.bar(c.sourceIndex[at]).afresh)) {
      builder.addBar(fields, replay.first, replay.count);
      held = replay.after;
      continue;
    }
    const internal::HeldChord before = held;
    const uint32_t first = builder.eventCount();
    const int32_t sourceIndex = c.sourceIndex[at];
    internal::barEvents(source, c.bar(sourceIndex), sourceIndex, v.bar, c.cellsOf(v.bar), v.meter,
                        held);
    builder.addBar(fields);
    replay = Replay{true, v.meter, before, first, builder.eventCount() - first, held};
  }
  return builder.finish(runningBeat, choruses, std::move(warnings));
}

}  // namespace

PlaybackTimeline expandForm(const std::vector<IRealCell>& cells, int32_t choruses,
                            TimeSignature fallbackMeter) {
  // The working lists of a chart of a few hundred cells fit on the stack.
  internal::StackArena stack;
  std::pmr::memory_resource* const arena = stack.get();
  const int32_t count = std::max(choruses, 1);
  Warnings warnings;
  Chart chart(arena);
  prepare(chart, cells, fallbackMeter, warnings);
  if (chart.n == 0) return PlaybackTimeline{{}, 0.0, count, warnings.take(), nullptr};
  std::pmr::vector<Visit> visits(arena);
  visits.reserve(std::min(static_cast<std::size_t>(chart.n) * static_cast<std::size_t>(count),
                          kBarCap));
  for (int32_t c = 0; c < count; ++c) {
    ChorusWalk walk(chart, c, c == count - 1, visits, warnings);
    if (!walk.run()) break;
  }
  return playedBars(chart, visits, count, warnings.take(), arena);
}

}  // namespace pindrake::core
