// Smooth jazz: sparse and soft, one held chord a bar, a bass that anticipates the next
// chord.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

PatternStyle build() {
  // The drums add just two hits to the quiet eighths, at 0 and 2. The bass lengths 3 + 0.5 + 0.5
  // fill the bar, and its approach note at 3.5 carries the push tag, which the shuffle and slow
  // rock basses leave off.
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.16), hits(36, {0}, 0.7), hits(37, {2}, 0.5)}),
      {},
      {note(0, 3, 0.7, Role::ROOT), note(3, 0.5, 0.6, Role::FIFTH),
       note(3.5, 0.5, 0.6, Role::APPROACH, PUSH_TAGS)},
      {note(0, 4, 0.45, Role::CHORD_TONES, ANCHOR_TAGS)},
      {}};
  // The bass keeps only its long root, so the push into the next bar is absent here. The hit on
  // beat 2 is gone too, leaving the toms at 2.5 and 3.5 exposed.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.5), 0.16), hits(36, {0}, 0.7),
                                    hits(48, {2.5}, 0.45), hits(45, {3.5}, 0.55)}),
                     {},
                     {note(0, 3, 0.7, Role::ROOT)},
                     {note(0, 4, 0.45, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.6), hits(36, {0}, 0.65)}),
                       {},
                       {note(0, 4, 0.8, Role::BASS_NOTE)},
                       {note(0, 4, 0.5, Role::CHORD_TONES)},
                       {}};
  // The kick at 2.5 has a chance of 0.4, the only optional hit in this style. The bass note at
  // beat 3 is the root an octave up, and 1.5 + 1.5 + 0.5 + 0.5 still fills the bar.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.18), hits(36, {0}, 0.72), hits(37, {2}, 0.52),
                     hits(36, {2.5}, 0.45, 0.4)}),
      {},
      {note(0, 1.5, 0.72, Role::ROOT), note(1.5, 1.5, 0.62, Role::FIFTH),
       RoleNote{3, 0.5, 0.6, Role::ROOT, 1}, note(3.5, 0.5, 0.6, Role::APPROACH, PUSH_TAGS)},
      {note(0, 4, 0.46, Role::CHORD_TONES, ANCHOR_TAGS)},
      {}};
  const StylePattern pattern("smooth-44", {4, 4}, 1, Feel{0.05, 8, 10, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"smooth",
                      "Smooth jazz/AC: sparse, brushed, one held pad voicing a bar, bass "
                      "anticipating into the next chord.",
                      {pattern},
                      IntRange{70, 110},
                      88,
                      37,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {}};
}

}  // namespace

// The first call builds the style, and later calls share it.
const PatternStyle& smoothStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
