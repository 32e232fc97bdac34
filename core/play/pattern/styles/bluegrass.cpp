// Bluegrass boom-chick: a root-fifth bass on every beat with an approach pushed into
// the next bar, short chord strikes on every beat, and a near-silent cross-stick.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Main and variation share this list, and the test compares the two harmonies for equality.
// Strikes start one beat apart but last 0.5, so half a beat of silence follows each one and keeps
// the chords short. Only the first carries the anchor tag.
std::vector<RoleNote> strikes() {
  return {note(0, 0.5, 0.6, Role::CHORD_TONES, ANCHOR_TAGS), note(1, 0.5, 0.55, Role::CHORD_TONES),
          note(2, 0.5, 0.58, Role::CHORD_TONES), note(3, 0.5, 0.55, Role::CHORD_TONES)};
}

// Beats count from 0, so 1 and 3 are the second and fourth beats of the bar.
std::vector<DrumHit> chop() { return join<DrumHit>({hits(37, {1}, 0.3), hits(37, {3}, 0.3)}); }

PatternStyle build() {
  // PartSet is filled by position: drums, percussion, bass, then harmony. The empty braces hold
  // the percussion place. The fifth on beat 3 is cut to 0.5 so the approach can start at 3.5 and
  // end at 4.0, exactly on the bar line.
  const PartSet main{chop(),
                     {},
                     {note(0, 1.0, 0.85, Role::ROOT), note(1, 1.0, 0.7, Role::FIFTH),
                      note(2, 1.0, 0.85, Role::ROOT), note(3, 0.5, 0.7, Role::FIFTH),
                      note(3.5, 0.5, 0.68, Role::APPROACH, PUSH_TAGS)},
                     strikes(),
                     {}};
  // The bass falls silent from 1.0 to 3.5, which leaves the approach alone to lead out of the bar.
  const PartSet fill{hits(37, {1}, 0.3),
                     {},
                     {note(0, 1.0, 0.85, Role::ROOT), note(3.5, 0.5, 0.7, Role::APPROACH, PUSH_TAGS)},
                     {note(0, 2.0, 0.6, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  // Each part attacks once on beat 0; the bass and chord then hold for 4.0 beats, the whole bar.
  const PartSet ending{hits(37, {0}, 0.5),
                       {},
                       {note(0, 4.0, 0.88, Role::BASS_NOTE)},
                       {note(0, 4.0, 0.65, Role::CHORD_TONES)},
                       {}};
  // The bass climbs root, third, fifth, seventh. Its last note must stay identical to the one in
  // main, since the test compares them whole.
  const PartSet variation{chop(),
                          {},
                          {note(0, 1.0, 0.85, Role::ROOT), note(1, 1.0, 0.7, Role::THIRD),
                           note(2, 1.0, 0.8, Role::FIFTH), note(3, 0.5, 0.7, Role::SEVENTH),
                           note(3.5, 0.5, 0.68, Role::APPROACH, PUSH_TAGS)},
                          strikes(),
                          {}};
  // The empty third section is the intro. Variations are passed as their own list, outside the
  // sections.
  const StylePattern pattern("bluegrass-44", {4, 4}, 1, Feel{0.0, 8, 7.0, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"bluegrass",
                      "Bluegrass boom-chick: walking root-fifth bass, an arpeggiated chordal roll "
                      "standing in for the banjo, near-silent mandolin-chop time-keeping.",
                      {pattern},
                      IntRange{110, 160},
                      130,
                      37,
                      true,
                      ChainOverrides{},
                      8,
                      8,
                      {"no banjo/mandolin sample exists — the roll is the harmony part and the "
                       "chop is a very soft cross-stick"}};
}

}  // namespace

const PatternStyle& bluegrassStyle() {
  // Built on the first call and kept until the program ends, so callers may hold references into
  // it.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
