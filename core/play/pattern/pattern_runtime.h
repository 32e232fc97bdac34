// The state of one arrangement of a pattern style, built once before the first bar
// and never changed: the bars' section starts, the chord changes of the whole timeline
// (chord points) with a keyboard voicing and guide tones for each, and the answers the
// arranger asks of every bar: its pattern, whether it is a no-chord bar, which part
// set it plays and which slice of a multi-bar pattern sounds in it.
//
//   PatternRuntime runtime(style, setup, timeline, profile);
//   const StylePattern* p = runtime.patternFor(timeline.bars[b]);
//   CellChoice cell = runtime.cellFor(b, *p);
//
// The runtime keeps references to the style, setup, timeline and profile it was made
// from; they must outlive it. Every answer is a pure function of those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/chart/model.h"
#include "core/chart/timeline.h"
#include "core/play/arranger.h"
#include "core/play/pattern/figure_chart.h"
#include "core/play/pattern/pattern_style.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play::pattern {

// One chord change: the first chord of the timeline and every chord that differs
// from the one before, as written.
struct ChordPoint {
  int32_t barIndex;
  double beat;  // from the start of its bar
  Chord chord;

  bool operator==(const ChordPoint&) const = default;
  std::string toString() const;  // "ChordPoint(barIndex=1, beat=2.0, chord=C7)"
};
std::ostream& operator<<(std::ostream& os, const ChordPoint& v);

// A chord point's chord as it sounds (transposed), with what the pitch choice reads
// of it worked out once.
struct SoundingChord {
  Chord chord;
  std::optional<int32_t> rootPc;
  std::string quality;             // the symbol without the root
  std::vector<int32_t> intervals;  // of the quality, ascending from 0
  std::optional<int32_t> bassPc;   // of the slash bass
};

// What a bar plays: the part set, whether it is the fill, and its kind.
struct CellChoice {
  const PartSet* partSet;
  bool isFill;
  CellKind kind;  // MAIN, FILL or VARIATION

  bool operator==(const CellChoice&) const = default;
};

// The span of a part set's beats that one bar plays.
struct Window {
  double start;
  double end;

  bool operator==(const Window&) const = default;
};

class PatternRuntime final : public FigureChart {
 public:
  // Works out the section starts, chord points, voicings (one Voicer on a generator
  // seeded by setup.seed, one voice() call per chord point in order) and guide tones.
  PatternRuntime(const PatternStyle& style, const ArrangeSetup& setup,
                 const PlaybackTimeline& timeline, const VoicingProfile& profile);

  PatternRuntime(const PatternRuntime&) = delete;
  PatternRuntime& operator=(const PatternRuntime&) = delete;

  const PatternStyle& style() const { return *style_; }
  const ArrangeSetup& setup() const { return *setup_; }
  const PlaybackTimeline& timeline() const { return *timeline_; }
  const VoicingProfile& profile() const { return *profile_; }
  const std::vector<TimelineBar>& bars() const { return timeline_->bars; }
  int32_t barCount() const { return static_cast<int32_t>(timeline_->bars.size()); }
  bool isBar(int32_t bar) const { return bar >= 0 && bar < barCount(); }

  // For each bar, the first bar of its section: bar 0, and every bar whose section
  // label differs from the bar before's, start one.
  const std::vector<int32_t>& sectionStarts() const { return sectionStarts_; }
  const std::vector<ChordPoint>& chordPoints() const { return chordPoints_; }
  int32_t pointCount() const { return static_cast<int32_t>(chordPoints_.size()); }
  // The keyboard voicing of chord point `k`, ascending.
  std::span<const int32_t> voicing(int32_t k) const { return voicings_.at(k); }
  // The third and seventh found in point `k`'s voicing, ascending; the voicing itself
  // when it has neither.
  std::span<const int32_t> guideVoicing(int32_t k) const { return guideVoicings_.at(k); }
  // Chord point `k` as it sounds.
  const SoundingChord& sounding(int32_t k) const {
    return distinct_[static_cast<std::size_t>(soundingOf_[static_cast<std::size_t>(k)])];
  }
  // The chord points of bar `bar` are firstPointOf(bar) .. firstPointOf(bar + 1) - 1.
  int32_t firstPointOf(int32_t bar) const { return barPoints_[static_cast<std::size_t>(bar)]; }

  // The first of the style's patterns whose meter is the bar's; none when none is.
  const StylePattern* patternFor(const TimelineBar& bar) const;
  const StylePattern* patternFor(int32_t bar) const;
  // The pattern of the chart's own meter (the setup's); none when the style lacks it.
  // A bar in a meter the style has no pattern for is played from it.
  const StylePattern* mainPattern() const;
  // A bar with events, all of them no-chord events.
  static bool isSilentBar(const TimelineBar& bar);
  // The part set bar `bar` plays with pattern `p`: the fill before a new section and
  // at the end of every fillEvery-bar phrase, else every variationEvery-th cycle a
  // variation (in turn), else the main set. Throws std::domain_error when a count it
  // divides by is 0.
  CellChoice cellFor(int32_t bar, const StylePattern& p) const;
  // The bar's place in its pattern cycle: (bar - section start) mod barsPerPattern.
  int32_t sliceOf(int32_t bar, const StylePattern& p) const;
  // (0, barLength) for the fill, else the slice's bar of the pattern.
  static Window windowOf(int32_t slice, bool fill, double barLength);
  // The kind of part set bar `bar` plays; none outside the bars or without a pattern.
  std::optional<CellKind> cellOf(int32_t bar) const;

  // The figure chooser's view.
  const FigureChart& chart() const { return *this; }
  bool changeAt(int32_t bar, double beat) const override;
  std::vector<double> changesInside(int32_t bar) const override;
  int32_t sectionStartOf(int32_t bar) const override;
  double barLengthBeats(int32_t bar) const override;
  PatternRng stream(std::string_view key, int32_t index, int32_t bar) const override;

 private:
  void findSectionStarts();
  void findChordPoints();
  void voiceChordPoints();
  void findGuideTones();
  bool nextStartsSection(int32_t bar) const;

  const PatternStyle* style_;
  const ArrangeSetup* setup_;
  const PlaybackTimeline* timeline_;
  const VoicingProfile* profile_;
  std::vector<int32_t> sectionStarts_;
  std::vector<ChordPoint> chordPoints_;
  std::vector<int32_t> barPoints_;  // bar count + 1 entries
  // Each chord the timeline writes, worked out once however often it comes back, and
  // for each chord point the index of its chord among them.
  std::vector<SoundingChord> distinct_;
  std::vector<int32_t> soundingOf_;
  // One list of pitches per chord point, held end to end in one vector.
  class PitchLists {
   public:
    void add(std::span<const int32_t> pitches) {
      pitches_.insert(pitches_.end(), pitches.begin(), pitches.end());
      ends_.push_back(static_cast<uint32_t>(pitches_.size()));
    }
    // A copy of list `k`, added at the end.
    void addCopy(int32_t k) {
      const auto i = static_cast<std::size_t>(k);
      const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
      const uint32_t end = ends_[i];
      for (uint32_t p = begin; p < end; ++p) pitches_.push_back(pitches_[p]);
      ends_.push_back(static_cast<uint32_t>(pitches_.size()));
    }
    std::span<const int32_t> at(int32_t k) const {
      const auto i = static_cast<std::size_t>(k);
      const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
      return std::span<const int32_t>(pitches_).subspan(begin, ends_[i] - begin);
    }
    void reserve(std::size_t lists) {
      ends_.reserve(lists);
      pitches_.reserve(lists * 5);
    }

   private:
    std::vector<int32_t> pitches_;
    std::vector<uint32_t> ends_;
  };

  PitchLists voicings_;
  PitchLists guideVoicings_;
};

// The quality text of a chord: its symbol with the root removed from the front.
std::string_view qualityOf(const Chord& chord);

}  // namespace pindrake::core::play::pattern
