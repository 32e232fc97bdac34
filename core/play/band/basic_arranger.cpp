#include "core/play/band/basic_arranger.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>

#include "core/chart/music.h"
#include "core/play/band/ending.h"
#include "core/play/band/internal/bar_runs.h"
#include "core/play/internal/note_order.h"
#include "core/play/internal/pitch_math.h"
#include "core/play/timed_timeline.h"
#include "core/play/band/walking_bass.h"

namespace pindrake::core::play::band {
namespace {

using Events = std::span<const TimedEvent>;

constexpr int32_t kDownbeatClick = 76;  // high wood block
constexpr int32_t kBeatClick = 37;      // side stick

// The event sounding at pulse `t`: the latest start at most `t` (the first of equal
// starts); none when nothing starts that early.
const TimedEvent* soundingAt(Events events, double t) {
  const TimedEvent* found = nullptr;
  for (const TimedEvent& e : events) {
    if (e.startSec <= t + 0.000000001 && (found == nullptr || e.startSec > found->startSec)) {
      found = &e;
    }
  }
  return found;
}

bool playsChord(const TimelineEvent& e) { return soundingChord(e) != nullptr; }

// A bar with events, every one of them a no-chord mark.
bool isSilentBar(const TimelineBar& bar) {
  const auto events = bar.events();
  return !events.empty() && std::all_of(events.begin(), events.end(),
                                        [](const TimelineEvent& e) { return e.noChord(); });
}

// Block voicings of the chords of one take, each voiced once.
class BlockVoicings {
 public:
  explicit BlockVoicings(const Transposition& transposition) : transposition_(transposition) {}

  const std::optional<Voicing>& of(const Chord& chord) {
    auto [it, added] = known_.try_emplace(chord);
    if (added) it->second = voice(chord, transposition_);
    return it->second;
  }

 private:
  Transposition transposition_;
  std::unordered_map<Chord, std::optional<Voicing>> known_;
};

// The chord sounding at `t` with its event and block voicing; none for no chord.
std::optional<std::pair<const TimedEvent*, const Voicing*>> voicingAt(Events events, double t,
                                                                       BlockVoicings& voicings) {
  const TimedEvent* e = soundingAt(events, t);
  if (e == nullptr || !playsChord(e->event)) return std::nullopt;
  const std::optional<Voicing>& v = voicings.of(*e->event.chord());
  if (!v) return std::nullopt;
  return std::pair(e, &*v);
}

struct BarFrame {
  std::size_t index;
  BlockVoicings& voicings;
  const PlaybackTimeline& timeline;
  Events events;  // the bar's own events
  double start;
  double length;
};

// The bass notes of the bar's strike clicks; after a silent bar the first one plays
// the root of the bar's first chord, whatever slash bass the voicing chose.
std::vector<Note> bassNotes(const BarFrame& bar, int32_t clicks, double spacing,
                            const ArrangeSetup& setup) {
  std::vector<Note> out;
  const int32_t strikes = clicks >= 4 ? 2 : 1;  // on the first and the third click
  for (int32_t j = 0; j < strikes; ++j) {
    const double t = bar.start + 2 * j * spacing;
    if (auto v = voicingAt(bar.events, t, bar.voicings)) {
      out.push_back(Note{Part::BASS, t, 0.9 * spacing, v->second->bass, 102});
    }
  }
  const std::vector<TimelineBar>& bars = bar.timeline.bars;
  const TimelineBar& self = bars[bar.index];
  if (bar.index == 0 || !isSilentBar(bars[bar.index - 1]) || isSilentBar(self) || out.empty()) {
    return out;
  }
  const auto events = self.events();
  const auto first = std::find_if(events.begin(), events.end(), playsChord);
  if (first == events.end()) return out;
  const std::optional<int32_t> pc = pitchClass(setup.transposition.chord(*first->chord()).root);
  if (!pc) return out;
  const int32_t f = BASS_RANGE.first;
  out.front().pitch = std::min(f + play::internal::mod12(*pc - f), BASS_RANGE.last);
  return out;
}

// Where the bar's chords start: every chord event written in it, and the bar start
// when a chord sounds there.
std::vector<double> onsets(const BarFrame& bar) {
  std::vector<double> out;
  for (const TimedEvent& e : bar.events) {
    if (!e.event.carried() && playsChord(e.event)) out.push_back(e.startSec);
  }
  const TimedEvent* atStart = soundingAt(bar.events, bar.start);
  if (atStart != nullptr && playsChord(atStart->event)) out.push_back(bar.start);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end(),
                        [](double a, double b) { return std::fabs(a - b) < 0.000001; }),
            out.end());
  return out;
}

// Appends the bar's notes in the take order: all of them lie inside the bar.
void playBar(const BarFrame& bar, const ArrangeSetup& setup, std::vector<Note>& notes) {
  const std::size_t from = notes.size();
  const TimeSignature meter = bar.timeline.bars[bar.index].timeSignature();
  const int32_t group = isCompound(meter) ? 3 : 1;
  const int32_t clicks = meter.beats / group;
  if (clicks < 1) return;
  const double spacing = bar.length / clicks;
  for (int32_t k = 0; k < clicks; ++k) {
    notes.push_back(Note{Part::DRUMS, bar.start + k * spacing, std::min(0.9 * spacing, 0.2),
                         k == 0 ? kDownbeatClick : kBeatClick, k == 0 ? 120 : 70});
  }
  const std::vector<Note> bass = bassNotes(bar, clicks, spacing, setup);
  notes.insert(notes.end(), bass.begin(), bass.end());
  for (double t : onsets(bar)) {
    const auto v = voicingAt(bar.events, t, bar.voicings);
    if (!v) continue;
    const TimedEvent& e = *v->first;
    const double end = std::min(e.startSec + e.durationSec, bar.start + bar.length);
    for (int32_t key : v->second->upper) {
      notes.push_back(Note{Part::PIANO, t, std::max(end - t, 0.1), key, 70});
    }
  }
  play::internal::sortNotesFrom(notes, from);
}

}  // namespace

Take BasicArranger::arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) {
  const TimedTimeline timed = toPulses(timeline);
  BlockVoicings voicings(setup.transposition);
  std::vector<Note> notes;
  notes.reserve(timed.bars.size() * 12 + 8);
  const auto byBar = internal::eventsByBar(timed);
  for (std::size_t i = 0; i < timeline.bars.size() && i < timed.bars.size(); ++i) {
    const BarFrame bar{i, voicings, timeline, byBar[i], timed.bars[i].first, timed.bars[i].second};
    playBar(bar, setup, notes);
  }
  double total = timed.totalSec;
  if (playEnding_ && !timed.bars.empty()) {
    const Ending ending = endingNotes(parseEndingKey(setup.key, setup.transposition.semitones),
                                      total, timed.bars.back().second, setup.tempo, BASS_RANGE, 89,
                                      108);
    const std::size_t from = notes.size();
    notes.insert(notes.end(), ending.notes.begin(), ending.notes.end());
    play::internal::sortNotesFrom(notes, from);
    total += ending.length;
  }
  // Bars sort their own notes; a bar whose events ran past its end needs the full sort.
  if (!std::is_sorted(notes.begin(), notes.end(), play::internal::noteBefore)) sortNotes(notes);
  return Take{std::move(notes), total, setup.tempo, setup.timeSignature, setup.style,
              setup.title, setup.seed};
}

}  // namespace pindrake::core::play::band
