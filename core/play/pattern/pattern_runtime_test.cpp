/*
 * Builds runtimes over short hand-made timelines and checks the answers they give for each bar. A
 * fixture takes a groove, a timeline and in some tests a setup; the test then queries its runtime
 * and compares the answer with values worked out by hand. The exceptions are the voicing and
 * random-stream tests, which rebuild the expected sequence from the same seed and so depend on the
 * order of draws. The part sets at the top differ in a single number, which is how a test tells
 * which of them a bar was given.
 */
#include "core/play/pattern/pattern_runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/play/internal/pitch_math.h"
#include "core/play/pattern/style_helpers.h"
#include "core/play/random.h"
#include "core/play/voicer.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern {
namespace {

using namespace testing;

// Part sets are compared by value below, so each needs its own first number; two equal sets would
// let a wrong choice pass.
const PartSet MAIN{hits(42, {0}, 0.5)};
const PartSet FILL{hits(49, {0}, 0.5)};
const PartSet VAR_A{hits(51, {0}, 0.5)};
const PartSet VAR_B{hits(53, {0}, 0.5)};

// Returns identical bars by value, so a test can relabel or replace single entries before building
// the timeline. As the chord repeats, a plain run holds one chord point.
std::vector<BarDraft> bars(int n, const char* chord = "C7") {
  return std::vector<BarDraft>(static_cast<std::size_t>(n), barOf(chord));
}

TEST(PatternRuntime, SectionStartsFollowNewLabels) {
  std::vector<BarDraft> b = bars(6);
  b[1].section = "A";
  b[2].section = "A";
  b[3].section = "B";
  b[5].section = "B";  // after an unlabelled bar: a new section again
  RuntimeFixture f(grooveOf({.main = MAIN}), timelineOfBars(b));
  // Bar 4 has no label and stays in the section begun at bar 3, yet bar 5 starts a new one
  // although its label B was the last one seen.
  EXPECT_EQ(f.runtime.sectionStarts(), (std::vector<int32_t>{0, 1, 1, 3, 3, 5}));
  // Bars outside the timeline answer 0 instead of throwing; 6 is one past the last bar.
  EXPECT_EQ(f.runtime.sectionStartOf(-1), 0);
  EXPECT_EQ(f.runtime.sectionStartOf(6), 0);
  EXPECT_EQ(f.runtime.barLengthBeats(6), 0.0);
  EXPECT_EQ(f.runtime.barLengthBeats(2), 4.0);
}

TEST(PatternRuntime, ChordPointsAreChanges) {
  // The no-chord bar adds no point and does not break the comparison, so the second C still counts
  // as a repeat of the first.
  RuntimeFixture repeated(grooveOf({.main = MAIN}),
                          timelineOfBars({barOf("C"), barOf({4, 4}, 4, {noChordEvent(0, 4)}),
                                          barOf("C")}));
  EXPECT_EQ(repeated.runtime.chordPoints().size(), 1u);
  // Only the chord just before matters: the last C is a new point although C was seen earlier.
  RuntimeFixture three(grooveOf({.main = MAIN}), timelineOfBars({barOf("C"), barOf("C7"), barOf("C")}));
  EXPECT_EQ(three.runtime.chordPoints().size(), 3u);
  RuntimeFixture changing(grooveOf({.main = MAIN}),
                          timelineOfBars({barOf("C"), chordsBar({{0, "C7"}, {2, "F"}}), barOf("C")}));
  ASSERT_EQ(changing.runtime.chordPoints().size(), 4u);
  EXPECT_EQ(changing.runtime.chordPoints()[2].toString(),
            "ChordPoint(barIndex=1, beat=2.0, chord=F)");
  // The points are C, C7, F, C with indices 0 to 3. Bar 1 owns points 1 and 2, so bar 2 begins at
  // 3.
  EXPECT_EQ(changing.runtime.firstPointOf(1), 1);
  EXPECT_EQ(changing.runtime.firstPointOf(2), 3);
}

TEST(PatternRuntime, VoicingsComeFromOneVoicerInPointOrder) {
  // Three choruses bring every chord back after the voicing it followed before; at 80
  // the voicer draws for thin voicings, at 140 it never draws.
  std::vector<BarDraft> choruses;
  for (int32_t chorus = 0; chorus < 3; ++chorus) {
    for (const char* chord : {"C^7", "A-7", "D-7", "G7"}) choruses.push_back(barOf(chord, nullptr, chorus));
  }
  for (const int32_t tempo : {140, 80}) {
    SCOPED_TRACE(tempo);
    const ArrangeSetup setup = setupWith(77, tempo, {2, false});
    RuntimeFixture f(grooveOf({.main = MAIN}), timelineOfBars(choruses), setup);
    // Four chords in three choruses give 12 points; G7 followed by C^7 is a change too, so nothing
    // merges where choruses meet.
    ASSERT_EQ(f.runtime.pointCount(), 12);
    // Replays the runtime's work with the same seed and a single voicer. Each voicing depends on
    // the one before and possibly on random draws, so an extra, missing or reordered call would
    // shift the later ones.
    Random random(77);
    const Voicer voicer(random, VoicingProfile::KEYS());
    std::optional<KeysVoicing> kept;
    for (int32_t k = 0; k < f.runtime.pointCount(); ++k) {
      // Points hold the chord as written, so it has to be transposed before it is voiced.
      const Chord chord = setup.transposition.chord(f.runtime.chordPoints()[static_cast<std::size_t>(k)].chord);
      kept = voicer.voice(chord, kept, false, tempo);
      ASSERT_TRUE(kept);
      const std::span<const int32_t> voicing = f.runtime.voicing(k);
      EXPECT_EQ(std::vector<int32_t>(voicing.begin(), voicing.end()), kept->pitches) << "point " << k;
    }
    // D (C moved up two) is the first root; the chord stays as written in the point.
    EXPECT_EQ(f.runtime.chordPoints()[0].chord.root, "C");
    EXPECT_EQ(f.runtime.sounding(0).chord.root, "D");
  }
}

TEST(PatternRuntime, GuideTonesAreTheVoicingsThirdAndSeventh) {
  RuntimeFixture f(grooveOf({.main = MAIN}), timelineOfBars({barOf("D-7"), barOf("G7")}));
  for (std::size_t k = 0; k < 2; ++k) {
    const std::span<const int32_t> guide = f.runtime.guideVoicing(static_cast<int32_t>(k));
    // Pitch classes: D is 2 with a minor third of 3 semitones, G is 7 with a major third of 4. The
    // seventh is 10 above the root in both chords.
    const int32_t root = k == 0 ? 2 : 7;
    const int32_t third = k == 0 ? 3 : 4;
    // Without this check an empty list would pass the loop below untested.
    ASSERT_FALSE(guide.empty());
    for (const int32_t p : guide) {
      // Folds octaves away: pitch 65 over root 2 gives 63, which is 3 mod 12, the third of D-7.
      const int32_t above = play::internal::mod12(p - root);
      EXPECT_TRUE(above == third || above == 10) << p;
    }
    EXPECT_TRUE(std::is_sorted(guide.begin(), guide.end()));
  }
}

TEST(PatternRuntime, PatternsByMeterAndSilentBars) {
  RuntimeFixture f(grooveOf({.main = MAIN}),
                   timelineOfBars({barOf({3, 4}, 3, {chordEvent(0, 3, "C")}), barOf("C")}));
  EXPECT_EQ(f.runtime.patternFor(f.timeline.bars[0]), nullptr);
  EXPECT_EQ(f.runtime.cellOf(0), std::nullopt);
  // Compares addresses: the answer must point into the style's own pattern list, not at a copy.
  EXPECT_EQ(f.runtime.patternFor(f.timeline.bars[1]), &f.style.patterns[0]);
  EXPECT_EQ(f.runtime.cellOf(1), CellKind::MAIN);
  EXPECT_EQ(f.runtime.cellOf(-1), std::nullopt);

  auto silent = [](const BarDraft& bar) {
    return PatternRuntime::isSilentBar(timelineOfBars({bar}).bars[0]);
  };
  EXPECT_TRUE(silent(barOf({4, 4}, 4, {noChordEvent(0, 4)})));
  // A bar without events is not silent, although "all its events are no-chord" would hold
  // trivially for it.
  EXPECT_FALSE(silent(barOf({4, 4}, 4, {})));
  EXPECT_FALSE(silent(barOf({4, 4}, 4, {noChordEvent(0, 2), chordEvent(2, 2, "C")})));
}

TEST(PatternRuntime, FillClosesPhrasesAndSections) {
  RuntimeFixture plain(grooveOf({.main = MAIN, .fill = FILL}), timelineOfBars(bars(32)));
  for (int32_t b = 0; b < 32; ++b) {
    const CellChoice c = plain.runtime.cellFor(b, plain.style.patterns[0]);
    // With no labels the 32 bars are one section, and the fixture's phrases are eight bars long,
    // so every eighth bar closes one.
    const bool fill = b == 7 || b == 15 || b == 23 || b == 31;
    EXPECT_EQ(c.isFill, fill) << b;
    EXPECT_EQ(c.kind, fill ? CellKind::FILL : CellKind::MAIN) << b;
    EXPECT_EQ(*c.partSet, fill ? FILL : MAIN) << b;
  }
  // The bar before a new label plays the fill even on its section's first bar; the
  // last bar only at the end of a phrase.
  std::vector<BarDraft> b = bars(4);
  b[0].section = "A";
  b[1].section = "B";
  RuntimeFixture labelled(grooveOf({.main = MAIN, .fill = FILL}), timelineOfBars(b));
  EXPECT_TRUE(labelled.runtime.cellFor(0, labelled.style.patterns[0]).isFill);
  // Section B starts at bar 1 and runs on through the unlabelled bars, so bar 3 is only its third
  // bar.
  EXPECT_FALSE(labelled.runtime.cellFor(3, labelled.style.patterns[0]).isFill);
  RuntimeFixture none(grooveOf({.main = MAIN}), timelineOfBars(b));
  EXPECT_EQ(none.runtime.cellFor(0, none.style.patterns[0]).kind, CellKind::MAIN);
}

TEST(PatternRuntime, VariationsTakeTurnsInWholeCycles) {
  // Cycles are two bars long and every third one varies: cycle 2 is bars 4 and 5, cycle 5 is bars
  // 10 and 11. Cycle 11 is bars 22 and 23, but 23 also ends an eight-bar phrase, and there the
  // fill wins over the variation.
  RuntimeFixture f(grooveOf({.main = MAIN, .fill = FILL, .variations = {VAR_A, VAR_B},
                             .barsPerPattern = 2, .variationEvery = 3}),
                   timelineOfBars(bars(24)));
  const StylePattern& p = f.style.patterns[0];
  const std::pair<int32_t, const PartSet*> expected[] = {
      {4, &VAR_A}, {5, &VAR_A}, {10, &VAR_B}, {11, &VAR_B}, {16, &VAR_A}, {17, &VAR_A},
      {22, &VAR_B}, {23, &FILL}, {0, &MAIN}, {7, &FILL}, {8, &MAIN}};
  for (const auto& [bar, set] : expected) EXPECT_EQ(*f.runtime.cellFor(bar, p).partSet, *set) << bar;
  EXPECT_EQ(f.runtime.cellFor(4, p).kind, CellKind::VARIATION);
}

TEST(PatternRuntime, ZeroCountsAreDivisionErrors) {
  // No new section follows bar 0, so the phrase length has to be consulted and its zero is
  // reached.
  RuntimeFixture fill(grooveOf({.main = MAIN, .fill = FILL, .fillEvery = 0}), timelineOfBars(bars(2)));
  EXPECT_THROW(fill.runtime.cellFor(0, fill.style.patterns[0]), std::domain_error);
  RuntimeFixture var(grooveOf({.main = MAIN, .variations = {VAR_A}, .variationEvery = 0}),
                     timelineOfBars(bars(2)));
  EXPECT_THROW(var.runtime.cellFor(0, var.style.patterns[0]), std::domain_error);
  // A zero count that is never read is no error.
  RuntimeFixture unread(grooveOf({.main = MAIN, .variationEvery = 0}), timelineOfBars(bars(2)));
  EXPECT_EQ(unread.runtime.cellFor(0, unread.style.patterns[0]).kind, CellKind::MAIN);
}

TEST(PatternRuntime, WindowsAndSlices) {
  EXPECT_EQ(PatternRuntime::windowOf(1, false, 4.0), (Window{4.0, 8.0}));
  EXPECT_EQ(PatternRuntime::windowOf(1, true, 4.0), (Window{0.0, 4.0}));
  std::vector<BarDraft> b = bars(5);
  b[3].section = "B";
  RuntimeFixture f(grooveOf({.main = MAIN, .barsPerPattern = 2}), timelineOfBars(b));
  // The label on bar 3 restarts the cycle, so bars 2 and 3 both play slice 0.
  const int32_t slices[] = {0, 1, 0, 0, 1};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(f.runtime.sliceOf(i, f.style.patterns[0]), slices[i]);
}

TEST(PatternRuntime, FigureChartView) {
  std::vector<BarDraft> b = bars(7);
  // F starts a hair after the barline, to check that beats are matched with a tolerance.
  b[5] = chordsBar({{1e-10, "F"}, {2, "G7"}});
  RuntimeFixture f(grooveOf({.main = MAIN}), timelineOfBars(b), setupWith(42));
  EXPECT_TRUE(f.runtime.changeAt(5, 0.0));
  EXPECT_TRUE(f.runtime.changeAt(5, 2.0));
  EXPECT_FALSE(f.runtime.changeAt(5, 1.0));
  // The F at 1e-10 counts as the bar's opening change, so it is not listed as one inside the bar.
  EXPECT_EQ(f.runtime.changesInside(5), std::vector<double>{2.0});
  EXPECT_TRUE(f.runtime.changesInside(3).empty());
  // Bar 12 lies beyond the seven bars: a stream depends on the seed and the three key parts, not
  // on the bar existing. The key parts are ordered bar, key, index, unlike the arguments here.
  PatternRng a = f.runtime.stream("figures:HARMONY", 0, 12);
  PatternRng b2 = createPatternRng(42, {12, "figures:HARMONY", 0});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.next(), b2.next());
}

}  // namespace
}  // namespace pindrake::core::play::pattern
