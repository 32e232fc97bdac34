#include "core/play/pattern/pattern_arranger.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/chart/music.h"
#include "core/play/band/ending.h"
#include "core/play/band/walking_bass.h"
#include "core/play/internal/note_order.h"
#include "core/play/internal/pitch_math.h"
#include "core/play/pattern/bar_context.h"
#include "core/play/pattern/chain.h"
#include "core/play/pattern/pattern_runtime.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::pattern {
namespace {

constexpr double kNoChordDrumGain = 0.45;

// The pulses per notated beat of a bar lasting `pulses`: 0 for a bar without beats.
double pulsesPerBeatOf(double pulses, int32_t lengthBeats) {
  return lengthBeats > 0 ? pulses / lengthBeats : 0.0;
}

// The bass's re-entry after a no-chord bar: the root of the bar's first chord, in
// the bass window. None when the bar has no chord or its root is no note name.
std::optional<int32_t> reentryPitch(const TimelineBar& bar, const ArrangeSetup& setup,
                                    IntRange window) {
  const auto events = bar.events();
  const auto first = std::find_if(events.begin(), events.end(),
                                  [](const TimelineEvent& e) { return soundingChord(e); });
  if (first == events.end()) return std::nullopt;
  const std::optional<int32_t> pc = pitchClass(setup.transposition.chord(*first->chord()).root);
  if (!pc) return std::nullopt;
  const int32_t lo = window.first;
  const int32_t hi = window.last;
  int64_t p = lo + play::internal::mod12(int64_t{*pc} - lo);
  while (p < lo) p += 12;
  while (p > hi) p -= 12;
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(p, lo), hi));
}

// The earliest BASS event (the first of equal starts), or -1.
int32_t firstBassEvent(const std::vector<RawEvent>& events) {
  int32_t found = -1;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].part != Part::BASS) continue;
    if (found < 0 || events[i].startBeat < events[static_cast<std::size_t>(found)].startBeat) {
      found = static_cast<int32_t>(i);
    }
  }
  return found;
}

// The beats of `meter` in one pulse, as a fraction: three eighths in the compound
// meters, else unit / 4 (one quarter, half a half note).
std::pair<double, double> pulseBeats(TimeSignature meter) {
  if (isCompound(meter)) return {3.0, 1.0};
  return {static_cast<double>(meter.unit), 4.0};
}

// How a bar of meter `bar` is measured in beats of `played`: through the pulses both
// share, so that the bar keeps its length in the take.
BeatScale scaleBetween(TimeSignature bar, TimeSignature played) {
  const auto [barNum, barDen] = pulseBeats(bar);
  const auto [playedNum, playedDen] = pulseBeats(played);
  return BeatScale{playedNum * barDen, playedDen * barNum};
}

// The stretches of a bar `length` beats long played from `window`, a bar of the
// pattern: the window cut to the bar, or repeated from its start until the bar ends.
void stretchesOf(const Window& window, double length, std::vector<Stretch>& out) {
  const double patternBar = window.end - window.start;
  if (!(patternBar > 0)) return;
  for (double at = 0.0; at < length - 1e-9; at += patternBar) {
    const double part = std::min(patternBar, length - at);
    out.push_back(Stretch{Window{window.start, window.start + part}, at});
  }
}

// Room for the bars left when the notes would outgrow the list, judged by this bar's
// count, so that the take's list is seldom copied as it grows.
void reserveFor(std::vector<Note>& notes, std::size_t barEvents, int32_t barsLeft) {
  if (notes.size() + barEvents <= notes.capacity()) return;
  notes.reserve(notes.size() + barEvents * static_cast<std::size_t>(barsLeft) * 5 / 4 + 64);
}

Note noteOf(const RawEvent& e, double barStart, double perBeat) {
  return Note{e.part, barStart + perBeat * e.startBeat, perBeat * e.durationBeats,
              std::clamp(e.pitch, 0, 127), midiVelocity(e.velocity)};
}

// The ending after the last bar, at `total`: the last bar's pattern's own ending
// (its hits as they are, its first bass and harmony velocities for the closing chord)
// or, without one, the standard ending with its crash.
band::Ending endingOf(const PatternRuntime& runtime, const std::vector<std::pair<double, double>>& bars,
                double total) {
  const ArrangeSetup& setup = runtime.setup();
  const TimelineBar& lastBar = runtime.bars().back();
  const double lastPulses = bars.back().second;
  const double perBeat = pulsesPerBeatOf(lastPulses, lastBar.lengthBeats());
  const StylePattern* pattern = runtime.patternFor(lastBar);
  const PartSet* set = pattern && pattern->sections.ending ? &*pattern->sections.ending : nullptr;
  const band::EndingChord chord = band::parseEndingKey(setup.key, setup.transposition.semitones);
  if (set == nullptr) {
    return band::endingNotes(chord, total, lastPulses, setup.tempo, band::BASS_RANGE, 89, 108);
  }
  std::vector<Note> drums;
  for (const std::vector<DrumHit>* list : {&set->drums, &set->perc}) {
    for (const DrumHit& h : *list) {
      drums.push_back(Note{Part::DRUMS, total + perBeat * h.beat, perBeat * 0.2, h.gm,
                           midiVelocity(h.vel)});
    }
  }
  const int32_t chordVelocity = set->harmony.empty() ? 89 : midiVelocity(set->harmony.front().vel);
  const int32_t bassVelocity = set->bass.empty() ? 108 : midiVelocity(set->bass.front().vel);
  return band::endingNotes(chord, total, lastPulses, setup.tempo,
                           runtime.style().chain.bassWindow.value_or(band::BASS_RANGE),
                           chordVelocity, bassVelocity, std::move(drums));
}

}  // namespace

bool isTimekeeping(int32_t gm) {
  return std::find(TIMEKEEPING_DRUMS.begin(), TIMEKEEPING_DRUMS.end(), gm) !=
         TIMEKEEPING_DRUMS.end();
}

void throwNanVelocity() { throw std::invalid_argument("a note velocity is not a number"); }

PatternArranger::PatternArranger(const PatternStyle& style, VoicingProfile profile,
                                 bool playEnding)
    : style_(&style), profile_(std::move(profile)), playEnding_(playEnding) {}

Take PatternArranger::arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) {
  Take take{{}, 0.0, setup.tempo, setup.timeSignature, setup.style, setup.title, setup.seed};
  if (timeline.bars.empty()) return take;

  const PatternRuntime runtime(*style_, setup, timeline, profile_);
  const std::vector<std::pair<double, double>> bars = pulseBars(timeline);
  const IntRange bassWindow = style_->chain.bassWindow.value_or(band::BASS_RANGE);
  const StylePattern* mainPattern = runtime.mainPattern();
  NoteChain chain;
  std::vector<Stretch> stretches;
  std::size_t barNotes = 0;  // where the notes of the bar before start
  std::vector<Note> scratch;
  // Each bar's notes are sorted as they are added; the take is sorted as a whole while
  // every bar's first note comes no earlier than the last note before it.
  bool ordered = true;
  const auto sortRun = [&] {
    play::internal::sortRunsFrom(take.notes, barNotes, scratch);
    if (barNotes > 0 && barNotes < take.notes.size() &&
        play::internal::noteBefore(take.notes[barNotes], take.notes[barNotes - 1])) {
      ordered = false;
    }
    barNotes = take.notes.size();
  };
  for (int32_t b = 0; b < runtime.barCount(); ++b) {
    sortRun();
    const TimelineBar& bar = timeline.bars[static_cast<std::size_t>(b)];
    // A bar in a meter the groove lacks plays the chart's own meter's pattern, in that
    // meter's beats, so that the band plays through a short or long bar.
    const StylePattern* own = runtime.patternFor(bar);
    const StylePattern* pattern = own != nullptr ? own : mainPattern;
    if (pattern == nullptr) continue;
    const bool silent = PatternRuntime::isSilentBar(bar);
    if (silent && !style_->ncDrums) continue;  // nothing of the bar would sound
    const CellChoice cell = runtime.cellFor(b, *pattern);
    const BeatScale scale = own != nullptr ? BeatScale{} : scaleBetween(bar.timeSignature(), pattern->meter);
    const double barLength = own != nullptr ? bar.lengthBeats() : scale.of(bar.lengthBeats());
    const Window window = PatternRuntime::windowOf(runtime.sliceOf(b, *pattern), cell.isFill,
                                                   own != nullptr ? barLength : pattern->meter.beats);
    stretches.clear();
    if (own == nullptr) {
      stretchesOf(window, barLength, stretches);
      if (stretches.empty()) continue;  // a bar of no length
    }
    const BarContext ctx(runtime, b, barLength, *pattern, scale);
    const std::vector<RawEvent>& events =
        chain.run(ChainBar{b, *cell.partSet, cell.kind, window, ctx, pattern->feel, style_->chain,
                           setup, stretches});

    const auto [barStart, barPulses] = bars[static_cast<std::size_t>(b)];
    const double perBeat = own != nullptr ? pulsesPerBeatOf(barPulses, bar.lengthBeats())
                                          : (barLength > 0 ? barPulses / barLength : 0.0);
    reserveFor(take.notes, events.size(), runtime.barCount() - b);
    if (silent) {
      for (const RawEvent& e : events) {
        if (e.part != Part::DRUMS || !isTimekeeping(e.pitch)) continue;
        RawEvent kept = e;
        kept.velocity *= kNoChordDrumGain;
        take.notes.push_back(noteOf(kept, barStart, perBeat));
      }
      continue;
    }
    // After a no-chord bar the bass comes back in on the root.
    int32_t reentry = -1;
    std::optional<int32_t> root;
    if (b >= 1 && PatternRuntime::isSilentBar(timeline.bars[static_cast<std::size_t>(b) - 1])) {
      reentry = firstBassEvent(events);
      if (reentry >= 0) root = reentryPitch(bar, setup, bassWindow);
      if (!root) reentry = -1;
    }
    const std::size_t first = take.notes.size();
    take.notes.resize(first + events.size());
    Note* out = take.notes.data() + first;
    for (const RawEvent& e : events) *out++ = noteOf(e, barStart, perBeat);
    if (reentry >= 0) take.notes[first + static_cast<std::size_t>(reentry)].pitch = std::clamp(*root, 0, 127);
  }

  sortRun();
  take.totalBeats = bars.back().first + bars.back().second;
  if (playEnding_) {
    band::Ending ending = endingOf(runtime, bars, take.totalBeats);
    take.notes.insert(take.notes.end(), ending.notes.begin(), ending.notes.end());
    sortRun();
    take.totalBeats += ending.length;
  }
  // Every bar's notes start inside the bar and the ending's after the last one, so the
  // runs sorted one by one are the whole take sorted; a bar without beats, whose notes
  // all start on the next bar's start, is the exception a full stable sort mends.
  if (!ordered) sortNotes(take.notes);
  return take;
}

}  // namespace pindrake::core::play::pattern
