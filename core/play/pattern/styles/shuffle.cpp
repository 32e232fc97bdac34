// Shuffle: a blues shuffle with true triplet swing, a boogie bass locked to the kick
// and a ghost-note backbeat.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Positions are written as straight eighths, 0, 0.5, 1 and so on, and the swing comes from the
// Feel given to the pattern. Writing swung positions here as well would apply the swing twice.
PatternStyle build() {
  // The kicks at 0, 2 and 2.5 each coincide with a bass note, so moving one means moving the
  // other. The key 38 hit at beat 1 is the ghost: softer than those at 1.5 and 3.5, and played
  // with a chance of 0.6.
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.3), hits(36, {0}, 0.85), hits(38, {1}, 0.5, 0.6),
                     hits(38, {1.5}, 0.88), hits(36, {2}, 0.7), hits(36, {2.5}, 0.55),
                     hits(38, {3.5}, 0.88)}),
      {},
      {note(0, 0.5, 0.85, Role::ROOT), note(0.5, 0.5, 0.7, Role::FIFTH), note(1, 0.5, 0.8, Role::ROOT),
       note(1.5, 0.5, 0.68, Role::SEVENTH), note(2, 0.5, 0.85, Role::ROOT),
       note(2.5, 0.5, 0.7, Role::FIFTH), note(3, 0.5, 0.8, Role::ROOT),
       note(3.5, 0.5, 0.72, Role::APPROACH)},
      {note(0, 0.5, 0.65, Role::CHORD_TONES, ANCHOR_TAGS), note(1, 0.5, 0.55, Role::CHORD_TONES),
       note(2, 0.5, 0.62, Role::CHORD_TONES), note(3, 0.5, 0.6, Role::CHORD_TONES),
       note(3.5, 0.5, 0.55, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The eighths on key 42 stop after 1.5, and the toms take over from beat 2 in two pairs, the
  // second louder. The bass rests from beat 1 until its approach note at 3.5.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.5), 0.3), hits(36, {0}, 0.85),
                                    hits(38, {1.5}, 0.88), hits(48, {2, 2.5}, 0.65),
                                    hits(45, {3, 3.5}, 0.78)}),
                     {},
                     {note(0, 0.5, 0.85, Role::ROOT), note(0.5, 0.5, 0.7, Role::FIFTH),
                      note(3.5, 0.5, 0.72, Role::APPROACH)},
                     {note(0, 1.5, 0.62, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.88), hits(36, {0}, 0.8)}),
                       {},
                       {note(0, 4, 0.9, Role::BASS_NOTE)},
                       {note(0, 4, 0.68, Role::CHORD_TONES)},
                       {}};
  // Drops the ghost hit and the kick at 2.5, leaving no optional hits. The bass climbs root,
  // third, fifth, seventh to the root an octave up on beat 2, then descends. That top note is a
  // plain RoleNote because its fifth field holds the octave shift.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.3), hits(36, {0}, 0.85), hits(38, {1.5}, 0.88),
                     hits(36, {2}, 0.7), hits(38, {3.5}, 0.88)}),
      {},
      {note(0, 0.5, 0.85, Role::ROOT), note(0.5, 0.5, 0.72, Role::THIRD),
       note(1, 0.5, 0.75, Role::FIFTH), note(1.5, 0.5, 0.7, Role::SEVENTH),
       RoleNote{2, 0.5, 0.78, Role::ROOT, 1}, note(2.5, 0.5, 0.68, Role::SEVENTH),
       note(3, 0.5, 0.76, Role::FIFTH), note(3.5, 0.5, 0.72, Role::APPROACH)},
      {note(0, 0.5, 0.65, Role::CHORD_TONES, ANCHOR_TAGS), note(2, 0.5, 0.6, Role::CHORD_TONES),
       note(3.5, 0.5, 0.55, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The first Feel value, 0.667, is the 2:1 swing; the other 4/4 grooves built this way keep it at
  // or near 0.
  const StylePattern pattern("shuffle-44", {4, 4}, 1, Feel{0.667, 8, 8, 0.06}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"shuffle",
                      "Blues shuffle: true 2:1 triplet swing, boogie bass locked to the kick, "
                      "ghost-note backbeat.",
                      {pattern},
                      IntRange{80, 140},
                      100,
                      38,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {}};
}

}  // namespace

// Later calls return the same object, so build() runs once.
const PatternStyle& shuffleStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
