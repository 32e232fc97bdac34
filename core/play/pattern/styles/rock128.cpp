// Rock 12/8: a triplet-feel power ballad, four dotted-quarter pulses a bar with the
// backbeat on 2 and 4 and sustained chords. Beats are the meter's eighths.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Builds the bass bar for both the main groove and the variation, so only the velocity of the last
// note can differ between them: build() passes 0.68 and 0.7. The lengths 3 + 3 + 3 + 2 + 1 fill
// the twelve eighths exactly; the fourth note stops at 11 to leave room for the approach note.
std::vector<RoleNote> bass(double approach) {
  return {note(0, 3, 0.85, Role::ROOT), note(3, 3, 0.78, Role::ROOT), note(6, 3, 0.8, Role::FIFTH),
          note(9, 2, 0.78, Role::ROOT), note(11, 1, approach, Role::APPROACH)};
}

// Follows the same 3 + 3 + 3 + 2 + 1 rhythm as bass(), so chords and bass change together. It
// takes no parameter, which keeps the harmony of main and variation identical; the test relies on
// that.
std::vector<RoleNote> pads() {
  return {note(0, 3, 0.55, Role::CHORD_TONES, ANCHOR_TAGS), note(3, 3, 0.5, Role::CHORD_TONES),
          note(6, 3, 0.5, Role::CHORD_TONES), note(9, 2, 0.5, Role::CHORD_TONES),
          note(11, 1, 0.48, Role::CHORD_TONES, PUSH_TAGS)};
}

PatternStyle build() {
  // Beats count eighths from 0, so beats 3 and 9 open the second and fourth pulses and carry the
  // backbeat. The fourth value of a DrumHit is its chance, so the soft hit on beat 2 is the one
  // optional hit here.
  const PartSet main{join<DrumHit>({hits(51, every(0, 12, 1), 0.32),
                                    {DrumHit{0, 36, 0.88}, DrumHit{2, 36, 0.55, 0.6},
                                     DrumHit{3, 38, 0.85}, DrumHit{6, 36, 0.7}, DrumHit{9, 38, 0.88},
                                     DrumHit{11, 46, 0.4}}}),
                     {},
                     bass(0.68),
                     pads(),
                     {}};
  // One hit falls on each of the twelve beats. The velocity climbs from 0.55 to 0.85 and the key
  // changes at beat 6, halfway through the bar. The bass rests from beat 3 to beat 9.
  const PartSet fill{join<DrumHit>({hits(48, {0, 1, 2, 3}, 0.55), hits(48, {4, 5}, 0.62),
                                    hits(45, {6, 7}, 0.68), hits(45, {8, 9}, 0.75),
                                    hits(45, {10, 11}, 0.85)}),
                     {},
                     {note(0, 3, 0.85, Role::ROOT), note(9, 3, 0.75, Role::ROOT, PUSH_TAGS)},
                     {note(0, 6, 0.55, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  // The held notes last 12 because the bar is measured in eighths; a length of 4 would stop after
  // a third of it.
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.9), hits(36, {0}, 0.8)}),
                       {},
                       {note(0, 12, 0.9, Role::BASS_NOTE)},
                       {note(0, 12, 0.65, Role::CHORD_TONES)},
                       {}};
  const PartSet variation{join<DrumHit>({hits(42, every(0, 12, 1), 0.3),
                                         {DrumHit{0, 36, 0.88}, DrumHit{3, 38, 0.85},
                                          DrumHit{6, 36, 0.7}, DrumHit{7, 36, 0.5, 0.5},
                                          DrumHit{9, 38, 0.88}, DrumHit{11, 46, 0.42}}}),
                          {},
                          bass(0.7),
                          pads(),
                          {}};
  // The swing value stays 0.0 because the triplets are already written out, three beats to a
  // pulse.
  const StylePattern pattern("rock-12-8-128", {12, 8}, 1, Feel{0.0, 8, 8, 0.06}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"rock-12-8",
                      "Triplet-feel power ballad: four dotted-quarter pulses, backbeat on 2 and 4, "
                      "sustained pad comping.",
                      {pattern},
                      IntRange{60, 100},
                      76,
                      38,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {}};
}

}  // namespace

// The style is built on the first call and then shared, so references into it stay valid between
// calls.
const PatternStyle& rock128Style() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
