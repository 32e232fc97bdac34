// Afro-Cuban 12/8 (and 6/8): the bembé bell, the 6/8 conga martillo, and a bass
// ostinato with a push into the next bar. One pattern covers a 12/8 bar; the 6/8
// pattern plays the same cells over two bars.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Seven strokes over twelve beats, with gaps of 2, 1, 2, 1, 2, 2 and 2, the last leading back to
// 0. This global is built at start-up and build() reads it, so the first call of afroStyle() must
// come after that.
const std::vector<double> BELL = {0, 2, 3, 5, 6, 8, 10};

PatternStyle build() {
  // The accent lifts the strokes on 0 and 6, the starts of the two halves, from 0.5 to 0.7. These
  // are also the downbeats of the two bars when the set is played in 6/8.
  const PartSet main{accent(hits(56, BELL, 0.5), {0, 6}, 0.7),
                     join<DrumHit>({hits(64, {0, 6}, 0.7), hits(62, {2, 5, 8, 11}, 0.3),
                                    hits(63, {3, 9}, 0.65), hits(70, {0, 3, 6, 9}, 0.35)}),
                     {note(0, 2.5, 0.85, Role::ROOT), note(4, 1.5, 0.7, Role::FIFTH),
                      note(6, 2.0, 0.8, Role::ROOT), note(9, 3.0, 0.75, Role::ROOT, PUSH_TAGS)},
                     {note(0, 2.5, 0.55, Role::CHORD_TONES, ANCHOR_TAGS),
                      note(3, 1.5, 0.45, Role::CHORD_TONES),
                      note(6, 2.0, 0.5, Role::CHORD_TONES, ANCHOR_TAGS),
                      note(10, 2.0, 0.45, Role::CHORD_TONES, PUSH_TAGS)},
                     {}};
  // The bell rhythm moves to key 68, with key 67 added on 0 and 6 as separate hits rather than as
  // an accent. The bass is copied from `main`, so an edit there changes both.
  const PartSet variation{
      join<DrumHit>({hits(68, BELL, 0.45), hits(67, {0, 6}, 0.55)}),
      join<DrumHit>({hits(64, {0, 6}, 0.7), hits(63, {3, 5, 9, 11}, 0.6), hits(62, {2, 8}, 0.3),
                     hits(70, {0, 3, 6, 9}, 0.35)}),
      main.bass,
      {note(0, 3.0, 0.55, Role::CHORD_TONES, ANCHOR_TAGS), note(5, 1.0, 0.45, Role::COLOUR),
       note(6, 3.0, 0.5, Role::CHORD_TONES), note(10, 2.0, 0.45, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The bell stops after beat 5, and keys 48 and 45 fill the second half with three hits each. The
  // last bass note starts on 9 and lasts 3, so it reaches exactly to the end of the bar.
  const PartSet fill128{join<DrumHit>({hits(56, {0, 2, 3, 5}, 0.5), hits(48, {6, 7, 8}, 0.55),
                                       hits(45, {9, 10, 11}, 0.7)}),
                        hits(63, {0, 3}, 0.6),
                        {note(0, 3.0, 0.85, Role::ROOT), note(9, 3.0, 0.75, Role::ROOT, PUSH_TAGS)},
                        {note(0, 4.0, 0.55, Role::CHORD_TONES, ANCHOR_TAGS)},
                        {}};
  // `length` must be the bar length in beats, 12 or 6, so that the closing bass note and chord
  // ring for one full bar.
  const auto endingOf = [](double length) {
    return PartSet{join<DrumHit>({hits(49, {0}, 0.9), hits(56, {0}, 0.6)}),
                   hits(64, {0}, 0.8),
                   {note(0, length, 0.9, Role::BASS_NOTE)},
                   {note(0, length, 0.65, Role::CHORD_TONES)},
                   {}};
  };
  // A separate fill is needed because a 6/8 bar has only beats 0 to 5; the hits of `fill128` from
  // 6 on would fall outside it.
  const PartSet fill68{join<DrumHit>({hits(56, {0, 2}, 0.5), hits(45, {3, 4, 5}, 0.7)}),
                       hits(63, {0}, 0.6),
                       {note(0, 3.0, 0.85, Role::ROOT)},
                       {note(0, 3.0, 0.55, Role::CHORD_TONES, ANCHOR_TAGS)},
                       {}};
  const Feel feel{0.0, 8, 8.0, 0.06};
  const StylePattern twelve("afro-12-8-128", {12, 8}, 1, feel, std::nullopt,
                            PatternSections{main, fill128, std::nullopt, endingOf(12.0)},
                            {variation});
  // The pattern spans two bars, so the twelve-beat `main` and `variation` are reused unchanged:
  // the first bar plays beats 0 to 6 and the second plays 6 to 12.
  const StylePattern six("afro-6-8", {6, 8}, 2, feel, std::nullopt,
                         PatternSections{main, fill68, std::nullopt, endingOf(6.0)}, {variation});
  return PatternStyle{"afro-12-8",
                      "Afro-Cuban 12/8 (and 6/8): bembé bell, 6/8 conga martillo, bass ostinato "
                      "with a push into the next bar.",
                      {twelve, six},
                      IntRange{80, 200},
                      120,
                      56,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {"bembé bell -> cowbell (main) / agogô (variation): no hand bell in the "
                       "shipped packs"}};
}

}  // namespace

const PatternStyle& afroStyle() {
  // Built once, on the first call, and kept until the program ends, so callers may hold on to the
  // reference.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
