/*
 * Turns a timeline into drum notes by laying a repeating groove over its bars. kitFeelFor picks
 * the feel from style and meter; drumKit then walks the bars, counts the phrase, finds a groove
 * for each bar's length, gathers its strokes in beats and turns them into notes in pulses. The
 * strokes of a bar share one buffer that is cleared each time round. One random number is drawn
 * per bar whether or not it is used, and the velocity changes are drawn after all of them, so the
 * order of the draws is part of the result.
 */
#include "core/play/band/drum_kit.h"

#include <algorithm>
#include <cmath>

#include "core/chart/text.h"
#include "core/play/band/internal/drum_grooves.h"
#include "core/play/internal/note_order.h"
#include "core/play/internal/saturate.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

using internal::Hit;
using internal::Kit;

// Tolerance for comparing beat positions, so that rounding in fractions such as thirds does not
// push a stroke across a boundary.
constexpr double kEps = 0.000001;
constexpr double kNoChordGain = 0.45;

bool contains(const std::vector<int32_t>& keys, int32_t key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The pulse groove of the latest meter asked for, built again only when the meter
// changes.
class PulseKits {
 public:
  // The reference is good until the next call with a different meter, which replaces the groove in
  // place.
  const Kit& of(int32_t beats, int32_t unit) {
    if (!kit_ || beats_ != beats || unit_ != unit) {
      kit_.emplace(internal::pulseKit(beats, unit));
      beats_ = beats;
      unit_ = unit;
    }
    return *kit_;
  }

 private:
  std::optional<Kit> kit_;
  int32_t beats_ = 0, unit_ = 0;
};

// The groove of one bar of `beats` notated beats of a `unit` note. Authored and
// ballad grooves are shared; a pulse groove comes from `built`.
const Kit& grooveFor(KitFeel feel, int32_t beats, int32_t unit, PulseKits& built) {
  const bool common = unit == 4;
  switch (feel) {
    case KitFeel::SWING:
    case KitFeel::WALTZ:
      if (common && beats == 4) return internal::SWING_KIT();
      if (common && beats == 3) return internal::WALTZ_KIT();
      break;
    case KitFeel::BALLAD:
      if (common && beats >= 2 && beats <= 7) return internal::balladKit(beats);
      break;
    case KitFeel::BOSSA:
      if (common && beats == 4) return internal::BOSSA_KIT();
      break;
    case KitFeel::SAMBA:
      if (common && (beats == 2 || beats == 4)) return internal::SAMBA_KIT();
      break;
    case KitFeel::NONE: break;
  }
  return built.of(beats, unit);
}

// Whether a stroke lies in the groove window [c, c + beats) of a bar.
bool inWindow(const Hit& h, double c, int32_t beats) {
  // Both edges move by the same tolerance, so neighbouring windows neither share a stroke nor lose
  // one: a stroke just short of 4 belongs to the window that starts at 4.
  return h.beat >= c - kEps && h.beat < c + beats - kEps;
}

// Weighted choice with r from 0 up to 1. With weights 3 and 1, r = 0.5 gives x = 2, which the
// first figure brings below 0; r = 0.8 gives 3.2 and reaches the second. The last figure is the
// fallback if rounding leaves x at 0 or more.
const std::vector<Hit>& chosenFigure(const Kit& kit, double r) {
  static const std::vector<Hit> kNone;
  int64_t total = 0;
  for (const internal::Figure& f : kit.figures) total += f.weight;
  if (kit.figures.empty() || total < 1) return kNone;
  double x = r * static_cast<double>(total);
  for (const internal::Figure& f : kit.figures) {
    x -= f.weight;
    if (x < 0) return f.hits;
  }
  return kit.figures.back().hits;
}

// The strokes of an ordinary bar, `phrase` bars after the last section or chorus
// start, moved so that the bar starts at beat 0, into `out`.
void barStrokes(const Kit& kit, int32_t beats, int32_t phrase, double r, bool chorusStart,
                std::vector<Hit>& out) {
  // Start of the part of the groove this bar plays. For an 8-beat groove in 4-beat bars, phrase 3
  // gives 3 % 2 = 1 and so beat 4. A groove that is no whole number of bars long restarts at 0
  // every time. `beats` must be above 0.
  const double c = kit.beats % beats == 0 ? (phrase % (kit.beats / beats)) * beats : 0.0;
  const bool fill = phrase % 8 == 7;
  for (const Hit& h : kit.groove) {
    // Compared in groove beats, so this has to happen before the strokes are shifted to the bar.
    const bool muted = fill && contains(kit.fillMutes, h.gm) && h.beat >= kit.fillFrom - kEps;
    if (!muted && inWindow(h, c, beats)) out.push_back(h);
  }
  // Every eighth bar of a phrase plays the fill in place of a random figure, and r goes unused
  // there.
  for (const Hit& h : fill ? kit.fills : chosenFigure(kit, r)) {
    if (inWindow(h, c, beats)) out.push_back(h);
  }
  for (Hit& h : out) h.beat -= c;
  if (chorusStart) {
    // The crash takes the place of the ride on the first beat. This works only after the shift,
    // when beat 0 means the start of the bar.
    std::erase_if(out, [](const Hit& h) { return h.gm == internal::RIDE && h.beat < kEps; });
    out.push_back(Hit{internal::CRASH, 0, kit.crashVelocity, false, 2});
  }
}

// The last bar: a crash over the whole bar and the groove's closing strokes.
void closingStrokes(const Kit& kit, int32_t beats, std::vector<Hit>& out) {
  out.push_back(
      Hit{internal::CRASH, 0, std::min(kit.crashVelocity + 8, 127), false, double(beats)});
  // Not limited to a window here; playStrokes drops those that lie beyond the end of the bar.
  out.insert(out.end(), kit.lastBarHits.begin(), kit.lastBarHits.end());
}

// The chord event of the bar sounding at `beat`: the last one starting by then.
const TimelineEvent* eventAtBeat(const TimelineBar& bar, double beat) {
  // Takes the last match in list order, so it relies on the events being in beat order. The result
  // is null before the first event begins.
  const TimelineEvent* found = nullptr;
  for (const TimelineEvent& e : bar.events()) {
    if (e.beatInBar() <= beat + kEps) found = &e;
  }
  return found;
}

struct BarPlace {
  const TimelineBar& bar;
  double start;      // pulses
  double perBeat;    // pulses per notated beat
  bool last;
  double swing;
};

void playStrokes(const std::vector<Hit>& strokes, const Kit& kit, const BarPlace& at,
                 std::vector<Note>& out) {
  for (const Hit& h : strokes) {
    // A swung stroke keeps its whole beat and takes its place within the beat from the swing
    // ratio: 1.5 with a ratio of 0.66 lands on 1.66.
    const double pos = h.swung ? std::floor(h.beat) + at.swing : h.beat;
    if (pos >= at.bar.lengthBeats() - kEps) continue;
    int32_t velocity = h.velocity;
    // The last bar ignores no-chord marks, so the closing crash sounds in full.
    if (!at.last) {
      const TimelineEvent* e = eventAtBeat(at.bar, pos);
      if (e != nullptr && e->noChord()) {
        if (!contains(kit.noChordKeys, h.gm)) continue;
        // 100 becomes 45, and very soft strokes stay at 1 because a velocity of 0 would mean
        // silence.
        velocity = std::max(play::internal::roundHalfUp(velocity * kNoChordGain), 1);
      }
    }
    out.push_back(Note{Part::DRUMS, at.start + pos * at.perBeat, h.duration * at.perBeat, h.gm,
                       velocity});
  }
}

}  // namespace

std::string_view toString(KitFeel v) {
  switch (v) {
    case KitFeel::SWING: return "SWING";
    case KitFeel::BALLAD: return "BALLAD";
    case KitFeel::BOSSA: return "BOSSA";
    case KitFeel::SAMBA: return "SAMBA";
    case KitFeel::WALTZ: return "WALTZ";
    case KitFeel::NONE: return "NONE";
  }
  return "SWING";
}

std::ostream& operator<<(std::ostream& os, KitFeel v) { return os << toString(v); }

// The first match wins, and style words other than waltz come before the meter: a bossa in 3/4
// stays BOSSA and "Gypsy Waltz" gets no drums. Without a style the meter alone decides.
KitFeel kitFeelFor(const std::optional<std::string>& style, TimeSignature meter) {
  const std::string s = style ? text::toLower(text::trim(*style)) : std::string();
  auto has = [&s](std::string_view word) { return s.find(word) != std::string::npos; };
  if (has("gypsy") || has("manouche")) return KitFeel::NONE;
  if (has("bossa")) return KitFeel::BOSSA;
  if (has("samba")) return KitFeel::SAMBA;
  if (has("ballad")) return KitFeel::BALLAD;
  if (meter == TimeSignature{3, 4} || has("waltz")) return KitFeel::WALTZ;
  return KitFeel::SWING;
}

std::vector<Note> drumKit(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                          Random& random, KitFeel feel, bool humanize) {
  std::vector<Note> notes;
  // Leaves before any draw, so the generator is untouched when there are no drums.
  if (feel == KitFeel::NONE || timeline.bars.empty()) return notes;
  const std::vector<std::pair<double, double>> pulses = pulseBars(timeline);
  notes.reserve(timeline.bars.size() * 16);
  const double swing = swingRatio(setup.tempo);
  int32_t phrase = 0;
  std::vector<Hit> strokes;
  PulseKits pulseKits;
  for (std::size_t i = 0; i < timeline.bars.size(); ++i) {
    const TimelineBar& bar = timeline.bars[i];
    const bool chorusStart = i == 0 || bar.chorus() != timeline.bars[i - 1].chorus();
    // Starts again at 0 with every chorus or section, so fills fall on the eighth, sixteenth and
    // later eighth bars counted from there.
    phrase = chorusStart || bar.section() ? 0 : phrase + 1;
    const int32_t beats = bar.lengthBeats();
    const Kit& kit = grooveFor(feel, beats, bar.timeSignature().unit, pulseKits);
    // Drawn before the check for an empty bar and also for the last bar, which does not use it, so
    // that the bars after it keep their figures.
    const double r = random.nextDouble();
    if (beats <= 0) continue;  // no groove position in a bar without beats
    const bool last = i + 1 == timeline.bars.size();
    const auto [start, length] = pulses[i];
    const BarPlace at{bar, start, length / beats, last, swing};
    strokes.clear();
    if (last) {
      closingStrokes(kit, beats, strokes);
    } else {
      barStrokes(kit, beats, phrase, r, chorusStart, strokes);
    }
    const std::size_t from = notes.size();
    playStrokes(strokes, kit, at, notes);
    play::internal::sortNotesFrom(notes, from);  // a bar's strokes lie inside the bar
  }
  if (humanize) {
    // One draw per note in the final order, kept within 1 to 127. As a separate pass it leaves the
    // choice of figures the same with or without humanizing.
    for (Note& n : notes) n.velocity = std::clamp(n.velocity + random.nextInt(-6, 7), 1, 127);
  }
  return notes;
}

}  // namespace pindrake::core::play::band
