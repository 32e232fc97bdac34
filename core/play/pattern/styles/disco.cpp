// Disco: four on the floor, a hi-hat hiccup on the off-beats, an octave-bouncing bass
// and off-beat string stabs over a held chord.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

std::vector<DrumHit> kit(double openHat) {
  return join<DrumHit>({hits(36, {0, 1, 2, 3}, 0.85), hits(42, {0, 1, 2, 3}, 0.3),
                        hits(46, {0.5, 1.5, 2.5, 3.5}, openHat), hits(38, {1}, 0.82),
                        hits(40, {1}, 0.5), hits(38, {3}, 0.82), hits(40, {3}, 0.5)});
}

PatternStyle build() {
  // The trailing 1 in a bass note is its octave shift, so each low note on the beat is answered an
  // octave up. The last pair breaks the bounce: the note at 3.5 is an APPROACH at octave 0. The
  // first chord lasts all four beats underneath the 0.2-beat stabs.
  const PartSet main{
      kit(0.42),
      {},
      {note(0, 0.5, 0.88, Role::ROOT), RoleNote{0.5, 0.5, 0.7, Role::ROOT, 1},
       note(1, 0.5, 0.85, Role::ROOT), RoleNote{1.5, 0.5, 0.68, Role::ROOT, 1},
       note(2, 0.5, 0.85, Role::FIFTH), RoleNote{2.5, 0.5, 0.68, Role::FIFTH, 1},
       note(3, 0.5, 0.85, Role::ROOT), note(3.5, 0.5, 0.7, Role::APPROACH)},
      {note(0, 4, 0.4, Role::CHORD_TONES, ANCHOR_TAGS), note(0.5, 0.2, 0.55, Role::CHORD_TONES),
       note(1.5, 0.2, 0.55, Role::CHORD_TONES), note(2.5, 0.2, 0.55, Role::CHORD_TONES),
       note(3.5, 0.2, 0.55, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The kick stops after beat 2, and keys 48 and 45 take over the second half. The bass rests
  // between 1 and 3.5, then returns with the same approach note as the main set.
  const PartSet fill{join<DrumHit>({hits(36, {0, 1, 2}, 0.85), hits(42, {0, 1}, 0.3),
                                    hits(38, {1}, 0.82), hits(48, {2, 2.5}, 0.65),
                                    hits(45, {3, 3.5}, 0.78)}),
                     {},
                     {note(0, 0.5, 0.88, Role::ROOT), RoleNote{0.5, 0.5, 0.7, Role::ROOT, 1},
                      note(3.5, 0.5, 0.7, Role::APPROACH)},
                     {note(0, 2, 0.42, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.9), hits(36, {0}, 0.85)}),
                       {},
                       {note(0, 4, 0.9, Role::BASS_NOTE)},
                       {note(0, 4, 0.6, Role::CHORD_TONES)},
                       {}};
  // Two changes shape this set: the bass at 1.5 is a SEVENTH without the octave shift, and softer
  // stabs (0.5 against 0.56) are added on beats 1, 2 and 3.
  const PartSet variation{
      kit(0.45),
      {},
      {note(0, 0.5, 0.88, Role::ROOT), RoleNote{0.5, 0.5, 0.7, Role::ROOT, 1},
       note(1, 0.5, 0.85, Role::ROOT), note(1.5, 0.5, 0.68, Role::SEVENTH),
       note(2, 0.5, 0.85, Role::FIFTH), RoleNote{2.5, 0.5, 0.68, Role::FIFTH, 1},
       note(3, 0.5, 0.85, Role::ROOT), note(3.5, 0.5, 0.72, Role::APPROACH)},
      {note(0, 4, 0.4, Role::CHORD_TONES, ANCHOR_TAGS), note(0.5, 0.2, 0.56, Role::CHORD_TONES),
       note(1, 0.2, 0.5, Role::CHORD_TONES), note(1.5, 0.2, 0.56, Role::CHORD_TONES),
       note(2, 0.2, 0.5, Role::CHORD_TONES), note(2.5, 0.2, 0.56, Role::CHORD_TONES),
       note(3, 0.2, 0.5, Role::CHORD_TONES), note(3.5, 0.2, 0.56, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  const StylePattern pattern("disco-44", {4, 4}, 1, Feel{0.0, 8, 5.0, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  // Values meet their fields by position alone. Neighbours such as 118 and 38, or 8 and 4, are all
  // plain integers, so a swapped pair would still compile.
  return PatternStyle{"disco",
                      "Four-on-the-floor disco: kick every quarter, hi-hat hiccup on the offbeats, "
                      "octave-bouncing bass, offbeat string stabs.",
                      {pattern},
                      IntRange{110, 130},
                      118,
                      38,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {}};
}

}  // namespace

// The local static is initialized once, even when threads make the first call together, and the
// reference stays valid until the program exits.
const PatternStyle& discoStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
