// Samba: a surdo two-feel on kick and low tom, shaker sixteenths, the tamborim's
// teleco-teco on the wood block, partido-alto comping and an anticipating bass; one
// bar of 4/4, or two bars of 2/4 playing the same cell.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Only the main cell uses this list; the fill and the variation spell out their own beats. Since
// the 2/4 pattern reuses the main cell, a change here alters both meters.
const std::vector<double> TELECO_TECO = {0, 0.75, 1.5, 2, 2.75, 3.5};

// Builds the 4/4 pattern first because the 2/4 pattern takes its feel and main part set from it.
PatternStyle build() {
  // The low tom on 0 and 2 is far softer than the kick on 1 and 3 (0.3 against 0.85), which puts
  // the weight on the second beat of each pair. The shaker step of 0.25 gives sixteen hits, with
  // the whole beats raised from 0.26 to 0.38. The last bass note starts at 3.75 and ends exactly
  // at 4, tagged as a push.
  const PartSet main{
      join<DrumHit>({hits(36, {1, 3}, 0.85), hits(45, {0, 2}, 0.3),
                     accent(hits(70, every(0, 4, 0.25), 0.26), {0, 1, 2, 3}, 0.38)}),
      join<DrumHit>({accent(hits(76, TELECO_TECO, 0.45), {0.75, 2.75}, 0.6),
                     hits(68, {1.5}, 0.35, 0.5)}),
      {note(0, 0.75, 0.7, Role::ROOT), note(1, 0.75, 0.85, Role::ROOT), note(2, 0.75, 0.7, Role::FIFTH),
       note(3, 0.5, 0.85, Role::ROOT), note(3.75, 0.25, 0.7, Role::ROOT, PUSH_TAGS)},
      {note(0, 0.5, 0.55, Role::CHORD_TONES, ANCHOR_TAGS), note(0.75, 0.5, 0.45, Role::CHORD_TONES),
       note(1.5, 0.5, 0.5, Role::CHORD_TONES), note(2.75, 0.5, 0.45, Role::CHORD_TONES),
       note(3.5, 0.5, 0.55, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The shaker range stops before 3, so its last hit is at 2.75 and beat 3 is left to four tom
  // sixteenths at 3, 3.25, 3.5 and 3.75.
  const PartSet fill44{join<DrumHit>({hits(36, {1}, 0.85), hits(45, {0, 2}, 0.35),
                                      accent(hits(70, every(0, 3, 0.25), 0.26), {0, 1, 2}, 0.38),
                                      hits(48, {3, 3.25}, 0.6), hits(45, {3.5, 3.75}, 0.7)}),
                       hits(76, {0, 0.75, 1.5, 2}, 0.45),
                       {note(1, 0.75, 0.85, Role::ROOT), note(3.75, 0.25, 0.7, Role::ROOT, PUSH_TAGS)},
                       {note(0, 1.5, 0.55, Role::CHORD_TONES, ANCHOR_TAGS)},
                       {}};
  const PartSet ending44{join<DrumHit>({hits(49, {0}, 0.9), hits(36, {0}, 0.85)}),
                         hits(68, {0}, 0.6),
                         {note(0, 4, 0.9, Role::BASS_NOTE)},
                         {note(0, 4, 0.65, Role::CHORD_TONES)},
                         {}};
  // Shaker accents move from the whole beats to the half beats. The bass is silent until beat 1,
  // and the anchor chord sits at 1.5 instead of 0.
  const PartSet variation44{
      join<DrumHit>({hits(36, {1, 3}, 0.85), hits(45, {0, 2}, 0.3),
                     accent(hits(70, every(0, 4, 0.25), 0.28), {0.5, 1.5, 2.5, 3.5}, 0.4)}),
      join<DrumHit>({hits(76, {0, 0.75, 1.5, 2.5, 3.25}, 0.45), hits(67, {1.5}, 0.4),
                     hits(68, {3.5}, 0.4)}),
      {note(1, 0.75, 0.85, Role::ROOT), note(2, 0.75, 0.7, Role::THIRD), note(3, 0.5, 0.85, Role::ROOT),
       note(3.75, 0.25, 0.7, Role::ROOT, PUSH_TAGS)},
      {note(0.75, 0.5, 0.5, Role::CHORD_TONES), note(1.5, 0.5, 0.55, Role::CHORD_TONES, ANCHOR_TAGS),
       note(3.5, 0.5, 0.5, Role::COLOUR, PUSH_TAGS)},
      {}};
  const StylePattern samba44("samba-44", {4, 4}, 1, Feel{0.0, 8, 6.0, 0.07}, std::nullopt,
                             PatternSections{main, fill44, std::nullopt, ending44}, {variation44});

  // Covers a single 2/4 bar although the pattern spans two, so its positions stay below 2. The
  // toms take the last two sixteenths, 1.5 and 1.75.
  const PartSet fill24{join<DrumHit>({hits(36, {1}, 0.85), hits(48, {1.5, 1.75}, 0.6)}),
                       hits(76, {0, 0.75}, 0.45),
                       {note(1, 0.5, 0.85, Role::ROOT)},
                       {note(0, 1, 0.55, Role::CHORD_TONES, ANCHOR_TAGS)},
                       {}};
  // Same hits as the 4/4 ending, but the notes last 2, the length of this bar.
  const PartSet ending24{join<DrumHit>({hits(49, {0}, 0.9), hits(36, {0}, 0.85)}),
                         hits(68, {0}, 0.6),
                         {note(0, 2, 0.9, Role::BASS_NOTE)},
                         {note(0, 2, 0.65, Role::CHORD_TONES)},
                         {}};
  // The 2/4 pattern plays the 4/4 main cell over two bars, with its own fill and ending.
  const StylePattern samba24("samba-24", {2, 4}, 2, samba44.feel, std::nullopt,
                             PatternSections{samba44.sections.main, fill24, std::nullopt, ending24},
                             {});
  // The tests address the patterns by index, 4/4 at 0 and 2/4 at 1, so their order matters.
  return PatternStyle{
      "samba",
      "Brazilian samba: surdo two-feel, shaker sixteenths, teleco-teco, partido-alto comping, "
      "anticipating bass.",
      {samba44, samba24},
      IntRange{160, 240},
      200,
      76,
      true,
      ChainOverrides{},
      8,
      4,
      {"surdo -> kick (strong beat) + low tom (weak beat): no surdo sample exists",
       "tamborim -> high woodblock: no tamborim sample exists",
       "pandeiro / caixa -> shaker with accents: no pandeiro or caixa sample exists"}};
}

}  // namespace

// Both meters belong to one shared object, created on the first call and kept until the program
// ends.
const PatternStyle& sambaStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
