// Ballad swing: a slow 4/4 swing ballad with a two-feel bass, a soft kit on sticks
// (ride, feathered kick, pedal hat) and a piano played entirely by named figures
// chosen bar by bar, the only groove with figures.
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/style_helpers.h"

namespace pindrake::core::play::pattern::styles {
namespace {

// One figure hit before conversion; `lean` marks a hit that anticipates the next chord.
struct H {
  double beat;
  double dur;
  double vel;
  // Left out in most rows, which then carry no push tag.
  bool lean = false;
  // Set only on the build hits, where it holds the number of notes.
  std::optional<int32_t> buildNotes = std::nullopt;
};

// Gives the bare `true` in the fourth place of a hit row a readable name.
constexpr bool PUSHED = true;

// Turns the short rows into figure hits, where `lean` becomes the push tag. `push` is a separate
// matter: it marks the whole figure as one that pushes into the next bar, and it stays false for
// figures that push only inside the bar.
Figure fig(std::string name, FigureWhen when, double weight, bool push, std::vector<H> hs) {
  std::vector<FigureHit> out;
  out.reserve(hs.size());
  for (const H& h : hs) {
    out.push_back(FigureHit{h.beat, h.dur, h.vel, h.lean ? PUSH_TAGS : TagSet{}, h.buildNotes});
  }
  return Figure{std::move(name), std::move(out), weight, when, push, std::nullopt};
}

// Twelve hits, of which just the two on 1.5 and 3.5 have a chance. Chance draws are keyed by list
// position, so a row put in front of those two would change which of them sound for a given seed.
std::vector<DrumHit> drums() {
  return join<DrumHit>({hits(51, {0, 1, 2, 3}, 0.46), hits(51, {1.5, 3.5}, 0.38, 0.5),
                        hits(36, {0, 1, 2, 3}, 0.26), hits(44, {1, 3}, 0.45)});
}

// The notes on 0 and 2 have no chance set and carry the two-feel; the other four are occasional
// pickups. The last one is an approach note, half a beat before the next bar.
std::vector<RoleNote> bass() {
  return {note(0, 2.0, 0.84, Role::ROOT), RoleNote{1.0, 0.5, 0.72, Role::FIFTH, 0, 0.15},
          RoleNote{1.5, 0.5, 0.74, Role::FIFTH, 0, 0.37}, note(2.0, 2.0, 0.8, Role::FIFTH),
          RoleNote{3.0, 0.5, 0.72, Role::FIFTH, 0, 0.18},
          RoleNote{3.5, 0.5, 0.74, Role::APPROACH, 0, 0.37}};
}

// The figures fall into three groups by when they may play. A group's weights don't add up to 1
// (the moving ones give 1.28), so a weight counts relative to the others and is not a probability.
// Names count beats from one while the rows count from zero: the 3 in "3-and" is beat 2.0 and its
// "and" is 2.5.
std::vector<Figure> figures() {
  using W = FigureWhen;
  const std::optional<int32_t> three = 3;
  // A build hit starts two thirds of a beat before the hit it leads to, here the one on 2.0. It is
  // the exact quotient, not the rounded 1.333 of other rows, and the groove's test compares it
  // exactly.
  const double build1 = 2 - 2.0 / 3;    // 1.3333333333333335
  // The same lead before the pushed hit on 3.5.
  const double build2 = 3.5 - 2.0 / 3;  // 2.8333333333333335
  // Each figure opens on beat 0 with a hit of three beats. Where a hit on 1.5 is pushed there is
  // none on 2.0, since the push already brings in the chord due there. The figures for any bar end
  // with a push on 3.5 that lasts 0.6 and so rings 0.1 past the bar line; in "push-in" the hit on
  // 2.0 is cut to 1.5 beats to stop just as that push starts.
  return {
      fig("ring-3", W::MOVING, 0.1, false, {{0, 3.0, 0.83}, {2.0, 1.6, 0.8}}),
      fig("3-and", W::MOVING, 0.17, false, {{0, 3.0, 0.83}, {2.0, 1.6, 0.8}, {2.5, 1.3, 0.76}}),
      fig("3-mid-4", W::MOVING, 0.11, false, {{0, 3.0, 0.83}, {2.0, 1.6, 0.8}, {3.333, 0.7, 0.74}}),
      fig("3-4", W::MOVING, 0.08, false, {{0, 3.0, 0.83}, {2.0, 1.6, 0.8}, {3.0, 0.8, 0.72}}),
      fig("3-triplet-4", W::MOVING, 0.1, false,
          {{0, 3.0, 0.83}, {2.0, 1.6, 0.8}, {3.0, 0.4, 0.7}, {3.333, 0.7, 0.74}}),
      fig("push-3-and", W::MOVING, 0.07, false,
          {{0, 3.0, 0.83}, {1.5, 0.7, 0.74, PUSHED}, {2.5, 1.3, 0.76}}),
      fig("push-3-mid-4", W::MOVING, 0.05, false,
          {{0, 3.0, 0.83}, {1.5, 0.7, 0.74, PUSHED}, {3.333, 0.7, 0.74}}),
      fig("triplet-push-3", W::MOVING, 0.04, false,
          {{0, 3.0, 0.83}, {1.333, 0.4, 0.72}, {1.5, 0.7, 0.74, PUSHED}, {3.333, 0.7, 0.74}}),
      fig("mid-2-3", W::MOVING, 0.08, false, {{0, 3.0, 0.83}, {1.333, 0.7, 0.74}, {2.0, 1.6, 0.8}}),
      fig("mid-2-3-and", W::MOVING, 0.04, false,
          {{0, 3.0, 0.83}, {1.333, 0.7, 0.74}, {2.0, 1.6, 0.8}, {2.5, 1.3, 0.76}}),
      fig("and-of-1-3", W::MOVING, 0.11, false, {{0, 3.0, 0.8}, {0.5, 0.7, 0.72}, {2.0, 1.6, 0.8}}),
      fig("2-3-and", W::MOVING, 0.05, false,
          {{0, 3.0, 0.83}, {1.0, 0.8, 0.72}, {2.0, 1.6, 0.8}, {2.5, 1.3, 0.76}}),
      fig("2-3-mid-4", W::MOVING, 0.04, false,
          {{0, 3.0, 0.83}, {1.0, 0.8, 0.72}, {2.0, 1.6, 0.8}, {3.333, 0.7, 0.74}}),
      fig("build-3-and", W::MOVING, 0.24, false,
          {{0, 3.0, 0.83}, {build1, 0.3, 0.68, false, three}, {2.0, 1.6, 0.8}, {2.5, 1.3, 0.76}}),
      fig("ring", W::HELD, 0.14, false, {{0, 3.0, 0.83}}),
      fig("ring-and-3", W::HELD, 0.16, false, {{0, 3.0, 0.83}, {2.5, 1.3, 0.76}}),
      fig("ring-mid-4", W::HELD, 0.1, false, {{0, 3.0, 0.83}, {3.333, 0.7, 0.74}}),
      fig("breathe", W::HELD, 0.14, false, {{0, 3.0, 0.83}, {1.333, 0.7, 0.74}, {2.5, 1.3, 0.76}}),
      fig("ring-3-held", W::HELD, 0.1, false, {{0, 3.0, 0.83}, {2.0, 1.6, 0.8}}),
      fig("and-of-1", W::HELD, 0.13, false, {{0, 3.0, 0.8}, {0.5, 0.7, 0.72}, {3.333, 0.7, 0.74}}),
      fig("2-4", W::HELD, 0.09, false, {{0, 3.0, 0.83}, {1.0, 0.8, 0.72}, {3.0, 0.8, 0.72}}),
      fig("triplet-2", W::HELD, 0.1, false, {{0, 3.0, 0.83}, {1.333, 0.4, 0.74}, {1.5, 0.7, 0.74}}),
      fig("triplet-4", W::HELD, 0.1, false, {{0, 3.0, 0.83}, {3.0, 0.4, 0.72}, {3.333, 0.7, 0.74}}),
      fig("build-3", W::HELD, 0.3, false,
          {{0, 3.0, 0.83}, {build1, 0.3, 0.68, false, three}, {2.0, 1.6, 0.8}}),
      fig("push-in", W::ANY, 0.35, true,
          {{0, 3.0, 0.83}, {2.0, 1.5, 0.8}, {3.5, 0.6, 0.76, PUSHED}}),
      fig("triplet-push-in", W::ANY, 0.15, true,
          {{0, 3.0, 0.83}, {2.0, 1.3, 0.8}, {3.333, 0.3, 0.72}, {3.5, 0.6, 0.76, PUSHED}}),
      fig("push-in-and-3", W::ANY, 0.3, true,
          {{0, 3.0, 0.83}, {2.0, 1.6, 0.8}, {2.5, 1.0, 0.76}, {3.5, 0.6, 0.76, PUSHED}}),
      fig("push-in-mid-2", W::ANY, 0.2, true,
          {{0, 3.0, 0.83}, {1.333, 0.7, 0.74}, {2.0, 1.5, 0.8}, {3.5, 0.6, 0.76, PUSHED}}),
      fig("build-push-in", W::ANY, 0.2, true,
          {{0, 3.0, 0.83}, {2.0, 1.5, 0.8}, {build2, 0.25, 0.71, false, three},
           {3.5, 0.6, 0.83, PUSHED}}),
  };
}

PatternStyle build() {
  // The harmony list is empty because the figures supply the piano in this cell.
  const PartSet main{drums(), {}, bass(), {}, {}};
  // The extra hit is appended last, so the hits shared with `main` keep the list positions that
  // key their chance draws.
  const PartSet fill{join<DrumHit>({drums(), hits(38, {3.5}, 0.3)}), {}, bass(), {}, {}};
  // The ending is not among the cells the figures play in, so it writes its own chord, held for
  // the four beats of the bar like its bass note.
  const PartSet ending{join<DrumHit>({hits(49, {0}, 0.45), hits(51, {0}, 0.4)}),
                       {},
                       {note(0, 4.0, 0.8, Role::BASS_NOTE)},
                       {note(0, 4.0, 0.7, Role::CHORD_TONES)},
                       {}};
  const StylePattern pattern("ballad-swing-44", {4, 4}, 1, Feel{0.667, 8, 14.0, 0.05},
                             std::nullopt, PatternSections{main, fill, std::nullopt, ending}, {});
  ChainOverrides chain;
  chain.bassWindow = IntRange{29, 46};
  // A bass pickup that falls on a chord change skips its chance: the note on 3.0, otherwise heard
  // about 18 times in 100, sounds whenever a chord arrives there.
  chain.stateEveryChangeParts = {PitchedPart::BASS};
  // The bass writes a fifth on beat 2, which is right while the chord holds; if a new chord starts
  // there, the note becomes its root so that the change is heard in the bass.
  chain.roleOnChangeParts = {PitchedPart::BASS};
  chain.buildVoicing = true;
  // Main and fill cells both take their piano from the figures, so adding harmony notes to those
  // part sets would not add to what is heard.
  chain.figures = FiguresParams{PitchedPart::HARMONY,
                                Role::CHORD_TONES,
                                {CellKind::MAIN, CellKind::FILL},
                                figures(),
                                4,
                                0.5,
                                0.8,
                                true,
                                0.0};
  return PatternStyle{
      "ballad-swing-pattern",
      "Ballad swing on the pattern engine: a two-feel bass on 1 and 3 with swung pickups, a "
      "piano that rings beat 1 and breathes around the beat (played by rule, not a grid — see "
      "Figures), soft ride, feathered kick, pedal hat on 2 and 4.",
      {pattern},
      IntRange{40, 90},
      60,
      37,
      true,
      chain,
      8,
      4,
      {"sticks for brushes — ride, feathered kick and pedal hat do the brush kit's three jobs"}};
}

}  // namespace

const PatternStyle& balladSwingStyle() {
  // Built on the first call and shared by all later ones, so the long figure table is made once.
  static const PatternStyle style = build();
  return style;
}

}  // namespace pindrake::core::play::pattern::styles
