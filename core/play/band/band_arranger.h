// The jazz band: comping piano (by the style's comp kind: swing, waltz, ballad,
// straight, sparse or held block chords), a walking or two-feel bass and drums,
// followed by the ending. Every part draws from its own generator, all seeded from
// the setup's seed, so a take is a pure function of the timeline and the setup.
//
//   BandArranger band(VoicingProfile::KEYS(), std::nullopt, std::nullopt, false, true);
//   Take take = band.arrange(timeline, setup);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/play/arranger.h"
#include "core/play/style_table.h"
#include "core/play/voicer.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play::band {

class BandArranger : public Arranger {
 public:
  // `bassFeel` and `comp` force the bass feel and the comp kind; without them the
  // feel comes from the setup's style and meter and the comp from the feel.
  // `humanizeDrums` moves each drum velocity by -6..+6; `playEnding` ends the take
  // with the final chord, its bass root and a crash.
  BandArranger(VoicingProfile profile, std::optional<BassFeel> bassFeel,
               std::optional<CompKind> comp, bool humanizeDrums, bool playEnding);

  const VoicingProfile& profile() const { return profile_; }
  const std::optional<BassFeel>& bassFeel() const { return bassFeel_; }
  const std::optional<CompKind>& comp() const { return comp_; }
  bool humanizeDrums() const { return humanizeDrums_; }
  bool playEnding() const { return playEnding_; }

  // The take: the comp's PIANO notes, the bass and the drums, then the ending, sorted
  // by start, part and pitch; `totalBeats` in pulses, the ending included. The
  // profile is copied with a register shift of -2..2 drawn per take. The swing comp
  // plays only meters of four beats and the waltz comp only 3/4; other meters get
  // the held comp. Never fails on a timeline the form expansion makes.
  Take arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) override;

  std::string toString() const;

 private:
  VoicingProfile profile_;
  std::optional<BassFeel> bassFeel_;
  std::optional<CompKind> comp_;
  bool humanizeDrums_;
  bool playEnding_;
};

// The band's held comp: one block chord at every chord the chart writes (a chord
// carried into a bar again on the bar's first pulse only; a no-chord stretch starts
// the voice leading afresh), PIANO notes of velocity 80 ringing for 0.8 of the time
// to the next strike (or the timeline's end), at least 0.3 pulses. Draws nothing but
// the voicer's own draws (its alternate-chord draws among them).
std::vector<Note> heldComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                           const Voicer& voicer);

// The comp kind a band plays for a bass feel in a meter when none is forced: WALTZ
// for WALTZ, SWING for WALK in a meter of four beats, BALLAD for BALLAD, else HELD.
CompKind compFor(BassFeel feel, TimeSignature meter);

}  // namespace pindrake::core::play::band
