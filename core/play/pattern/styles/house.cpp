// House: four on the floor, open hats alone on the off-beats, a pumping single-note
// bass and a sparse stab after the downbeat.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// The pumping eighths: the root on every eighth but the fifth on the "and" of 3.
std::vector<RoleNote> pump() {
  // Holds seven notes and stops at beat 3.5, so whoever joins it supplies the end of the bar:
  // build() adds a root at 3.5 in the main set and a shorter approach note at 3.75 in the
  // variation.
  return {note(0, 0.5, 0.8, Role::ROOT),    note(0.5, 0.5, 0.6, Role::ROOT),
          note(1, 0.5, 0.72, Role::ROOT),   note(1.5, 0.5, 0.58, Role::ROOT),
          note(2, 0.5, 0.78, Role::ROOT),   note(2.5, 0.5, 0.58, Role::FIFTH),
          note(3, 0.5, 0.72, Role::ROOT)};
}

PatternStyle build() {
  // Part sets are filled by position: drums first, bass third, chords fourth, with empty braces
  // keeping the unused slots in place. Beats count from 0, so 38 at 1 and 3 is the backbeat on 2
  // and 4.
  const PartSet main{join<DrumHit>({hits(36, {0, 1, 2, 3}, 0.85), hits(46, {0.5, 1.5, 2.5, 3.5}, 0.4),
                                    hits(38, {1}, 0.55), hits(38, {3}, 0.55)}),
                     {},
                     join<RoleNote>({pump(), {note(3.5, 0.5, 0.6, Role::ROOT)}}),
                     {note(0.5, 0.3, 0.5, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  // The 46 hats end at 1.5 and the kick at 2, then 48 and 45 take over from 2.5. The bass falls
  // silent at beat 1, where its second half-beat note runs out.
  const PartSet fill{join<DrumHit>({hits(36, {0, 1, 2}, 0.85), hits(46, {0.5, 1.5}, 0.4),
                                    hits(38, {1}, 0.55), hits(48, {2.5, 3}, 0.6),
                                    hits(45, {3.5}, 0.7)}),
                     {},
                     {note(0, 0.5, 0.8, Role::ROOT), note(0.5, 0.5, 0.6, Role::ROOT)},
                     {note(0.5, 0.3, 0.5, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.85), hits(36, {0}, 0.8)}),
                       {},
                       {note(0, 4, 0.85, Role::BASS_NOTE)},
                       {note(0, 4, 0.55, Role::CHORD_TONES)},
                       {}};
  // The approach note lasts 0.25 from 3.75 and so ends exactly on the bar line at 4. pump() ends
  // at 3.5, which leaves a quarter beat of rest before it.
  const PartSet variation{
      join<DrumHit>({hits(36, {0, 1, 2, 3}, 0.85), hits(46, {0.5, 1.5, 2.5, 3.5}, 0.42),
                     hits(38, {1}, 0.55), hits(38, {3}, 0.55), hits(42, {3.75}, 0.3, 0.5)}),
      {},
      join<RoleNote>({pump(), {note(3.75, 0.25, 0.65, Role::APPROACH, PUSH_TAGS)}}),
      {note(0.5, 0.3, 0.5, Role::CHORD_TONES, ANCHOR_TAGS), note(2.5, 0.3, 0.46, Role::CHORD_TONES)},
      {}};
  const StylePattern pattern("house-44", {4, 4}, 1, Feel{0.0, 8, 4, 0.04}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  // The trailing 8 and 4 are fillEvery and variationEvery, given by position, so swapping them
  // would still compile.
  return PatternStyle{"house",
                      "Four-on-the-floor house: open-hat-only offbeats, pumping single-note "
                      "bassline, sparse off-downbeat stab.",
                      {pattern},
                      IntRange{118, 128},
                      124,
                      38,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {"the 2/4 clap is the pack's snare, played soft — no dedicated clap sample "
                       "exists"}};
}

}  // namespace

const PatternStyle& houseStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
