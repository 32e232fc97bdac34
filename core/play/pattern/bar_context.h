// One bar's view of the arrangement: where the chord changes lie relative to the bar
// (which chord sounds at a beat, which comes next and how far away), whether the next
// bar strikes its downbeat, and the pitch choice that turns a note's role, octave and
// chord into MIDI pitches in the part's register.
//
//   BarContext ctx(runtime, b, 4.0, pattern);
//   int32_t k = ctx.soundingIndexAt(note.beat);
//   Pitches keys = ctx.pitchesFor(note, PitchedPart::BASS, k, nullptr);
//
// Chord points are the runtime's, by index; beats count from this bar's start, and
// every beat comparison allows 1e-9.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/chart/model.h"
#include "core/play/pattern/figure_chart.h"
#include "core/play/pattern/pattern_runtime.h"
#include "core/play/pattern/pattern_style.h"

namespace pindrake::core::play::pattern {

// The pitches a note plays: a voicing of the runtime shifted by whole octaves, or one
// placed pitch. A view: the voicing belongs to the runtime.
class Pitches {
 public:
  Pitches() = default;
  static Pitches of(std::span<const int32_t> voicing, int32_t shift) {
    Pitches p;
    p.list_ = voicing;
    p.shift_ = shift;
    return p;
  }
  static Pitches single(int32_t pitch) {
    Pitches p;
    p.single_ = pitch;
    p.isSingle_ = true;
    return p;
  }

  std::size_t size() const { return isSingle_ ? 1 : list_.size(); }
  bool empty() const { return size() == 0; }
  int32_t operator[](std::size_t i) const { return isSingle_ ? single_ : list_[i] + shift_; }
  // Keeps the `n` lowest pitches (none for n <= 0).
  void keepLowest(int32_t n);
  std::vector<int32_t> toVector() const;

  // Equal when they hold the same pitches in the same order.
  bool operator==(const Pitches& other) const;
  std::string toString() const;  // "[60, 64, 67]"

 private:
  std::span<const int32_t> list_;
  int32_t shift_ = 0;
  int32_t single_ = 0;
  bool isSingle_ = false;
};

// How a bar's own beats become the beats it is played in: × num / den. A bar played
// in its own meter keeps its beats (1 / 1); a bar in a meter the groove lacks is played
// in the beats of the chart's meter, measured through the pulses both meters share.
struct BeatScale {
  double num = 1.0;
  double den = 1.0;

  double of(double beat) const { return beat * num / den; }
  bool isIdentity() const { return num == den; }
};

// The figure chooser's view of one bar in played beats: that bar's chord changes and
// length scaled, every other bar as the runtime has it.
class ScaledBarChart final : public FigureChart {
 public:
  ScaledBarChart(const FigureChart& base, int32_t bar, BeatScale scale)
      : base_(&base), bar_(bar), scale_(scale) {}

  bool changeAt(int32_t bar, double beat) const override;
  std::vector<double> changesInside(int32_t bar) const override;
  int32_t sectionStartOf(int32_t bar) const override { return base_->sectionStartOf(bar); }
  double barLengthBeats(int32_t bar) const override;
  PatternRng stream(std::string_view key, int32_t index, int32_t bar) const override {
    return base_->stream(key, index, bar);
  }

 private:
  const FigureChart* base_;
  int32_t bar_;
  BeatScale scale_;
};

class BarContext {
 public:
  // `scale` turns the bar's chord beats into the beats it is played in, which are
  // those of `pattern`; `barLengthBeats` is the bar's length in them.
  BarContext(const PatternRuntime& runtime, int32_t barIndex, double barLengthBeats,
             const StylePattern& pattern, BeatScale scale = {})
      : runtime_(&runtime),
        barLengthBeats_(barLengthBeats),
        pattern_(&pattern),
        barIndex_(barIndex),
        scale_(scale),
        scaledChart_(runtime.chart(), barIndex, scale) {}

  const PatternRuntime& runtime() const { return *runtime_; }
  int32_t barIndex() const { return barIndex_; }
  double barLengthBeats() const { return barLengthBeats_; }
  const StylePattern& pattern() const { return *pattern_; }
  const std::optional<IntRange>& bassWindow() const { return runtime_->style().chain.bassWindow; }

  // Whether a chord point of this bar lies within 1e-9 of `beat`.
  bool changesAt(double beat) const;
  // Point `index`'s chord as it sounds (transposed); null outside the points.
  const Chord* chordFor(int32_t index) const;
  // The point sounding at `beat`: the last one started by it (in an earlier bar, or
  // in this bar at most 1e-9 after it); -1 when none has.
  int32_t soundingIndexAt(double beat) const;
  // The first point not started by `beat`; -1 when all have.
  int32_t nextIndexAfter(double beat) const;
  // The first point not started by `beat` (the point count when all have): the point
  // after the sounding one, whose index is one less.
  int32_t firstNotStartedAt(double beat) const { return firstNotStarted(beat); }
  // Beats from `beat` of this bar to point `index`, across the bars between. Throws
  // std::out_of_range for an index outside the points.
  double beatsUntilIndex(int32_t index, double beat) const;
  // Whether the next bar's notes of `part` (its figure, or its part set's slice)
  // strike its first beat.
  bool nextDownbeatStruck(PitchedPart part) const;
  // The pitches `note` plays in `part` against point `index`; an approach note leads
  // to `next` when given. Empty for an index outside the points.
  Pitches pitchesFor(const RoleNote& note, PitchedPart part, int32_t index, const Chord* next) const;
  // Point `index`'s beat when it lies in this bar.
  std::optional<double> changeBeatInThisBar(int32_t index) const;
  // Whether point `index` lies on the downbeat of the bar after `bar`.
  bool changeLandsOnNextDownbeat(int32_t index, int32_t bar) const;
  // The figure chooser's view, with this bar in the beats it is played in.
  const FigureChart& chart() const {
    return scale_.isIdentity() ? runtime_->chart() : static_cast<const FigureChart&>(scaledChart_);
  }

 private:
  // The first point of this bar not started by `beat` (points of earlier bars have
  // all started, those of later bars none).
  int32_t firstNotStarted(double beat) const;

  const PatternRuntime* runtime_;
  double barLengthBeats_;
  const StylePattern* pattern_;
  int32_t barIndex_;
  BeatScale scale_;
  ScaledBarChart scaledChart_;
};

}  // namespace pindrake::core::play::pattern
