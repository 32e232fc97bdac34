// Reggae one drop: an empty downbeat, kick and rim together on 3, the off-beat skank
// and a syncopated bass.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

PatternStyle build() {
  // At beat 0 only 42 sounds; bass and chords enter at 0.5, and 36 and 37 land together at 2. The
  // bass rests from 1.25 to 2 and then runs unbroken to the bar line: 2 to 3, to 3.5, to 4. The
  // hits on 46 and 44 have chances of 0.5 and 0.4 and fall on beats where 42 plays anyway, so the
  // eighths go on without them.
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.3), hits(46, {1.5}, 0.4, 0.5), hits(36, {2}, 0.85),
                     hits(37, {2}, 0.7), hits(44, {3.5}, 0.3, 0.4)}),
      {},
      {note(0.5, 0.75, 0.8, Role::ROOT), note(2, 1, 0.9, Role::ROOT), note(3, 0.5, 0.75, Role::FIFTH),
       note(3.5, 0.5, 0.7, Role::APPROACH)},
      {note(0.5, 0.25, 0.5, Role::CHORD_TONES, ANCHOR_TAGS), note(1.5, 0.25, 0.5, Role::CHORD_TONES),
       note(2.5, 0.25, 0.5, Role::CHORD_TONES), note(3.5, 0.25, 0.5, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // Keeps the kick at 2 but without 37, and 48 and 45 follow from 2.5. The test holds this set,
  // like the main one, to a downbeat with nothing but 42.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.5), 0.3), hits(36, {2}, 0.85),
                                    hits(48, {2.5, 3}, 0.6), hits(45, {3.5}, 0.75)}),
                     {},
                     {note(0.5, 0.75, 0.8, Role::ROOT), note(2, 1, 0.9, Role::ROOT),
                      note(3.5, 0.5, 0.7, Role::APPROACH)},
                     {note(0.5, 0.25, 0.5, Role::CHORD_TONES, ANCHOR_TAGS),
                      note(1.5, 0.25, 0.5, Role::CHORD_TONES)},
                     {}};
  // The ending does land on the downbeat, with one bass note and one chord held for the full four
  // beats.
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.85), hits(36, {0}, 0.8)}),
                       {},
                       {note(0, 4, 0.9, Role::BASS_NOTE)},
                       {note(0, 4, 0.55, Role::CHORD_TONES)},
                       {}};
  // Unlike the main set, this one fills the downbeat: the kick plays all four beats at 0.6 and the
  // bass starts at 0. At beat 2, key 38 replaces 37.
  const PartSet variation{
      join<DrumHit>(
          {hits(42, every(0, 4, 0.5), 0.3), hits(36, {0, 1, 2, 3}, 0.6), hits(38, {2}, 0.75)}),
      {},
      {note(0, 0.75, 0.85, Role::ROOT), note(1.5, 0.5, 0.7, Role::FIFTH), note(2, 1, 0.9, Role::ROOT),
       note(3.5, 0.5, 0.7, Role::APPROACH)},
      {note(0.5, 0.25, 0.52, Role::CHORD_TONES, ANCHOR_TAGS),
       note(1.5, 0.25, 0.52, Role::CHORD_TONES), note(2.5, 0.25, 0.52, Role::CHORD_TONES),
       note(3.5, 0.25, 0.52, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  const StylePattern pattern("reggae-44", {4, 4}, 1, Feel{0.0, 8, 8.0, 0.06}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"reggae",
                      "Reggae one drop: empty downbeat, kick and rim on 3, off-beat skank, "
                      "syncopated bass.",
                      {pattern},
                      IntRange{60, 110},
                      80,
                      37,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {}};
}

}  // namespace

const PatternStyle& reggaeStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
