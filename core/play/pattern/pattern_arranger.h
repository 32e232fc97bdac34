// The pattern arranger: plays a groove over a chart's playback timeline bar by bar.
// For each bar it picks the pattern of the bar's meter (for a bar in a meter the groove
// lacks, the pattern of the chart's meter, cut to the bar or continued from its start)
// and the part set the bar plays (main, fill or variation), runs the note chain over it, treats no-chord bars and the
// bar after them, and places the bar's events in pulses; after the last bar it adds
// the ending. Every random decision comes from a stream of its own keyed by the seed,
// the bar, the part and the note's position, so a take is a pure function of timeline,
// setup and groove.
//
//   PatternArranger arranger(*patternStyle("funk"), VoicingProfile::KEYS(), true);
//   Take take = arranger.arrange(timeline, setup);
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/play/arranger.h"
#include "core/play/pattern/pattern_style.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play::pattern {

// The drums that go on keeping time in bars without a chord: closed hi-hat, ride,
// ride bell, cabasa, maracas, claves, wood blocks and triangles.
inline constexpr std::array<int32_t, 10> TIMEKEEPING_DRUMS = {42, 51, 53, 69, 70, 75, 76, 77, 80, 81};
bool isTimekeeping(int32_t gm);

[[noreturn]] void throwNanVelocity();

// A velocity on the 0..1 scale as a MIDI velocity: × 127 to the nearest integer,
// halves up, limited to 1..127. Throws std::invalid_argument for NaN.
inline int32_t midiVelocity(double velocity) {
  if (std::isnan(velocity)) throwNanVelocity();
  // Limited before the conversion, so that no velocity can overflow it.
  return static_cast<int32_t>(std::clamp(std::floor(velocity * 127.0 + 0.5), 1.0, 127.0));
}

class PatternArranger final : public Arranger {
 public:
  // `style` must outlive the arranger (registered grooves live for the whole process);
  // `profile` voices the chords; with `playEnding` the take ends with the ending.
  PatternArranger(const PatternStyle& style, VoicingProfile profile, bool playEnding);

  // Notes of DRUMS, BASS and PIANO in pulses, sorted by start, part and pitch; the
  // take's length includes the ending. Throws std::invalid_argument when a groove
  // velocity is NaN.
  Take arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) override;

  const PatternStyle& style() const { return *style_; }
  const VoicingProfile& profile() const { return profile_; }
  bool playEnding() const { return playEnding_; }

 private:
  const PatternStyle* style_;
  VoicingProfile profile_;
  bool playEnding_;
};

}  // namespace pindrake::core::play::pattern
