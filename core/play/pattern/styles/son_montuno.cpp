// Son montuno over a two-bar clave: the cáscara on the low timbale, the clave on the
// claves, the conga marcha in every bar, the anticipated bass tumbao and a piano
// guajeo with the root doubled an octave up. The 2-3 groove is the 3-2 groove with its
// two bars swapped, which is what the orientation means.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// The conga marcha of the bar starting at beat `s`: muted strokes, two open tones.
std::vector<DrumHit> tumbao(double s) {
  return {DrumHit{s, 62, 0.3},       DrumHit{s + 0.5, 62, 0.3},  DrumHit{s + 1, 62, 0.62},
          DrumHit{s + 1.5, 62, 0.28}, DrumHit{s + 2, 62, 0.28},  DrumHit{s + 2.5, 62, 0.28},
          DrumHit{s + 3, 63, 0.78},  DrumHit{s + 3.5, 63, 0.85}};
}

// The bass tumbao of the bar starting at beat `s`: the fifth on the "and" of 2, the
// root on 4 anticipating the next chord.
std::vector<RoleNote> bassTumbao(double s) {
  return {note(s + 1.5, 0.5, 0.78, Role::FIFTH), note(s + 3, 1, 0.88, Role::ROOT, PUSH_TAGS)};
}

RoleNote highRoot(double beat, double vel, TagSet tags = {}) {
  return RoleNote{beat, 0.5, vel, Role::ROOT, 1, std::nullopt, tags};
}

struct Grooves {
  PatternStyle threeTwo;
  PatternStyle twoThree;
};

const std::vector<std::string> SUBSTITUTIONS = {
    "cáscara is played on the timbale LOW head -- no shell (paila) sample exists",
    "the bongó campana is the pack's generic cowbell"};

// The 2-3 pattern: the 3-2 pattern's main set and variations with their bars swapped;
// its fill and ending as they are.
StylePattern swapped(const StylePattern& source, std::string id) {
  const double shift = source.meter.beats;
  const double length = shift + shift;
  std::vector<PartSet> variations;
  for (const PartSet& v : source.variations) variations.push_back(shiftPart(v, shift, length));
  const std::string clave = source.clave == "3-2" ? "2-3" : "3-2";
  return StylePattern(std::move(id), source.meter, source.barsPerPattern, source.feel, clave,
                      PatternSections{shiftPart(source.sections.main, shift, length),
                                      source.sections.fill, source.sections.intro,
                                      source.sections.ending},
                      std::move(variations));
}

Grooves build() {
  const PartSet main{
      join<DrumHit>({hits(66, {0, 0.5, 2, 3}, 0.4), hits(66, {1.5}, 0.6), hits(66, {4, 5.5, 7}, 0.4),
                     hits(66, {5, 6.5}, 0.55)}),
      join<DrumHit>({hits(75, {0, 1.5, 3}, 0.7), hits(75, {5, 6}, 0.7), tumbao(0), tumbao(4)}),
      join<RoleNote>({bassTumbao(0), bassTumbao(4)}),
      {note(0, 0.5, 0.62, Role::CHORD_TONES, ANCHOR_TAGS), note(1.5, 0.5, 0.58, Role::CHORD_TONES),
       note(2.5, 0.5, 0.45, Role::CHORD_TONES), note(3, 0.5, 0.6, Role::CHORD_TONES, PUSH_TAGS),
       note(4.5, 0.5, 0.5, Role::CHORD_TONES), note(5, 0.5, 0.62, Role::CHORD_TONES, ANCHOR_TAGS),
       note(6, 0.5, 0.58, Role::CHORD_TONES), highRoot(7.5, 0.5, PUSH_TAGS)},
      {highRoot(0, 0.5), highRoot(1.5, 0.45), highRoot(5, 0.5), highRoot(6, 0.45)}};
  const PartSet fill{join<DrumHit>({hits(66, {0, 0.5, 1.5}, 0.45), hits(65, {2, 2.5, 2.75}, 0.6),
                                    hits(66, {3, 3.5}, 0.75), hits(49, {0}, 0.5)}),
                     join<DrumHit>({hits(75, {0, 1.5, 3}, 0.6), tumbao(0)}),
                     bassTumbao(0),
                     {note(0, 1.5, 0.6, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.9), hits(66, {0}, 0.6)}),
                       join<DrumHit>({hits(63, {0}, 0.85), hits(75, {0}, 0.7)}),
                       {note(0, 4, 0.9, Role::BASS_NOTE)},
                       {note(0, 4, 0.7, Role::CHORD_TONES)},
                       {}};
  const PartSet variation{
      accent(hits(56, every(0, 8, 1), 0.5), {0, 4}, 0.7),
      join<DrumHit>({hits(75, {0, 1.5, 3}, 0.65), hits(75, {5, 6}, 0.65), tumbao(0), tumbao(4),
                     hits(60, {2.5, 6.5}, 0.4, 0.5)}),
      join<RoleNote>({bassTumbao(0), bassTumbao(4)}),
      {note(0, 0.5, 0.62, Role::CHORD_TONES, ANCHOR_TAGS), note(1.5, 0.5, 0.58, Role::CHORD_TONES),
       note(3, 0.5, 0.6, Role::CHORD_TONES, PUSH_TAGS),
       note(5, 0.5, 0.62, Role::CHORD_TONES, ANCHOR_TAGS), note(6, 0.5, 0.58, Role::CHORD_TONES),
       note(7.5, 0.5, 0.5, Role::COLOUR, PUSH_TAGS)},
      {}};
  const StylePattern threeTwo("son-montuno-3-2-44", {4, 4}, 2, Feel{0.0, 8, 9.0, 0.06}, "3-2",
                              PatternSections{main, fill, std::nullopt, ending}, {variation});
  const auto style = [](const char* id, const char* description, StylePattern pattern) {
    return PatternStyle{id,  description, {std::move(pattern)}, IntRange{140, 220}, 180, 75, true,
                        ChainOverrides{}, 8, 4, SUBSTITUTIONS};
  };
  PatternStyle first = style("son-montuno-3-2",
                             "Cuban son montuno, 3-2 clave: cáscara, conga marcha, anticipated bass "
                             "tumbao, piano guajeo in octaves.",
                             threeTwo);
  PatternStyle second = style("son-montuno-2-3",
                              "Cuban son montuno, 2-3 clave -- the 3-2 groove with its two bars "
                              "swapped, which is what the orientation means.",
                              swapped(threeTwo, "son-montuno-2-3-44"));
  return Grooves{std::move(first), std::move(second)};
}

const Grooves& grooves() {
  static const Grooves g = build();
  return g;
}

}  // namespace

const PatternStyle& sonMontuno32Style() { return grooves().threeTwo; }
const PatternStyle& sonMontuno23Style() { return grooves().twoThree; }

}  // namespace pindrake::core::play::pattern::styles
