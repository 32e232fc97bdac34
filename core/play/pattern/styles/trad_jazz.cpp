// Trad jazz: a New Orleans two-beat, a tuba-style bass on 1 and 3 with a pushed
// approach, a banjo-style chunk on every beat on the piano, closed hi-hat eighths and a
// cross-stick backbeat.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Assembles the main, fill, ending and variation bars, each filled by position as drums, perc,
// bass, harmony, harmony2. The last is empty throughout, as the chords have no doubling part.
PatternStyle build() {
  // Each chord lasts 0.4 of a beat, leaving 0.6 of silence before the next, which makes the chunk.
  // The bass has no gaps: 0 to 2, 2 to 3.5, then the approach up to the barline.
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.24), hits(37, {1}, 0.62), hits(37, {3}, 0.65)}),
      {},
      {note(0, 2, 0.82, Role::ROOT), note(2, 1.5, 0.75, Role::FIFTH),
       note(3.5, 0.5, 0.65, Role::APPROACH, PUSH_TAGS)},
      {note(0, 0.4, 0.6, Role::CHORD_TONES, ANCHOR_TAGS), note(1, 0.4, 0.55, Role::CHORD_TONES),
       note(2, 0.4, 0.58, Role::CHORD_TONES), note(3, 0.4, 0.55, Role::CHORD_TONES)},
      {}};
  // Hi-hat and chord give way at beat 2 to keys 48 and 45. The bass rests from 2 to 3.5, and its
  // approach has no push tag here, unlike in the main bar and the variation.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.5), 0.22), hits(37, {1}, 0.62),
                                    hits(48, {2, 2.5}, 0.6), hits(45, {3, 3.5}, 0.72)}),
                     {},
                     {note(0, 2, 0.82, Role::ROOT), note(3.5, 0.5, 0.65, Role::APPROACH)},
                     {note(0, 2, 0.6, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.8), hits(37, {0}, 0.6)}),
                       {},
                       {note(0, 4, 0.85, Role::BASS_NOTE)},
                       {note(0, 4, 0.62, Role::CHORD_TONES)},
                       {}};
  // The bass walks root, third, fifth, approach: the main bar's fifth moves from 2 to 3 and is cut
  // to half a beat to make room for the approach on 3.5.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.26), hits(37, {1}, 0.64), hits(37, {3}, 0.66)}),
      {},
      {note(0, 2, 0.82, Role::ROOT), note(2, 1, 0.72, Role::THIRD), note(3, 0.5, 0.72, Role::FIFTH),
       note(3.5, 0.5, 0.66, Role::APPROACH, PUSH_TAGS)},
      {note(0, 0.4, 0.6, Role::CHORD_TONES, ANCHOR_TAGS), note(1, 0.4, 0.56, Role::CHORD_TONES),
       note(2, 0.4, 0.58, Role::CHORD_TONES), note(3, 0.4, 0.56, Role::CHORD_TONES)},
      {}};
  const StylePattern pattern("trad-jazz-44", {4, 4}, 1, Feel{0.3, 8, 8, 0.06}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{
      "trad-jazz",
      "New Orleans two-beat: tuba-style bass on 1 and 3 only, a four-to-the-bar banjo chunk, "
      "cross-stick backbeat.",
      {pattern},
      IntRange{140, 200},
      170,
      37,
      true,
      ChainOverrides{},
      8,
      8,
      {"no banjo/tuba samples — the banjo's pulse is the harmony part, the tuba's is the bass "
       "role"}};
}

}  // namespace

const PatternStyle& tradJazzStyle() {
  // One instance serves every caller; it is created on the first call and never changed, as it is
  // const.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
