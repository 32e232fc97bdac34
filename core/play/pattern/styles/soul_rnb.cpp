// Soul and R&B: laid-back sixteenths, a legato bass with an octave lift, guide-tone
// comping doubled by the root an octave down.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Builds four one-bar part sets and wraps them in a single pattern. Each set is filled by
// position: drums, perc, bass, harmony, harmony2. An empty {} therefore holds the place of a
// silent part and can't be dropped from the middle.
PatternStyle build() {
  // The key 38 hit on 2.75 is soft and has a chance of 0.5, unlike the firm ones on 1 and 3.
  // RoleNote is written out where a note needs an octave: 1 lifts the bass on 2, -1 lowers the
  // doubled root.
  const PartSet main{
      join<DrumHit>({hits(42, every(0, 4, 0.25), 0.2), hits(36, {0}, 0.78), hits(36, {1.75}, 0.55),
                     hits(38, {1}, 0.68), hits(38, {2.75}, 0.35, 0.5), hits(38, {3}, 0.7)}),
      {},
      {note(0, 1.5, 0.78, Role::ROOT), note(1.5, 0.5, 0.62, Role::FIFTH),
       RoleNote{2, 1, 0.72, Role::ROOT, 1}, note(3.5, 0.5, 0.65, Role::APPROACH, PUSH_TAGS)},
      {note(0, 1.75, 0.55, Role::GUIDE_TONES, ANCHOR_TAGS), note(2, 1.5, 0.5, Role::GUIDE_TONES),
       note(3.5, 0.5, 0.48, Role::GUIDE_TONES, PUSH_TAGS)},
      {RoleNote{0, 1.75, 0.4, Role::ROOT, -1, std::nullopt, ANCHOR_TAGS},
       RoleNote{2, 2, 0.38, Role::ROOT, -1}}};
  // The hi-hat stops before beat 2, since every() leaves out its end, and keys 48 and 45 take
  // over. Bass and harmony have ended by then too.
  const PartSet fill{join<DrumHit>({hits(42, every(0, 2, 0.25), 0.2), hits(36, {0}, 0.78),
                                    hits(38, {1}, 0.68), hits(48, {2, 2.5}, 0.5),
                                    hits(45, {3, 3.5}, 0.62)}),
                     {},
                     {note(0, 1.5, 0.78, Role::ROOT)},
                     {note(0, 2, 0.55, Role::GUIDE_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.75), hits(36, {0}, 0.7)}),
                       {},
                       {note(0, 4, 0.85, Role::BASS_NOTE)},
                       {note(0, 4, 0.55, Role::GUIDE_TONES)},
                       {}};
  // Key 37 on beat 2 replaces the key 38 backbeat, and both harmony parts hold for all four beats.
  const PartSet variation{
      join<DrumHit>({hits(42, every(0, 4, 0.25), 0.18), hits(36, {0}, 0.75), hits(36, {2.5}, 0.5),
                     hits(37, {2}, 0.6)}),
      {},
      {note(0, 2, 0.75, Role::ROOT), note(2, 1.5, 0.68, Role::FIFTH),
       note(3.5, 0.5, 0.62, Role::APPROACH, PUSH_TAGS)},
      {note(0, 4, 0.5, Role::GUIDE_TONES, ANCHOR_TAGS)},
      {RoleNote{0, 4, 0.36, Role::ROOT, -1, std::nullopt, ANCHOR_TAGS}}};
  const StylePattern pattern("soul-rnb-44", {4, 4}, 1, Feel{0.08, 16, 9.0, 0.06}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"soul-rnb",
                      "Soul/R&B pocket: laid-back 16ths, legato bass with octave lift, Rhodes-style "
                      "guide-tone comping doubled an octave down.",
                      {pattern},
                      IntRange{65, 100},
                      80,
                      37,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {}};
}

}  // namespace

const PatternStyle& soulRnbStyle() {
  // Built on the first call and shared afterwards. C++ makes this initialization thread-safe, and
  // the reference stays valid until the program exits.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
