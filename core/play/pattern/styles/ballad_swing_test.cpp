/*
 * Guards the hand-written ballad groove in two ways. The first tests read its tables and compare
 * counts, weight sums and chosen rows, so an accidental edit to one figure shows up as a wrong
 * total. The last test arranges four bars with the full style and checks a bar without a chord and
 * the ending.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/styles/grooves.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern::styles {
namespace {

using namespace pattern::testing;

const StylePattern& ballad() { return balladSwingStyle().patterns[0]; }
// Dereferences an optional, so the style must have figures set.
const FiguresParams& figures() { return *balladSwingStyle().chain.figures; }

TEST(BalladSwingGroove, TheFigures) {
  EXPECT_EQ(patternStyle("ballad-swing-pattern"), &balladSwingStyle());
  const std::vector<Figure>& all = figures().figures;
  ASSERT_EQ(all.size(), 29u);
  std::set<std::string> names;
  int pushHits = 0;
  int buildHits = 0;
  std::map<FigureWhen, std::pair<int, double>> byWhen;
  for (const Figure& f : all) {
    names.insert(f.name);
    EXPECT_FALSE(f.phase);
    EXPECT_EQ(f.hits[0].beat, 0.0);
    EXPECT_EQ(f.hits[0].dur, 3.0);
    EXPECT_EQ(f.hits[0].vel, f.name == "and-of-1-3" || f.name == "and-of-1" ? 0.8 : 0.83);
    // Figures that push over the bar line and figures allowed in any bar must be the same set.
    EXPECT_EQ(f.push, f.whenPlayed == FigureWhen::ANY);
    for (const FigureHit& h : f.hits) {
      if (h.tags.contains(Tag::PUSH)) ++pushHits;
      if (h.buildNotes) {
        ++buildHits;
        EXPECT_EQ(*h.buildNotes, 3);
        // An exact comparison on purpose: a build beat rounded to 1.333 would fail.
        EXPECT_TRUE(h.beat == 1.3333333333333335 || h.beat == 2.8333333333333335) << h.beat;
      }
      EXPECT_TRUE(h.tags.empty() || h.tags == TagSet{Tag::PUSH});
    }
    if (f.push) {
      EXPECT_EQ(f.hits.back().beat, 3.5);
    }
    byWhen[f.whenPlayed].first += 1;
    byWhen[f.whenPlayed].second += f.weight;
  }
  EXPECT_EQ(names.size(), 29u);
  // Five pushes end the figures for any bar and three fall on 1.5 inside moving figures.
  EXPECT_EQ(pushHits, 8);
  EXPECT_EQ(buildHits, 3);
  EXPECT_EQ(byWhen[FigureWhen::MOVING].first, 14);
  EXPECT_NEAR(byWhen[FigureWhen::MOVING].second, 1.28, 1e-9);
  EXPECT_EQ(byWhen[FigureWhen::HELD].first, 10);
  EXPECT_NEAR(byWhen[FigureWhen::HELD].second, 1.36, 1e-9);
  EXPECT_EQ(byWhen[FigureWhen::ANY].first, 5);
  EXPECT_NEAR(byWhen[FigureWhen::ANY].second, 1.2, 1e-9);
  // Equal hits are intended here: the two rows differ in name, weight and the kind of bar they
  // serve.
  EXPECT_EQ(all[0].hits, all[18].hits);  // "ring-3" and "ring-3-held"
  EXPECT_EQ(all[2].hits[2].beat, 3.333);
  EXPECT_EQ(all[7].hits[1].beat, 1.333);
  EXPECT_EQ(figures().pushEvery, 4);
  EXPECT_EQ(figures().cells, (CellKinds{CellKind::MAIN, CellKind::FILL}));
}

TEST(BalladSwingGroove, PartSets) {
  const PartSet& main = ballad().sections.main;
  ASSERT_EQ(main.drums.size(), 12u);
  EXPECT_EQ(withChance(main.drums), (std::vector<DrumHit>{{1.5, 51, 0.38, 0.5}, {3.5, 51, 0.38, 0.5}}));
  EXPECT_TRUE(main.harmony.empty());
  EXPECT_EQ(velsOf(withChance(main.bass)), (std::vector<double>{0.72, 0.74, 0.72, 0.74}));
  const PartSet& fill = *ballad().sections.fill;
  // The comparison depends on order, so the fill's extra hit must come after all the hits of the
  // main cell.
  std::vector<DrumHit> plus = main.drums;
  plus.push_back(DrumHit{3.5, 38, 0.3});
  EXPECT_EQ(fill.drums, plus);
  EXPECT_EQ(fill.bass, main.bass);
  EXPECT_TRUE(ballad().variations.empty());
  EXPECT_EQ(ballad().feel.swing, 0.667);
}

TEST(BalladSwingGroove, NoChordBarsKeepTheRideAndTheEndingItsVelocities) {
  // The second bar has an explicit no-chord event, so beats 4 to 8 are the stretch without
  // harmony. Four bars of four beats put the ending at beat 16.
  const PlaybackTimeline t = timelineOfBars(
      {barOf("C^7"), barOf({4, 4}, 4, {noChordEvent(0, 4)}), barOf("F^7"), barOf("C^7")});
  const Take take = PatternArranger(balladSwingStyle(), VoicingProfile::KEYS(), true).arrange(t, setupWith(3, 60));
  bool any = false;
  for (const Note& n : take.notes) {
    if (n.startBeat < 4 || n.startBeat >= 8) continue;
    any = true;
    EXPECT_EQ(n.part, Part::DRUMS);
    EXPECT_EQ(n.pitch, 51);
  }
  // Makes sure the loop above really met notes in that bar.
  EXPECT_TRUE(any);
  std::vector<Note> endingDrums;
  for (const Note& n : take.notes) {
    if (n.part == Part::DRUMS && n.startBeat >= 16) endingDrums.push_back(n);
  }
  // Velocities are the written ones times 127, rounded: 0.45 gives 57 and 0.4 gives 51. No random
  // variation may touch them.
  EXPECT_EQ(endingDrums, (std::vector<Note>{{Part::DRUMS, 16, 0.2, 49, 57}, {Part::DRUMS, 16, 0.2, 51, 51}}));
  for (const Note& n : take.notes) {
    if (n.startBeat < 16 || n.part == Part::DRUMS) continue;
    // By the same scaling, the bass at 0.8 gives 102 and the chord at 0.7 gives 89.
    EXPECT_EQ(n.velocity, n.part == Part::BASS ? 102 : 89);
  }
}

}  // namespace
}  // namespace pindrake::core::play::pattern::styles
