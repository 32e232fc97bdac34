// Calypso: the high wood block plays the iron with syncopated accents, two congas
// answer each other, the bass pushes to the fifth and anticipates the next chord, and
// the harmony plays short off-beat chops.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

PatternStyle build() {
  // The accents lift the wood block from 0.35 to 0.55 at 1.5 and 3.5. The congas alternate
  // strictly between keys 62 and 63. Each chop lasts 0.4, so it stops just before the next beat,
  // and the last one ends at 3.9, inside the bar.
  const PartSet main{accent(hits(76, every(0.0, 4.0, 0.5), 0.35), {1.5, 3.5}, 0.55),
                     {DrumHit{0.0, 62, 0.6}, DrumHit{1.0, 63, 0.55}, DrumHit{1.5, 62, 0.4},
                      DrumHit{2.5, 63, 0.6}, DrumHit{3.0, 62, 0.45}, DrumHit{3.5, 63, 0.65}},
                     {note(0.0, 1.0, 0.85, Role::ROOT), note(1.5, 0.5, 0.72, Role::FIFTH),
                      note(2.0, 1.5, 0.8, Role::ROOT), note(3.5, 0.5, 0.72, Role::APPROACH, PUSH_TAGS)},
                     {note(0.5, 0.4, 0.55, Role::CHORD_TONES, ANCHOR_TAGS),
                      note(1.5, 0.4, 0.5, Role::CHORD_TONES), note(2.5, 0.4, 0.55, Role::CHORD_TONES),
                      note(3.5, 0.4, 0.5, Role::CHORD_TONES, PUSH_TAGS)},
                     {}};
  // The eighths are split between two keys, 76 on the beats and 77 on the off-beats. join lists
  // the four 76 hits first, so the list is not in time order. The root on 2 shrinks from 1.5 beats
  // to 1.0 to make room for the COLOUR note on 3, and the chop at 1.5 is left out.
  const PartSet variation{
      join<DrumHit>({hits(76, {0.0, 1.0, 2.0, 3.0}, 0.4), hits(77, {0.5, 1.5, 2.5, 3.5}, 0.45)}),
      {DrumHit{0.0, 62, 0.6}, DrumHit{1.0, 63, 0.58}, DrumHit{2.0, 62, 0.45}, DrumHit{2.5, 63, 0.62},
       DrumHit{3.5, 63, 0.66}},
      {note(0.0, 1.0, 0.85, Role::ROOT), note(1.5, 0.5, 0.72, Role::FIFTH),
       note(2.0, 1.0, 0.8, Role::ROOT), note(3.0, 0.5, 0.7, Role::COLOUR),
       note(3.5, 0.5, 0.72, Role::APPROACH, PUSH_TAGS)},
      {note(0.5, 0.4, 0.56, Role::CHORD_TONES, ANCHOR_TAGS), note(2.5, 0.4, 0.55, Role::CHORD_TONES),
       note(3.5, 0.4, 0.5, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The end of every is excluded, so the wood block plays 0, 0.5, 1 and 1.5 and stops before the
  // congas take over at 2.0. Keep the two ranges apart, as the test checks both sides of that
  // border. The approach carries no push tag here, unlike in main and the variation.
  const PartSet fill{accent(hits(76, every(0.0, 2.0, 0.5), 0.35), {1.5}, 0.55),
                     join<DrumHit>({hits(63, {2.0, 2.5, 3.0}, 0.6), hits(62, {3.5}, 0.4)}),
                     {note(0.0, 1.0, 0.85, Role::ROOT), note(3.5, 0.5, 0.72, Role::APPROACH)},
                     {note(0.5, 1.0, 0.55, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  // A single attack on beat 0, with bass and chord held for the full four beats.
  const PartSet ending{join<DrumHit>({hits(49, {0.0}, 0.85), hits(76, {0.0}, 0.55)}),
                       {DrumHit{0.0, 63, 0.8}},
                       {note(0.0, 4.0, 0.9, Role::BASS_NOTE)},
                       {note(0.0, 4.0, 0.65, Role::CHORD_TONES)},
                       {}};
  // The sections run main, fill, intro, ending; the intro is left empty.
  const StylePattern pattern("calypso-44", {4, 4}, 1, Feel{0.0, 8, 7.0, 0.06}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  // Fields are set by position. The 4 before the substitution notes is variationEvery, next to
  // another plain integer that is easy to swap with it.
  return PatternStyle{"calypso",
                      "Calypso: woodblock \"iron\" with syncopated accents, conversational congas, "
                      "bass pushing to the fifth on the \"and\" of 2, off-beat harmony chops.",
                      {pattern},
                      IntRange{110, 140},
                      122,
                      76,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {"no steel pan sample -- the \"iron\" is the high woodblock, and the pan's "
                       "melodic role is left to the harmony part"}};
}

}  // namespace

const PatternStyle& calypsoStyle() {
  // One shared instance, so its address stays the same; the lookup test compares pointers.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
