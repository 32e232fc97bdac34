// Form expansion: walks the chart's bars chorus after chorus through repeats,
// numbered endings, jumps, segno, coda, Fine and an intro.
#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/chart/bar_events.h"
#include "core/chart/bar_grouping.h"
#include "core/chart/internal/bar_cells.h"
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

bool anyFine(const SourceBar& bar) {
  for (const std::string& c : bar.comments) {
    if (normComment(c) == "fine") return true;
  }
  return false;
}

// What the walk needs to know of the chart, worked out once per call.
struct Chart {
  const std::vector<IRealCell>* cells = nullptr;
  std::vector<internal::CellFacts> facts;  // of every cell
  std::vector<SourceBar> bars;             // without cells and cell indices
  std::vector<internal::CellSpan> spans;   // the cells of each bar
  std::vector<int32_t> cellNumbers;        // 0, 1, 2, ...: a bar's cell indices are a slice
  int32_t n = 0;
  std::vector<int32_t> sourceIndex;
  TimeSignature initialMeter{4, 4};
  int32_t segnoIndex = -1;
  int32_t codaCount = 0;
  int32_t firstCoda = -1;
  int32_t lastCoda = -1;
  std::vector<bool> fine;  // per bar: a comment reads "fine"
  bool hasFine = false;
  int32_t codaLimit = 0;
  bool alCodaWritten = false;
  std::vector<std::optional<Jump>> jumpAt;
  int32_t introEnd = 0;
  std::vector<int32_t> laterMaxEnding;  // largest ending of bar i and all after it

  const SourceBar& bar(int32_t i) const { return bars[static_cast<std::size_t>(i)]; }
  const internal::CellSpan& span(int32_t i) const { return spans[static_cast<std::size_t>(i)]; }
  std::span<const IRealCell> cellsOf(int32_t i) const { return internal::cellsOf(*cells, span(i)); }
  std::span<const internal::CellFacts> factsOf(int32_t i) const {
    return internal::factsOf(facts, span(i));
  }
  std::span<const int32_t> cellIndicesOf(int32_t i) const {
    return std::span<const int32_t>(cellNumbers)
        .subspan(static_cast<std::size_t>(span(i).first), static_cast<std::size_t>(span(i).count));
  }
};

bool hasChordToken(std::span<const internal::CellFacts> facts) {
  return std::any_of(facts.begin(), facts.end(), [](const internal::CellFacts& f) { return f.chord; });
}

void resolveRepeatSigns(Chart& c) {
  c.sourceIndex.resize(static_cast<std::size_t>(c.n));
  for (int32_t j = 0; j < c.n; ++j) c.sourceIndex[static_cast<std::size_t>(j)] = j;
  for (int32_t j = 0; j < c.n; ++j) {
    const auto facts = c.factsOf(j);
    auto withChord =
        std::find_if(facts.begin(), facts.end(), [](const internal::CellFacts& f) { return f.chord; });
    if (withChord == facts.end()) continue;
    const IRealCell* first = &c.cellsOf(j)[static_cast<std::size_t>(withChord - facts.begin())];
    auto& si = c.sourceIndex;
    const auto uj = static_cast<std::size_t>(j);
    if (*first->chord() == "x" && j >= 1) {
      si[uj] = si[uj - 1];
    } else if (*first->chord() == "r" && j >= 2) {
      si[uj] = si[uj - 2];
      // The second bar of the pair is repeated only where nothing is written in it.
      if (j + 1 < c.n && !hasChordToken(c.factsOf(j + 1))) si[uj + 1] = si[uj - 1];
    }
  }
}

// Where a jump written in bar i is taken: the last bar of its section.
int32_t jumpPlace(const Chart& c, int32_t i) {
  const int32_t searchEnd = i < c.codaLimit ? c.codaLimit : c.n;
  for (int32_t k = i;; ++k) {
    if (isClosing(c.bar(k).close) || k + 1 == searchEnd) return k;
    const SourceBar& next = c.bar(k + 1);
    if (next.open == Barline::Double || next.open == Barline::RepeatLeft || next.section ||
        next.ending) {
      return k;
    }
  }
}

Chart prepare(const std::vector<IRealCell>& cells, TimeSignature fallback, Warnings& w) {
  Chart c;
  c.cells = &cells;
  c.facts = internal::cellFacts(cells);
  c.bars = internal::groupBars(cells, c.facts, c.spans);
  c.n = static_cast<int32_t>(c.bars.size());
  if (c.n == 0) return c;
  c.cellNumbers.resize(cells.size());
  std::iota(c.cellNumbers.begin(), c.cellNumbers.end(), 0);
  resolveRepeatSigns(c);
  c.initialMeter = fallback;
  for (const SourceBar& b : c.bars) {
    if (b.timeSignature) {
      c.initialMeter = *b.timeSignature;
      break;
    }
  }
  std::vector<int32_t> codaBars;
  for (int32_t i = 0; i < c.n; ++i) {
    if (c.bar(i).segno && c.segnoIndex < 0) c.segnoIndex = i;
    if (c.bar(i).coda) codaBars.push_back(i);
  }
  c.codaCount = static_cast<int32_t>(codaBars.size());
  if (c.codaCount >= 2) {
    c.firstCoda = codaBars.front();
    c.lastCoda = codaBars.back();
  } else if (c.codaCount == 1) {
    w.warn(kSingleCoda);
  }
  c.fine.resize(static_cast<std::size_t>(c.n));
  for (int32_t i = 0; i < c.n; ++i) {
    c.fine[static_cast<std::size_t>(i)] = anyFine(c.bar(i));
    c.hasFine = c.hasFine || c.fine[static_cast<std::size_t>(i)];
  }
  c.codaLimit = c.lastCoda >= 0 ? c.lastCoda : c.n;

  c.jumpAt.resize(static_cast<std::size_t>(c.n));
  for (int32_t i = 0; i < c.n; ++i) {
    bool placed = false;
    for (const std::string& comment : c.bar(i).comments) {
      auto jump = parseJump(comment);
      if (!jump) continue;
      if (jump->to == JumpTo::Coda) c.alCodaWritten = true;
      if (!placed) {
        c.jumpAt[static_cast<std::size_t>(jumpPlace(c, i))] = *jump;
        placed = true;
      }
    }
  }
  for (int32_t i = 1; i < c.n; ++i) {
    const SourceBar& b = c.bar(i);
    if (!b.padding && b.open && isClosing(c.bar(i - 1).close) && internal::allEmpty(c.factsOf(i))) {
      w.warn(kEmptyBarAfterClose);
    }
  }
  if (c.bar(0).section == "in") {
    for (int32_t i = 1; i < c.n; ++i) {
      if (c.bar(i).section && *c.bar(i).section != "in") {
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
  return c;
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
  ChorusWalk(const Chart& chart, int32_t chorus, bool last, std::vector<Visit>& out, Warnings& w)
      : c_(chart), chorus_(chorus), out_(out), w_(w) {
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
      }
    }
  }

 private:
  enum class Next { STEP, END_CHORUS, STOP_ALL };

  void enterWalk() {
    codaExitArmed_ = codaArmed_ && c_.codaCount >= 2;
    inRepeat_ = false;
    pass_ = 1;
  }

  void toCoda() {
    repeatStart_ = -1;
    inCoda_ = true;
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
      count_ = repeatCount(c_.bars, repeatStart_, cur_);
    }
    return count_;
  }

  Next advanceCheck() const {
    return cur_ < 0 || cur_ >= limit_ ? Next::END_CHORUS : Next::STEP;
  }

  // The wanted ending does not match this bar: the next bar with another ending
  // number, or -1 to play this one after all.
  int32_t skipEnding(const SourceBar& bar) const {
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

  Next step() {
    if (++steps_ == kStepLimit) {
      w_.warn("Form expansion exceeded its step limit at chart bar " + std::to_string(cur_) +
              " — stopped.");
      return Next::END_CHORUS;
    }
    const SourceBar& bar = c_.bar(cur_);
    if (bar.padding) {
      ++cur_;
      return advanceCheck();
    }
    if (bar.ending && !inCoda_) {
      int32_t wanted = forcedEnding_ ? *forcedEnding_
                       : repeatsActive_ ? pass_
                                        : c_.laterMaxEnding[static_cast<std::size_t>(cur_)];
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

    out_.push_back(Visit{cur_, chorus_, meter_});
    if (out_.size() == kBarCap) {
      w_.warn("Bar cap of " + std::to_string(kBarCap) +
              " reached — expansion stopped (possible unterminated repeat).");
      return Next::STOP_ALL;
    }
    if (fineArmed_ && c_.fine[static_cast<std::size_t>(cur_)]) return Next::END_CHORUS;
    if (cur_ == c_.firstCoda && codaExitArmed_) {
      codaArmed_ = false;
      toCoda();
      return Next::STEP;
    }
    if (auto next = takeJump(bar)) return *next;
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
  std::optional<Next> takeJump(const SourceBar& bar) {
    if (inRepeat_ && repeatsActive_ && bar.close == Barline::RepeatRight &&
        pass_ < passes()) {
      return std::nullopt;
    }
    const auto& placed = c_.jumpAt[static_cast<std::size_t>(cur_)];
    if (!placed || usedJumps_.count(cur_)) return std::nullopt;
    usedJumps_.insert(cur_);
    const Jump& j = *placed;
    if (j.ds && c_.segnoIndex < 0) {
      w_.warn(quoted(j) + " found but no segno (S) in the chart — played straight through.");
      return std::nullopt;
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
  std::vector<Visit>& out_;
  Warnings& w_;

  std::pair<int32_t, int32_t> counted_{-1, -1};  // the repeat whose count is count_
  int32_t count_ = 2;
  std::optional<int32_t> forcedEnding_;
  std::unordered_set<int32_t> usedJumps_;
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
  bool inCoda_ = false;
  int32_t limit_ = 0;
  bool codaExitArmed_ = false;
  bool inRepeat_ = false;
  int32_t pass_ = 1;
};

// The timeline of the walk's visits with their events; the chord held over from
// bar to bar starts afresh with each chorus.
PlaybackTimeline playedBars(const Chart& c, const std::vector<Visit>& visits, int32_t choruses,
                            std::vector<std::string> warnings) {
  internal::TimelineBuilder builder;
  std::size_t events = 0;
  for (const Visit& v : visits) {
    const auto facts = c.factsOf(c.sourceIndex[static_cast<std::size_t>(v.bar)]);
    const auto onsets = std::count_if(facts.begin(), facts.end(), [](const internal::CellFacts& f) {
      return f.onset != internal::Onset::None;
    });
    events += static_cast<std::size_t>(std::max<std::ptrdiff_t>(onsets, 1));
  }
  builder.reserve(visits.size(), events);
  internal::CellChords chords(*c.cells, c.facts, builder);
  internal::HeldChord held;
  internal::BarEventBuffers buffers;
  double runningBeat = 0.0;
  int32_t chorus = 0;
  for (const Visit& v : visits) {
    if (v.chorus != chorus) {
      held = internal::HeldChord{};
      chorus = v.chorus;
    }
    const SourceBar& bar = c.bar(v.bar);
    const int32_t sourceIndex = c.sourceIndex[static_cast<std::size_t>(v.bar)];
    internal::barEvents(chords, c.span(sourceIndex).first, c.factsOf(sourceIndex), sourceIndex,
                        v.bar, c.cellIndicesOf(v.bar), v.meter, held, buffers);
    builder.addBar(TimelineBar{v.bar, c.span(v.bar).first, v.chorus, v.meter, runningBeat,
                               v.meter.beats, {}, bar.section, bar.ending, bar.endMark,
                               bar.fermata});
    runningBeat += v.meter.beats;
  }
  return builder.finish(runningBeat, choruses, std::move(warnings));
}

}  // namespace

PlaybackTimeline expandForm(const std::vector<IRealCell>& cells, int32_t choruses,
                            TimeSignature fallbackMeter) {
  const int32_t count = std::max(choruses, 1);
  Warnings warnings;
  const Chart chart = prepare(cells, fallbackMeter, warnings);
  if (chart.n == 0) return PlaybackTimeline{{}, 0.0, count, warnings.take(), nullptr};
  std::vector<Visit> visits;
  visits.reserve(std::min(static_cast<std::size_t>(chart.n) * static_cast<std::size_t>(count),
                          kBarCap));
  for (int32_t c = 0; c < count; ++c) {
    ChorusWalk walk(chart, c, c == count - 1, visits, warnings);
    if (!walk.run()) break;
  }
  return playedBars(chart, visits, count, warnings.take());
}

}  // namespace pindrake::core
