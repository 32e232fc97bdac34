// Rock: straight eighths, kick on 1 and the "and" of 2, backbeat on 2 and 4, chunked
// eighth-note comping.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

PatternStyle build() {
  // The bass fills all eight eighths with four roots, two fifths, a root and an approach note,
  // while the chords skip 0.5 and 2.5. The hit on 46 at 3.5 falls together with the last 42 of
  // every(0, 4, 0.5).
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.32), hits(36, {0}, 0.9), hits(38, {1}, 0.85),
                     hits(36, {1.5}, 0.7), hits(38, {3}, 0.88), hits(46, {3.5}, 0.4)}),
      {},
      {note(0, 0.5, 0.9, Role::ROOT), note(0.5, 0.5, 0.7, Role::ROOT), note(1, 0.5, 0.75, Role::ROOT),
       note(1.5, 0.5, 0.8, Role::ROOT), note(2, 0.5, 0.8, Role::FIFTH),
       note(2.5, 0.5, 0.65, Role::FIFTH), note(3, 0.5, 0.78, Role::ROOT),
       note(3.5, 0.5, 0.7, Role::APPROACH)},
      {note(0, 0.5, 0.75, Role::CHORD_TONES, ANCHOR_TAGS), note(1, 0.5, 0.65, Role::CHORD_TONES),
       note(1.5, 0.25, 0.5, Role::CHORD_TONES), note(2, 0.5, 0.65, Role::CHORD_TONES),
       note(3, 0.5, 0.68, Role::CHORD_TONES), note(3.5, 0.5, 0.6, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The 42 pulse stops before 2, where 48 and then 45 take over the eighths. The bass rests from 1
  // to 3.5 but still plays the approach note there, up to the bar line.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.5), 0.3), hits(36, {0}, 0.9),
                                    hits(38, {1}, 0.85), hits(48, {2, 2.5}, 0.72),
                                    hits(45, {3, 3.5}, 0.8)}),
                     {},
                     {note(0, 1, 0.85, Role::ROOT), note(3.5, 0.5, 0.75, Role::APPROACH)},
                     {note(0, 1.5, 0.7, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.9), hits(36, {0}, 0.85)}),
                       {},
                       {note(0, 4, 0.9, Role::BASS_NOTE)},
                       {note(0, 4, 0.7, Role::CHORD_TONES)},
                       {}};
  // The bass keeps the main set's beats and roles, with only the notes at 2.5 and 3.5 a little
  // louder. The short chords move from 1.5 to 0.5 and 2.5. The 46 hit comes at 3.75, a sixteenth
  // after the last 42, and a kick takes its old place at 3.5.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.32), hits(36, {0}, 0.9), hits(38, {1}, 0.85),
                     hits(36, {1.5}, 0.7), hits(36, {2.5}, 0.55, 0.6), hits(38, {3}, 0.88),
                     hits(36, {3.5}, 0.65), hits(46, {3.75}, 0.45)}),
      {},
      {note(0, 0.5, 0.9, Role::ROOT), note(0.5, 0.5, 0.7, Role::ROOT), note(1, 0.5, 0.75, Role::ROOT),
       note(1.5, 0.5, 0.8, Role::ROOT), note(2, 0.5, 0.8, Role::FIFTH),
       note(2.5, 0.5, 0.7, Role::FIFTH), note(3, 0.5, 0.78, Role::ROOT),
       note(3.5, 0.5, 0.75, Role::APPROACH)},
      {note(0, 0.5, 0.75, Role::CHORD_TONES, ANCHOR_TAGS), note(0.5, 0.25, 0.5, Role::CHORD_TONES),
       note(1, 0.5, 0.65, Role::CHORD_TONES), note(2, 0.5, 0.65, Role::CHORD_TONES),
       note(2.5, 0.25, 0.5, Role::CHORD_TONES), note(3, 0.5, 0.68, Role::CHORD_TONES),
       note(3.5, 0.5, 0.6, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The first nullopt leaves the clave unset. The one between fill and ending is the intro slot,
  // and it has to stay so that the ending is not taken for an intro.
  const StylePattern pattern("rock-44", {4, 4}, 1, Feel{0.0, 8, 6, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"rock",
                      "Straight-eighth rock: kick on 1 and the \"and\" of 2, backbeat on 2 and 4, "
                      "chunked eighth-note comping.",
                      {pattern},
                      IntRange{90, 150},
                      120,
                      38,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {}};
}

}  // namespace

const PatternStyle& rockStyle() {
  // build() runs on the first call only, and its unnamed namespace keeps it apart from the
  // functions of the same name in the other groove files.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
