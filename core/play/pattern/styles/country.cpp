// Country train beat: a cross-stick eighth chug, kick on 1 and 3, a strict root-fifth
// two-beat bass and a full-chord strum.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Each chord lasts a full beat, so the four strikes join without a gap and fill the bar. Main and
// variation share the list.
std::vector<RoleNote> strum() {
  return {note(0, 1, 0.62, Role::CHORD_TONES, ANCHOR_TAGS), note(1, 1, 0.55, Role::CHORD_TONES),
          note(2, 1, 0.6, Role::CHORD_TONES), note(3, 1, 0.55, Role::CHORD_TONES)};
}

// The two arguments set the velocity of the cross-stick eighths and of the snare on beats 1 and 3;
// the kicks stay fixed. One bar has 8 sticks, 2 kicks and 2 snares.
std::vector<DrumHit> train(double stick, double snare) {
  // hits takes one velocity per call, so the kicks at 0.82 and 0.78 need separate calls.
  return join<DrumHit>({hits(37, every(0, 4, 0.5), stick), hits(36, {0}, 0.82), hits(36, {2}, 0.78),
                        hits(38, {1}, snare), hits(38, {3}, snare)});
}

PatternStyle build() {
  const PartSet main{train(0.4, 0.55),
                     {},
                     {note(0, 1, 0.85, Role::ROOT), note(1, 1, 0.72, Role::FIFTH),
                      note(2, 1, 0.85, Role::ROOT), note(3, 1, 0.72, Role::FIFTH)},
                     strum(),
                     {}};
  // The stick stops after 1.5 because the end of every is excluded. Key 48 then takes 2 and 2.5 at
  // 0.6, and key 45 takes 3 and 3.5 at 0.72. The chord ends on 2 as they enter, and the bass rests
  // from 1 to 3 before its approach.
  const PartSet fill{join<DrumHit>({hits(37, every(0, 2, 0.5), 0.4), hits(36, {0}, 0.82),
                                    hits(38, {1}, 0.55), hits(48, {2, 2.5}, 0.6),
                                    hits(45, {3, 3.5}, 0.72)}),
                     {},
                     {note(0, 1, 0.85, Role::ROOT), note(3, 1, 0.75, Role::APPROACH)},
                     {note(0, 2, 0.6, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  // Crash and kick strike once on beat 0 while bass and chord hold for four beats.
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.85), hits(36, {0}, 0.8)}),
                       {},
                       {note(0, 4, 0.88, Role::BASS_NOTE)},
                       {note(0, 4, 0.65, Role::CHORD_TONES)},
                       {}};
  // The root on 2 is halved to fit a third at 2.5, so the fifth still lands on 3. Stick and snare
  // are slightly louder than in main, 0.42 and 0.58 against 0.4 and 0.55.
  const PartSet variation{train(0.42, 0.58),
                          {},
                          {note(0, 1, 0.85, Role::ROOT), note(1, 1, 0.72, Role::FIFTH),
                           note(2, 0.5, 0.8, Role::ROOT), note(2.5, 0.5, 0.65, Role::THIRD),
                           note(3, 1, 0.72, Role::FIFTH)},
                          strum(),
                          {}};
  // A one-bar pattern with no intro; its single variation goes in the last list.
  const StylePattern pattern("country-44", {4, 4}, 1, Feel{0.0, 8, 6.0, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"country",
                      "Country train beat: cross-stick 8th chug, kick on 1 and 3, strict "
                      "root-fifth two-beat bass, full-chord strum.",
                      {pattern},
                      IntRange{100, 140},
                      120,
                      37,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {"the train-beat backbeat is played on cross-stick — no brush snare "
                       "articulation exists in the pack"}};
}

}  // namespace

const PatternStyle& countryStyle() {
  // The first call builds the style, and each later call returns that same instance.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
