// Bossa nova: a two-bar 3-2 bossa clave on the side stick, ganzá eighths with the
// off-beats pushed, a kick and pedal hi-hat ostinato, a two-feel bass that anticipates
// the next root, and a syncopated chord comp.
#include <set>

#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// The clave's two sides: bar 1 on beat 1, the off-beat after 2 and beat 4; bar 2 on
// beat 2 and the off-beat after 3.
const std::vector<double> THREE_SIDE = {0.0, 1.5, 3.0};
const std::vector<double> TWO_SIDE = {5.0, 6.5};

// The two-bar ganzá: every eighth, the off-beats louder.
std::vector<DrumHit> ganza() {
  return accent(hits(70, every(0.0, 8.0, 0.5), 0.46), every(0.5, 8.0, 1.0), 0.64);
}

// The two-bar kit: kick ostinato, the clave on the side stick, pedal hat on 2 and 4.
std::vector<DrumHit> drumsFor() {
  return join<DrumHit>({hits(36, {0.0, 1.5, 2.0, 3.5, 4.0, 5.5, 6.0, 7.5}, 0.6),
                        hits(37, THREE_SIDE, 0.82), hits(37, TWO_SIDE, 0.82),
                        hits(44, {1.0, 3.0, 5.0, 7.0}, 0.52)});
}

// One bar of the two-feel bass from beat `s`, anticipating the next root on the
// off-beat after beat 4.
std::vector<RoleNote> bassBar(double s, double v) {
  return {note(s, 1.4, v, Role::ROOT), note(s + 1.5, 0.45, v - 0.08, Role::ROOT),
          RoleNote{s + 2.0, 1.4, v - 0.03, Role::FIFTH, 1},
          note(s + 3.5, 0.45, v - 0.05, Role::ROOT, PUSH_TAGS)};
}

struct Strike {
  double beat;
  double dur;
  double vel;
};

// Chord strikes, every one anchored; those on a beat of `pushes` also pushed.
std::vector<RoleNote> comp(const std::vector<Strike>& strikes, const std::set<double>& pushes) {
  std::vector<RoleNote> out;
  for (const Strike& s : strikes) {
    out.push_back(note(s.beat, s.dur, s.vel, Role::CHORD_TONES,
                       pushes.contains(s.beat) ? ANCHOR_PUSH_TAGS : ANCHOR_TAGS));
  }
  return out;
}

PatternStyle build() {
  const PartSet main{drumsFor(), ganza(), join<RoleNote>({bassBar(0.0, 0.84), bassBar(4.0, 0.86)}),
                     comp({{0.0, 0.95, 0.65},
                           {1.5, 0.95, 0.58},
                           {2.5, 1.2, 0.68},
                           {4.0, 0.95, 0.65},
                           {5.0, 0.95, 0.58},
                           {6.5, 1.2, 0.68}},
                          {}),
                     {}};
  const PartSet variationA{drumsFor(), ganza(),
                           join<RoleNote>({bassBar(0.0, 0.86), bassBar(4.0, 0.84)}),
                           comp({{0.5, 1.4, 0.62},
                                 {2.0, 1.4, 0.58},
                                 {3.5, 0.5, 0.64},
                                 {4.5, 1.9, 0.62},
                                 {6.5, 0.9, 0.68},
                                 {7.5, 0.5, 0.64}},
                                {3.5, 7.5}),
                           {}};
  const PartSet variationB{drumsFor(), ganza(),
                           join<RoleNote>({bassBar(0.0, 0.84), bassBar(4.0, 0.86)}),
                           comp({{0.0, 1.4, 0.66},
                                 {2.5, 0.9, 0.68},
                                 {3.5, 0.5, 0.64},
                                 {4.5, 1.4, 0.62},
                                 {6.0, 1.4, 0.58},
                                 {7.5, 0.5, 0.64}},
                                {3.5, 7.5}),
                           {}};
  const PartSet fill{
      join<DrumHit>({hits(36, {0.0, 1.5, 2.0, 3.5}, 0.6), hits(37, {0.0, 1.5}, 0.8),
                     hits(44, {1.0}, 0.52), hits(45, {3.0, 3.5}, 0.62)}),
      accent(hits(70, every(0.0, 4.0, 0.5), 0.46), every(0.5, 4.0, 1.0), 0.64),
      bassBar(0.0, 0.86),
      comp({{0.5, 1.4, 0.64}, {2.0, 1.4, 0.6}, {3.5, 0.5, 0.64}}, {3.5}),
      {}};
  const PartSet ending{join<DrumHit>({hits(49, {0.0}, 0.7), hits(36, {0.0}, 0.6)}),
                       {},
                       {note(0.0, 4.0, 0.86, Role::BASS_NOTE)},
                       {note(0.0, 4.0, 0.66, Role::CHORD_TONES)},
                       {}};
  const StylePattern pattern("bossa-44", {4, 4}, 2, Feel{0.0, 8, 8.0, 0.05}, "3-2",
                             PatternSections{main, fill, std::nullopt, ending},
                             {variationA, variationB});
  ChainOverrides chain;
  chain.bassWindow = IntRange{28, 46};
  chain.tieOverParts = {PitchedPart::HARMONY};
  return PatternStyle{
      "bossa-pattern",
      "Bossa nova on the pattern engine: two-bar bossa clave on the rim, ganzá eighths with a "
      "pushed \"and\", pedal hat on 2 and 4, a two-feel bass that anticipates the next root on "
      "the \"and\" of 4, and a syncopated comp.",
      {pattern},
      IntRange{110, 170},
      140,
      37,
      false,
      chain,
      8,
      3,
      {"ganzá -> Gm.SHAKER (70): no shipped pack has a ganzá, and the reference export's own "
       "ostinato (GM 71) has none either"}};
}

}  // namespace

const PatternStyle& bossaStyle() {
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
