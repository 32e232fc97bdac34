// Slow rock: a half-time rock ballad with the backbeat on 3 only, a sustained root-led
// bass and a held chord every bar.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Beats count from 0, so the backbeat on 3 is written as beat 2 in the part sets below.
PatternStyle build() {
  // Key 37 sounds once, at beat 2, which gives the half-time feel. The bass lengths 2 + 1.5 + 0.5
  // fill the four beats, with the approach note in the last eighth.
  const PartSet main{join<DrumHit>({hits(42, every(0, 4, 0.5), 0.22), hits(36, {0}, 0.8),
                                    hits(36, {2.5}, 0.6), hits(37, {2}, 0.72), hits(46, {3.5}, 0.35)}),
                     {},
                     {note(0, 2, 0.75, Role::ROOT), note(2, 1.5, 0.7, Role::FIFTH),
                      note(3.5, 0.5, 0.6, Role::APPROACH)},
                     {note(0, 4, 0.5, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  // The backbeat at 2 is kept and the toms enter right after it, at 2.5. The bass stops at beat 2
  // and has no approach note, while the chord holds for the whole bar.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.5), 0.2), hits(36, {0}, 0.8),
                                    hits(37, {2}, 0.72), hits(48, {2.5, 3}, 0.55),
                                    hits(45, {3.5}, 0.65)}),
                     {},
                     {note(0, 2, 0.75, Role::ROOT)},
                     {note(0, 4, 0.5, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.75), hits(36, {0}, 0.7)}),
                       {},
                       {note(0, 4, 0.85, Role::BASS_NOTE)},
                       {note(0, 4, 0.55, Role::CHORD_TONES)},
                       {}};
  // The backbeat moves to key 38 at a lower velocity, 0.6 instead of 0.72, and key 37 is absent so
  // the two do not double. The bass adds a third at 1.5 by shortening the root, and 1.5 + 0.5 +
  // 1.5 + 0.5 still makes 4.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.5), 0.24), hits(36, {0}, 0.82), hits(38, {2}, 0.6),
                     hits(36, {2.5}, 0.6), hits(46, {3.5}, 0.38)}),
      {},
      {note(0, 1.5, 0.78, Role::ROOT), note(1.5, 0.5, 0.65, Role::THIRD),
       note(2, 1.5, 0.72, Role::FIFTH), note(3.5, 0.5, 0.62, Role::APPROACH)},
      {note(0, 4, 0.52, Role::CHORD_TONES, ANCHOR_TAGS)},
      {}};
  const StylePattern pattern("slow-rock-44", {4, 4}, 1, Feel{0, 8, 10, 0.06}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"slow-rock",
                      "Half-time slow rock: snare on 3 only, sustained root-led bass, held pad "
                      "comping.",
                      {pattern},
                      IntRange{55, 85},
                      68,
                      37,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {}};
}

}  // namespace

// Built once on first use; the reference stays valid for the rest of the program.
const PatternStyle& slowRockStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
