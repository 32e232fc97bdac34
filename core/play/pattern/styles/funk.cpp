// Funk: a sixteenth-note pocket with a pushed-and-held kick, ghosted snare, a
// syncopated bass push and chunked comping with ghosted rests.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

PatternStyle build() {
  // Each hits call has one velocity and one optional chance for all its beats, so the kick is
  // split over several calls. The kick at 0.75 has chance 0.5 and the snare at 3.75 has 0.55,
  // while hits without a fourth argument carry no chance. In a RoleNote the octave comes before
  // the chance, hence the written 0. Chords last 0.2 beats, short of the 0.25 step, so those at
  // 3.5 and 3.75 do not overlap.
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.25), 0.24), hits(36, {0}, 0.88),
                     hits(36, {0.75}, 0.5, 0.5), hits(38, {1}, 0.8), hits(36, {1.75}, 0.68),
                     hits(36, {2.5}, 0.6), hits(38, {3}, 0.82), hits(38, {3.75}, 0.4, 0.55),
                     hits(46, {3.5}, 0.35)}),
      {},
      {note(0, 0.25, 0.85, Role::ROOT), RoleNote{0.5, 0.25, 0.55, Role::ROOT, 0, 0.7},
       note(0.75, 0.25, 0.7, Role::ROOT), RoleNote{1.5, 0.25, 0.6, Role::SEVENTH, 0, 0.6},
       note(2, 0.25, 0.8, Role::FIFTH), RoleNote{2.5, 0.25, 0.55, Role::ROOT, 0, 0.5},
       note(3, 0.25, 0.75, Role::ROOT), note(3.75, 0.25, 0.72, Role::APPROACH, PUSH_TAGS)},
      {note(0, 0.2, 0.7, Role::CHORD_TONES, ANCHOR_TAGS),
       RoleNote{0.75, 0.2, 0.55, Role::CHORD_TONES, 0, 0.75}, note(1.25, 0.2, 0.5, Role::CHORD_TONES),
       note(2, 0.2, 0.62, Role::CHORD_TONES), RoleNote{2.75, 0.2, 0.5, Role::CHORD_TONES, 0, 0.7},
       note(3.5, 0.2, 0.55, Role::CHORD_TONES), note(3.75, 0.2, 0.5, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // Key 42 runs only through the first half: every(0, 2, 0.25) leaves out its upper end and stops
  // at 1.75. Four hits each on keys 48 and 45 fill the sixteenths from 2 to 3.75. No entry here
  // carries a chance.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.25), 0.22), hits(36, {0}, 0.88),
                                    hits(38, {1}, 0.8), hits(48, {2, 2.25, 2.5, 2.75}, 0.6),
                                    hits(45, {3, 3.25, 3.5, 3.75}, 0.75)}),
                     {},
                     {note(0, 0.5, 0.85, Role::ROOT), note(3.75, 0.25, 0.72, Role::APPROACH, PUSH_TAGS)},
                     {note(0, 1, 0.65, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  // Everything starts on the downbeat, and the bass takes BASS_NOTE where the other sets open on
  // ROOT.
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.85), hits(36, {0}, 0.8)}),
                       {},
                       {note(0, 4, 0.9, Role::BASS_NOTE)},
                       {note(0, 4, 0.68, Role::CHORD_TONES)},
                       {}};
  // The kick at 0.75 loses its chance, and a new one at 2.25 gains 0.6. Key 46 is gone, so the
  // drum count stays at 24. The bass at 0.5 and 2.5 moves up an octave, its SEVENTH at 1.5 becomes
  // certain, and the chord with a chance moves from 0.75 to 0.5.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.25), 0.28), hits(36, {0}, 0.9), hits(36, {0.75}, 0.55),
                     hits(38, {1}, 0.82), hits(36, {1.75}, 0.7), hits(36, {2.25}, 0.5, 0.6),
                     hits(36, {2.5}, 0.62), hits(38, {3}, 0.85), hits(38, {3.75}, 0.45, 0.6)}),
      {},
      {note(0, 0.25, 0.88, Role::ROOT), RoleNote{0.5, 0.25, 0.6, Role::ROOT, 1, 0.8},
       note(0.75, 0.25, 0.72, Role::ROOT), note(1.5, 0.25, 0.62, Role::SEVENTH),
       note(2, 0.25, 0.82, Role::FIFTH), RoleNote{2.5, 0.25, 0.58, Role::FIFTH, 1, 0.7},
       note(3, 0.25, 0.78, Role::ROOT), note(3.75, 0.25, 0.74, Role::APPROACH, PUSH_TAGS)},
      {note(0, 0.2, 0.72, Role::CHORD_TONES, ANCHOR_TAGS),
       RoleNote{0.5, 0.2, 0.55, Role::CHORD_TONES, 0, 0.6}, note(1.25, 0.2, 0.52, Role::CHORD_TONES),
       note(2, 0.2, 0.64, Role::CHORD_TONES), RoleNote{2.75, 0.2, 0.5, Role::CHORD_TONES, 0, 0.7},
       note(3.5, 0.2, 0.56, Role::CHORD_TONES), note(3.75, 0.2, 0.5, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The unset third section leaves this pattern with main, fill and ending only; the braces at the
  // end make a list of one variation.
  const StylePattern pattern("funk-44", {4, 4}, 1, Feel{0.12, 16, 6.0, 0.08}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{
      "funk",
      "16th-note funk pocket: pushed-and-held kick, ghosted snare, syncopated bass push, chunked "
      "comping with ghosted rests.",
      {pattern},
      IntRange{85, 115},
      100,
      38,
      true,
      ChainOverrides{},
      8,
      4,
      {}};
}

}  // namespace

// The style is built on the first call, and later calls return the same object, so references into
// its patterns remain usable.
const PatternStyle& funkStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
