/*
 * Answers, for one bar being played, which chord sounds at a beat, how far off a later change is
 * and which pitches a role note turns into. Chords are addressed by their index in the runtime's
 * list of chord points, and firstNotStarted turns a beat into that index for the lookups of the
 * current and the next chord. Beats passed in are beats as this bar is played, so its own chord
 * points go through scale_ before they are compared. Other bars keep their own unscaled beats.
 */
#include "core/play/pattern/bar_context.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/chart/music.h"
#include "core/chart/record_text.h"
#include "core/play/internal/pitch_math.h"
#include "core/play/pattern/figures.h"
#include "core/play/pattern/roles.h"

namespace pindrake::core::play::pattern {
namespace {

using play::internal::mod12;

// The colour tone above the root, read from the quality text: the flat ninth for "b9"
// and "alt", the sharp ninth, the eleventh on half-diminished chords, the sharp
// eleventh, else the ninth.
int32_t colourInterval(std::string_view quality) {
  // The first match wins, so the order decides for qualities with several alterations: "7b9#11"
  // gives 13, not 18.
  if (quality.find("b9") != std::string_view::npos) return 13;
  if (quality.find("#9") != std::string_view::npos) return 15;
  if (quality.find("alt") != std::string_view::npos) return 13;
  if (quality.find('h') != std::string_view::npos) return 17;
  if (quality.starts_with("-7b5")) return 17;
  if (quality.find("#11") != std::string_view::npos) return 18;
  return 14;
}

// Semitones above the root. An interval the chord lacks becomes 0, so the note falls back to the
// root.
int32_t roleInterval(Role role, const SoundingChord& s) {
  const auto or0 = [](std::optional<int32_t> v) { return v.value_or(0); };
  switch (role) {
    case Role::ROOT: return 0;
    case Role::THIRD: return or0(pick(s.intervals, {4, 3, 5, 2}));
    case Role::FIFTH: return or0(pick(s.intervals, {7, 6, 8}));
    case Role::SEVENTH: {
      const std::optional<int32_t> seventh = pick(s.intervals, {10, 11, 9});
      return seventh ? *seventh : or0(pick(s.intervals, {7}));
    }
    case Role::COLOUR: return colourInterval(s.quality);
    // Measured from the root because pitchesFor adds the root back: root 7 with bass 5 gives
    // mod12(-2) = 10, and 7 + 10 folds to 5 again.
    case Role::BASS_NOTE: return s.bassPc ? mod12(int64_t{*s.bassPc} - or0(s.rootPc)) : 0;
    // pitchesFor handles these three roles itself before it asks for an interval.
    case Role::APPROACH:
    case Role::CHORD_TONES:
    case Role::GUIDE_TONES: break;
  }
  return 0;
}

}  // namespace

bool ScaledBarChart::changeAt(int32_t bar, double beat) const {
  if (bar != bar_) return base_->changeAt(bar, beat);
  // The bar's changes are those after its downbeat and, when there is one, its downbeat.
  if (std::abs(beat) < 1e-9 && base_->changeAt(bar, 0.0)) return true;
  // The base chart holds unscaled beats while the caller asks in scaled ones, so each change is
  // scaled before the comparison.
  for (const double c : base_->changesInside(bar)) {
    if (std::abs(scale_.of(c) - beat) < 1e-9) return true;
  }
  return false;
}

std::vector<double> ScaledBarChart::changesInside(int32_t bar) const {
  std::vector<double> out = base_->changesInside(bar);
  if (bar == bar_) {
    for (double& c : out) c = scale_.of(c);
  }
  return out;
}

double ScaledBarChart::barLengthBeats(int32_t bar) const {
  const double length = base_->barLengthBeats(bar);
  return bar == bar_ ? scale_.of(length) : length;
}

// Keeps the first n entries, which are the lowest only while the list is ascending. A single note
// stays for any n of at least 1.
void Pitches::keepLowest(int32_t n) {
  if (n <= 0) {
    list_ = {};
    isSingle_ = false;
  } else if (!isSingle_ && list_.size() > static_cast<std::size_t>(n)) {
    list_ = list_.first(static_cast<std::size_t>(n));
  }
}

std::vector<int32_t> Pitches::toVector() const {
  std::vector<int32_t> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

// Compares the notes through size() and operator[], not the fields that hold them.
bool Pitches::operator==(const Pitches& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    if ((*this)[i] != other[i]) return false;
  }
  return true;
}

std::string Pitches::toString() const {
  std::string out;
  appendText(out, toVector());
  return out;
}

// A point within 1e-9 of `beat` counts as started. If this bar owns points 5 and 6 at scaled beats
// 0 and 2, beat 2 gives 7, so point 6 sounds and 7 comes next. Bars before the first give 0, and
// bars past the end give the point count.
int32_t BarContext::firstNotStarted(double beat) const {
  const PatternRuntime& rt = *runtime_;
  if (barIndex_ < 0) return 0;
  if (barIndex_ >= rt.barCount()) return rt.pointCount();
  int32_t k = rt.firstPointOf(barIndex_);
  const int32_t end = rt.firstPointOf(barIndex_ + 1);
  while (k < end && scale_.of(rt.chordPoints()[static_cast<std::size_t>(k)].beat) <= beat + 1e-9) ++k;
  return k;
}

bool BarContext::changesAt(double beat) const {
  return scale_.isIdentity() ? runtime_->changeAt(barIndex_, beat)
                             : scaledChart_.changeAt(barIndex_, beat);
}

const Chord* BarContext::chordFor(int32_t index) const {
  if (index < 0 || index >= runtime_->pointCount()) return nullptr;
  return &runtime_->sounding(index).chord;
}

// Gives -1 before the first chord point, which chordFor answers with nullptr.
int32_t BarContext::soundingIndexAt(double beat) const { return firstNotStarted(beat) - 1; }

int32_t BarContext::nextIndexAfter(double beat) const {
  const int32_t k = firstNotStarted(beat);
  return k < runtime_->pointCount() ? k : -1;
}

// Throws on a bad index instead of returning a marker. The sum only walks forward, so the point
// must lie in this bar or a later one: unscaled, from beat 3 of a four-beat bar to beat 1 of the
// next is 1 - 3 + 4 = 2.
double BarContext::beatsUntilIndex(int32_t index, double beat) const {
  if (index < 0 || index >= runtime_->pointCount()) {
    throw std::out_of_range("no chord point " + std::to_string(index));
  }
  const ChordPoint& point = runtime_->chordPoints()[static_cast<std::size_t>(index)];
  if (point.barIndex == barIndex_) return scale_.of(point.beat) - beat;
  // This bar is measured in the beats it is played in, the bars after it in their own.
  double beats = point.beat - beat;
  for (int32_t b = barIndex_; b < point.barIndex; ++b) {
    beats += b == barIndex_ ? scale_.of(runtime_->barLengthBeats(b)) : runtime_->barLengthBeats(b);
  }
  return beats;
}

bool BarContext::nextDownbeatStruck(PitchedPart part) const {
  const PatternRuntime& rt = *runtime_;
  const int32_t next = barIndex_ + 1;
  const StylePattern* p = rt.patternFor(next);
  if (p == nullptr) return false;
  const CellChoice choice = rt.cellFor(next, *p);
  const std::optional<FiguresParams>& figures = rt.style().chain.figures;
  // A generated figure replaces the written part for this part and cell kind, so the written notes
  // are not consulted.
  if (figures && figures->part == part && figures->cells.contains(choice.kind)) {
    const Figure* figure = chooseFigure(rt.chart(), *figures, next, p->barsPerPattern);
    if (figure == nullptr) return false;
    const std::vector<RoleNote> notes =
        figureNotes(rt.chart(), *figures, *figure, next, p->barsPerPattern,
                    [&rt](int32_t bar) { return rt.cellOf(bar); });
    return std::any_of(notes.begin(), notes.end(), [](const RoleNote& n) { return n.beat < 1e-9; });
  }
  // Written notes are timed within the pattern, not the bar: with a window starting at 4, the
  // downbeat is the note at beat 4.
  const Window window = PatternRuntime::windowOf(rt.sliceOf(next, *p), choice.isFill,
                                                 rt.barLengthBeats(next));
  const PartSet& set = *choice.partSet;
  const std::vector<RoleNote>& notes = part == PitchedPart::BASS      ? set.bass
                                       : part == PitchedPart::HARMONY ? set.harmony
                                                                      : set.harmony2;
  return std::any_of(notes.begin(), notes.end(), [&window](const RoleNote& n) {
    return std::abs(n.beat - window.start) < 1e-9;
  });
}

// Chord and guide tones return a whole voicing moved by octaves; the other roles yield one pitch
// class placed in the part's range. An index without a chord point gives no pitches.
Pitches BarContext::pitchesFor(const RoleNote& note, PitchedPart part, int32_t index,
                               const Chord* next) const {
  if (chordFor(index) == nullptr) return {};
  const PatternRuntime& rt = *runtime_;
  const SoundingChord& s = rt.sounding(index);
  const PartRange range = partRange(part, bassWindow());
  const auto place = [&](int32_t pc) {
    return Pitches::single(placeSingle(pc, note.octave, range.reg, range.lo, range.hi));
  };
  const int32_t shift = 12 * note.octave;
  switch (note.role) {
    case Role::CHORD_TONES: return Pitches::of(rt.voicing(index), shift);
    case Role::GUIDE_TONES: return Pitches::of(rt.guideVoicing(index), shift);
    case Role::APPROACH:
      // A semitone below the next root: for C, mod12(0 - 1) = 11, a B. Without a next chord the
      // current root is used.
      if (next != nullptr) return place(mod12(int64_t{pitchClass(next->root).value_or(0)} - 1));
      return place(s.rootPc.value_or(0));
    default: break;
  }
  // Folding drops the interval's octave, so root 7 plus a ninth of 14 is 21, pitch class 9;
  // placeSingle then picks the height.
  return place(mod12(int64_t{s.rootPc.value_or(0)} + roleInterval(note.role, s)));
}

std::optional<double> BarContext::changeBeatInThisBar(int32_t index) const {
  if (index < 0 || index >= runtime_->pointCount()) return std::nullopt;
  const ChordPoint& point = runtime_->chordPoints()[static_cast<std::size_t>(index)];
  if (point.barIndex != barIndex_) return std::nullopt;
  return scale_.of(point.beat);
}

// Works from the caller's `bar`, not barIndex_, and reads the point's beat unscaled.
bool BarContext::changeLandsOnNextDownbeat(int32_t index, int32_t bar) const {
  if (index < 0 || index >= runtime_->pointCount()) return false;
  const ChordPoint& point = runtime_->chordPoints()[static_cast<std::size_t>(index)];
  return point.barIndex == bar + 1 && point.beat < 1e-9;
}

}  // namespace pindrake::core::play::pattern
