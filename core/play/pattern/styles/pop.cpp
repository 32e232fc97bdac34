// Pop: even eighths, kick on 1 and 3 with a lift, backbeat on 2 and 4, sustained chords
// rather than eighth-note stabs.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

PatternStyle build() {
  // every(0, 4, 0.5) leaves out its end, giving eight hits from 0 to 3.5. The chords join without
  // a gap, 0 to 1.5, to 2, to 3.5, to 4, while the bass rests from 1.5 to 2. Only the kick at 2.5
  // is left to chance, at 0.5.
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.28), hits(36, {0}, 0.85), hits(38, {1}, 0.8),
                     hits(36, {2}, 0.75), hits(36, {2.5}, 0.5, 0.5), hits(38, {3}, 0.82)}),
      {},
      {note(0, 1.5, 0.8, Role::ROOT), note(2, 1.5, 0.78, Role::ROOT),
       note(3.5, 0.5, 0.68, Role::APPROACH)},
      {note(0, 1.5, 0.55, Role::CHORD_TONES, ANCHOR_TAGS), note(1.5, 0.5, 0.45, Role::CHORD_TONES),
       note(2, 1.5, 0.55, Role::CHORD_TONES), note(3.5, 0.5, 0.5, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The 42 pulse stops after 1.5, and 48 then 45 carry the eighths on from 2 to 3.5. The bass ends
  // at 1.5 and the chord at 2, leaving the second half of the bar to the drums.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.5), 0.28), hits(36, {0}, 0.85),
                                    hits(38, {1}, 0.8), hits(48, {2, 2.5}, 0.6),
                                    hits(45, {3, 3.5}, 0.7)}),
                     {},
                     {note(0, 1.5, 0.8, Role::ROOT)},
                     {note(0, 2, 0.55, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.85), hits(36, {0}, 0.8)}),
                       {},
                       {note(0, 4, 0.85, Role::BASS_NOTE)},
                       {note(0, 4, 0.6, Role::CHORD_TONES)},
                       {}};
  // The uncertain kick moves from 2.5 to 1.5, where the bass now plays the fifth and the chord is
  // struck again. The first bass note and chord are cut to one beat, so both rest from 1 to 1.5
  // before it.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.28), hits(36, {0}, 0.85), hits(38, {1}, 0.8),
                     hits(36, {1.5}, 0.5, 0.5), hits(36, {2}, 0.75), hits(38, {3}, 0.82)}),
      {},
      {note(0, 1, 0.8, Role::ROOT), note(1.5, 0.5, 0.68, Role::FIFTH), note(2, 1.5, 0.78, Role::ROOT),
       note(3.5, 0.5, 0.68, Role::APPROACH)},
      {note(0, 1, 0.55, Role::CHORD_TONES, ANCHOR_TAGS), note(1.5, 0.5, 0.48, Role::CHORD_TONES),
       note(2, 1.5, 0.55, Role::CHORD_TONES), note(3.5, 0.5, 0.5, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  const StylePattern pattern("pop-44", {4, 4}, 1, Feel{0.0, 8, 6, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"pop",
                      "Even-eighth pop: kick on 1 and 3 with a lift, backbeat 2/4, sustained "
                      "chordal comping rather than eighth-note stabs.",
                      {pattern},
                      IntRange{95, 130},
                      112,
                      38,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {}};
}

}  // namespace

const PatternStyle& popStyle() {
  // Each call returns this one object, so a reference taken from it does not depend on the
  // caller's scope.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
