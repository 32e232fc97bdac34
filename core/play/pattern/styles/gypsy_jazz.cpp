// Gypsy jazz: la pompe, four clipped chord chunks a bar accented on 2 and 4, a
// root-root-fifth-fifth bass on every beat, and the kit of iReal's own gypsy-jazz
// export: kick, snare and two toms on every beat, pedal hat on 2 and 4, and occasional
// tom pickups.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// The four quarter beats, counted from 0, shared by the key 36, 38, 45 and 48 groups; a change
// here moves all four.
const std::vector<double> BEATS = {0, 1, 2, 3};

// Gives 21 hits, group by group: four each for keys 36, 38 and 45, two for key 44, and seven for
// key 48. Of those seven, four are steady and three are pickups a quarter beat before the next
// beat, with chances of 0.25, 0.07 and 0.25.
std::vector<DrumHit> gypsyKit() {
  return join<DrumHit>({hits(36, BEATS, 0.39), hits(38, BEATS, 0.28), hits(44, {1, 3}, 0.39),
                        hits(45, BEATS, 0.42), hits(48, BEATS, 0.42), hits(48, {1.75}, 0.34, 0.25),
                        hits(48, {2.75}, 0.34, 0.07), hits(48, {3.75}, 0.34, 0.25)});
}

// Each note lasts one full beat, so the four cover the bar without a gap.
std::vector<RoleNote> mainBass() {
  return {note(0, 1, 0.9, Role::ROOT), note(1, 1, 0.76, Role::ROOT), note(2, 1, 0.8, Role::FIFTH),
          note(3, 1, 0.74, Role::FIFTH)};
}

// The accent on beats 1 and 3, counted from 0, comes from length as well as velocity: 0.55 beats
// at 0.77 against 0.22 at 0.62.
std::vector<RoleNote> mainHarmony() {
  return {note(0, 0.22, 0.62, Role::CHORD_TONES, ANCHOR_TAGS),
          note(1, 0.55, 0.77, Role::CHORD_TONES), note(2, 0.22, 0.62, Role::CHORD_TONES),
          note(3, 0.55, 0.77, Role::CHORD_TONES)};
}

PatternStyle build() {
  const PartSet main{gypsyKit(), {}, mainBass(), mainHarmony(), {}};
  // The fill makes the same calls as the main set, so the two are equal but separate copies; a
  // change to one literal list would not reach the other.
  const PartSet fill{gypsyKit(), {}, mainBass(), mainHarmony(), {}};
  const PartSet ending{join<DrumHit>({hits(36, {0}, 0.45), hits(38, {0}, 0.32), hits(45, {0}, 0.42),
                                      hits(48, {0}, 0.42)}),
                       {},
                       {note(0, 4, 0.85, Role::BASS_NOTE)},
                       {note(0, 4, 0.6, Role::CHORD_TONES)},
                       {}};
  // The drums are unchanged. The bass ends on a pushed APPROACH instead of a second FIFTH, and two
  // chords with chance 0.6 lead into the accents. The one at 0.75 ends at 0.95, just before the
  // chord at 1.
  const PartSet variation{
      gypsyKit(),
      {},
      {note(0, 1, 0.94, Role::ROOT), note(1, 1, 0.78, Role::ROOT), note(2, 1, 0.82, Role::FIFTH),
       note(3, 1, 0.77, Role::APPROACH, PUSH_TAGS)},
      {note(0, 0.22, 0.63, Role::CHORD_TONES, ANCHOR_TAGS),
       RoleNote{0.75, 0.2, 0.57, Role::CHORD_TONES, 0, 0.6}, note(1, 0.55, 0.79, Role::CHORD_TONES),
       note(2, 0.22, 0.63, Role::CHORD_TONES), RoleNote{2.75, 0.2, 0.57, Role::CHORD_TONES, 0, 0.6},
       note(3, 0.55, 0.79, Role::CHORD_TONES)},
      {}};
  const StylePattern pattern("gypsy-jazz-44", {4, 4}, 1, Feel{0.15, 8, 6, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  ChainOverrides chain;
  // Sets this groove's own bass range in place of the band's general one; the other overrides keep
  // their defaults.
  chain.bassWindow = IntRange{33, 52};
  return PatternStyle{
      "gypsy-jazz",
      "La pompe: four clipped chordal chunks a bar accented on 2 and 4, a root-root-fifth-fifth "
      "two-beat bass on every beat, and a kit (measured from iReal's own exports, not the trio's "
      "own sound) with kick and snare on every beat, a pedal hat on 2 and 4, and a doubled toms "
      "voice.",
      {pattern},
      IntRange{140, 220},
      180,
      37,
      true,
      chain,
      8,
      4,
      {"a real Hot Club trio has no kit at all — this style's kit reproduces iReal's own "
       "gypsy-jazz MIDI export, not the ensemble's real sound, since the goal is to match "
       "iReal's playback"}};
}

}  // namespace

const PatternStyle& gypsyJazzStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
