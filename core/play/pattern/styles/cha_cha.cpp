// Cha-cha-chá: cowbell on the quarters, güiro long-short-short, a conga marcha, a bass
// anticipating the next chord from the "and" of 4, and a comp with a pushed last stroke.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Used by main and the variation. The fifth stops at 2.5, leaving a full beat of silence before
// the root at 3.5 leads into the next bar.
std::vector<RoleNote> bass() {
  return {note(0.0, 1.0, 0.85, Role::ROOT), note(2.0, 0.5, 0.75, Role::FIFTH),
          note(3.5, 0.5, 0.85, Role::ROOT, PUSH_TAGS)};
}

PatternStyle build() {
  // The cowbell hits are grouped by velocity, so their beats run 0, 2, 1, 3, 3.5, an order the
  // test fixes. The percussion holds six güiro strokes, with 74 on 0 and 2 and 73 on the pairs
  // after them, followed by eight conga strokes that peak at 0.8 on 3.5.
  const PartSet main{
      join<DrumHit>({hits(56, {0.0, 2.0}, 0.72), hits(56, {1.0}, 0.5), hits(56, {3.0, 3.5}, 0.66)}),
      {DrumHit{0.0, 74, 0.5}, DrumHit{1.0, 73, 0.4}, DrumHit{1.5, 73, 0.4}, DrumHit{2.0, 74, 0.5},
       DrumHit{3.0, 73, 0.4}, DrumHit{3.5, 73, 0.4}, DrumHit{0.0, 62, 0.28},
       DrumHit{0.5, 62, 0.28}, DrumHit{1.0, 62, 0.55}, DrumHit{1.5, 62, 0.26},
       DrumHit{2.0, 62, 0.26}, DrumHit{2.5, 62, 0.26}, DrumHit{3.0, 63, 0.72},
       DrumHit{3.5, 63, 0.8}},
      bass(),
      {note(0.0, 0.75, 0.6, Role::CHORD_TONES, ANCHOR_TAGS), note(1.5, 0.5, 0.5, Role::CHORD_TONES),
       note(2.5, 0.5, 0.45, Role::CHORD_TONES), note(3.5, 0.5, 0.6, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The güiro is absent, and the eight conga strokes are followed by one hit on key 60 at 2.5. Its
  // last argument is a chance of 0.5, the only one in this style. The inner braces turn the loose
  // strokes into one list that join can append to. The harmony drops the strike at 2.5 and
  // recolours the one at 1.5.
  const PartSet variation{
      join<DrumHit>({hits(56, {0.0, 1.0, 2.0, 3.0}, 0.7), hits(56, {3.5}, 0.6)}),
      join<DrumHit>({{DrumHit{0.0, 62, 0.28}, DrumHit{0.5, 62, 0.28}, DrumHit{1.0, 62, 0.55},
                      DrumHit{1.5, 62, 0.28}, DrumHit{2.0, 62, 0.28}, DrumHit{2.5, 62, 0.28},
                      DrumHit{3.0, 63, 0.78}, DrumHit{3.5, 63, 0.78}},
                     hits(60, {2.5}, 0.4, 0.5)}),
      bass(),
      {note(0.0, 0.75, 0.62, Role::CHORD_TONES, ANCHOR_TAGS), note(1.5, 0.5, 0.5, Role::COLOUR),
       note(3.5, 0.5, 0.6, Role::CHORD_TONES, PUSH_TAGS)},
      {}};
  // The cowbell covers the first two beats, then keys 65 and 66 take two eighths each, rising from
  // 0.6 to 0.75. The chord ends at 2.0, just as they enter. The bass keeps the outer notes of the
  // shared line and omits the fifth.
  const PartSet fill{
      join<DrumHit>({hits(56, {0.0, 1.0}, 0.6), hits(65, {2.0, 2.5}, 0.6), hits(66, {3.0, 3.5}, 0.75)}),
      join<DrumHit>({{DrumHit{0.0, 74, 0.5}}, hits(63, {1.5, 3.5}, 0.7)}),
      {note(0.0, 1.0, 0.85, Role::ROOT), note(3.5, 0.5, 0.85, Role::ROOT, PUSH_TAGS)},
      {note(0.0, 2.0, 0.6, Role::CHORD_TONES, ANCHOR_TAGS)},
      {}};
  // Bass and chord ring through the bar after one joint attack on beat 0.
  const PartSet ending{join<DrumHit>({hits(49, {0.0}, 0.85), hits(56, {0.0}, 0.6)}),
                       hits(63, {0.0}, 0.8),
                       {note(0.0, 4.0, 0.9, Role::BASS_NOTE)},
                       {note(0.0, 4.0, 0.7, Role::CHORD_TONES)},
                       {}};
  // The variation stays outside the sections, and the missing third section is the intro.
  const StylePattern pattern("cha-cha-44", {4, 4}, 1, Feel{0.0, 8, 7.0, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  // The empty list at the end means no substitutions are declared, which the test expects.
  return PatternStyle{"cha-cha",
                      "Cha cha chá: cowbell on the quarters, güiro long-short-short, conga marcha, "
                      "bass anticipating from the \"and\" of 4.",
                      {pattern},
                      IntRange{110, 140},
                      126,
                      75,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {}};
}

}  // namespace

const PatternStyle& chaChaStyle() {
  // Initialised on the first call only; the returned reference stays valid for the rest of the
  // run.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
