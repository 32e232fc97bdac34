// The block-chord arranger: a click on every beat, the chord's bass on the strong
// beats and a held block chord wherever a chord starts, in any meter. It plays the
// styles the band and the grooves do not, and the meters they cannot. It draws
// nothing: the take depends on the timeline and the setup alone.
//
//   BasicArranger arranger(true);
//   Take take = arranger.arrange(timeline, setup);
#pragma once

#include "core/play/arranger.h"

namespace pindrake::core::play::band {

class BasicArranger : public Arranger {
 public:
  // With `playEnding` the take ends with the final chord of the chart's key.
  explicit BasicArranger(bool playEnding) : playEnding_(playEnding) {}

  bool playEnding() const { return playEnding_; }

  // Clicks (a wood block on the first beat, side sticks on the others; compound
  // meters click dotted quarters), bass notes on the first and, from four clicks up,
  // third click, and piano chords voiced by the simple block voicing, all in pulses
  // and sorted; the first bass note after a bar of only no-chord marks is the chord's
  // root. The seed is only copied into the take. Never fails.
  Take arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) override;

 private:
  bool playEnding_;
};

}  // namespace pindrake::core::play::band
