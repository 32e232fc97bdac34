// Cuban bolero: maracas eighths with the beats stressed, claves on the cinquillo, a few
// soft conga strokes, a bass on 1 and 3 pushing the next bar's root on 4, and a held
// chord with an off-beat re-strike.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// Onsets in beats from 0. The gaps are 1, 0.5, 1, 0.5 and then 1 to the bar line, or 2-1-2-1-2
// counted in eighths.
const std::vector<double> CINQUILLO = {0, 1, 1.5, 2.5, 3};

// Lays eight eighths at 0.3, then gives the stressed beats the velocity passed in. With {0, 2} and
// 0.45 the result is 0.45, 0.3, 0.3, 0.3, 0.45, 0.3, 0.3, 0.3. No hit is added or removed.
std::vector<DrumHit> maracas(const std::vector<double>& stressed, double vel) {
  return accent(hits(70, every(0, 4, 0.5), 0.3), stressed, vel);
}

PatternStyle build() {
  // The percussion list holds the claves first and the congas after them; join keeps that order
  // and does not sort by beat. In the bass, the fifth ends at 2.75, a quarter of a beat before the
  // pushed root enters on 3.
  const PartSet main{maracas({0, 1, 2, 3}, 0.42),
                     join<DrumHit>({hits(75, CINQUILLO, 0.5),
                                    {DrumHit{0, 62, 0.3}, DrumHit{1.5, 63, 0.45},
                                     DrumHit{2, 62, 0.28}, DrumHit{3.5, 63, 0.5}}}),
                     {note(0, 1.0, 0.78, Role::ROOT), note(2, 0.75, 0.7, Role::FIFTH),
                      note(3, 1.0, 0.75, Role::ROOT, PUSH_TAGS)},
                     {note(0, 2.0, 0.5, Role::CHORD_TONES, ANCHOR_TAGS),
                      note(2.5, 1.5, 0.42, Role::CHORD_TONES)},
                     {}};
  // The maracas must match main, as the test checks. The change lies in the percussion, where
  // three strokes at 2.5, 3 and 3.5 replace the softer conga part. The chord ends at 3.0, just as
  // the pushed root starts.
  const PartSet fill{maracas({0, 1, 2, 3}, 0.42),
                     join<DrumHit>({hits(75, CINQUILLO, 0.5), hits(63, {2.5, 3, 3.5}, 0.55)}),
                     {note(0, 1.0, 0.78, Role::ROOT), note(3, 1.0, 0.75, Role::ROOT, PUSH_TAGS)},
                     {note(0, 3.0, 0.5, Role::CHORD_TONES, ANCHOR_TAGS)},
                     {}};
  const PartSet ending{hits(49, {0}, 0.6),
                       hits(63, {0}, 0.6),
                       {note(0, 4.0, 0.8, Role::BASS_NOTE)},
                       {note(0, 4.0, 0.55, Role::CHORD_TONES)},
                       {}};
  // The 0.6 after the velocity is a chance, so the two hits on key 61 may drop out; the other hits
  // have none. The chord enters at 0.5 instead of 0 and takes the anchor tag with it. The second
  // strike uses the COLOUR role and rings to 4.0.
  const PartSet variation{maracas({0, 2}, 0.45),
                          join<DrumHit>({hits(75, CINQUILLO, 0.45), hits(61, {1, 3}, 0.35, 0.6),
                                         {DrumHit{3.5, 63, 0.5}}}),
                          {note(0, 1.0, 0.78, Role::ROOT), note(2, 0.75, 0.68, Role::THIRD),
                           note(3, 1.0, 0.75, Role::ROOT, PUSH_TAGS)},
                          {note(0.5, 1.5, 0.45, Role::CHORD_TONES, ANCHOR_TAGS),
                           note(2.5, 1.5, 0.4, Role::COLOUR)},
                          {}};
  // One bar long, so the beats above stay below 4. There is no intro section.
  const StylePattern pattern("bolero-44", {4, 4}, 1, Feel{0.0, 8, 10.0, 0.05}, std::nullopt,
                             PatternSections{main, fill, std::nullopt, ending}, {variation});
  return PatternStyle{"bolero",
                      "Cuban bolero: maracas eighths, claves on the cinquillo, soft congas, bass on "
                      "1 and 3 pushing into the next bar.",
                      {pattern},
                      IntRange{60, 100},
                      78,
                      75,
                      true,
                      ChainOverrides{},
                      8,
                      4,
                      {"maracas -> shaker (no maracas sample)"}};
}

}  // namespace

const PatternStyle& boleroStyle() {
  // The style is assembled once, on first use, and later calls return the same object.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
