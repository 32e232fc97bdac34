/*
 * Checks how a figure is chosen for a bar and which notes it yields, against a chart whose chord
 * changes and random draws the tests set by hand. The selection tests pin the fit rule, the push
 * bar of a group, the weighted pick and the zero-count errors. The note tests then hand one figure
 * straight to figureNotes and compare beats, lengths and tags. FakeChart stands in for the song
 * throughout: a test fills its changes, and its draws where the outcome hangs on chance, before
 * asking anything, since both are read at the time of the call.
 */
#include "core/play/pattern/figures.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace pindrake::core::play::pattern {
namespace {

// A chart of 4-beat bars in one section from bar 0, with the changes given per bar,
// whose streams draw what a test asks for: the first state found whose first draw
// lies in the wanted range.
class FakeChart : public FigureChart {
 public:
  std::map<int32_t, std::vector<double>> changes;  // beats of each bar's changes
  std::map<std::pair<std::string, int32_t>, std::pair<double, double>> draws;  // (key, bar)
  // Mutable because stream() is const yet has to log each request, so that a test can show that
  // nothing was drawn.
  mutable std::vector<std::pair<std::string, int32_t>> asked;

  bool changeAt(int32_t bar, double beat) const override {
    const auto it = changes.find(bar);
    if (it == changes.end()) return false;
    for (const double c : it->second) {
      if (std::abs(c - beat) < 1e-9) return true;
    }
    return false;
  }
  std::vector<double> changesInside(int32_t bar) const override {
    std::vector<double> out;
    const auto it = changes.find(bar);
    if (it == changes.end()) return out;
    for (const double c : it->second) {
      // A change on the downbeat is left out: changes {0.0, 3.0} give {3.0}, and a bar with {0.0}
      // alone counts as held.
      if (c > 1e-9) out.push_back(c);
    }
    return out;
  }
  int32_t sectionStartOf(int32_t) const override { return 0; }
  double barLengthBeats(int32_t bar) const override { return bar >= 0 ? 4.0 : 0.0; }
  PatternRng stream(std::string_view key, int32_t index, int32_t bar) const override {
    asked.emplace_back(std::string(key), bar);
    const auto it = draws.find({std::string(key), bar});
    // A key and bar without an entry accept the whole range from 0 to 1, so the first state tried
    // normally serves.
    const auto [lo, hi] = it == draws.end() ? std::pair{0.0, 1.0} : it->second;
    // The search has no end of its own, so a range in `draws` must hold at least one reachable
    // value; an empty one such as {0.5, 0.5} would hang the test.
    for (uint32_t s = 0;; ++s) {
      PatternRng probe(s + static_cast<uint32_t>(index));
      const double x = probe.next();
      // The probe has already spent its first draw, so a fresh generator is built from the same
      // state, and the caller's first draw is the value just checked.
      if (lo <= x && x < hi) return PatternRng(s + static_cast<uint32_t>(index));
    }
  }
};

Figure figureOf(std::string name, FigureWhen when, double weight, bool push,
                std::vector<FigureHit> hits = {{0, 3, 0.8}}) {
  return Figure{std::move(name), std::move(hits), weight, when, push};
}

FiguresParams paramsOf(std::vector<Figure> figures, double pushChance = 0.5, double within = 0.0) {
  // The 4 sets push groups of four bars, bars 0 to 3 and 4 to 7, which the push tests count on;
  // the 0.8 is the velocity that state hits come out with.
  return FiguresParams{PitchedPart::HARMONY, Role::CHORD_TONES, {CellKind::MAIN}, std::move(figures),
                       4, pushChance, 0.8, true, within};
}

const CellOf allMain = [](int32_t) { return std::optional<CellKind>(CellKind::MAIN); };

std::vector<double> beatsOf(const std::vector<RoleNote>& notes) {
  std::vector<double> out;
  for (const RoleNote& n : notes) out.push_back(n.beat);
  return out;
}

TEST(Figures, FitByWhetherTheBarMoves) {
  const FiguresParams fp = paramsOf({figureOf("moving", FigureWhen::MOVING, 1, false),
                                     figureOf("held", FigureWhen::HELD, 1, false)});
  FakeChart chart;
  chart.changes[0] = {0.0};  // a change on the downbeat alone: held
  chart.changes[1] = {2.0};
  EXPECT_EQ(chooseFigure(chart, fp, 0, 1)->name, "held");
  EXPECT_EQ(chooseFigure(chart, fp, 1, 1)->name, "moving");
  EXPECT_TRUE(fits(false, figureOf("any", FigureWhen::ANY, 1, false)));
  EXPECT_TRUE(fits(true, figureOf("any", FigureWhen::ANY, 1, false)));
  // Bar 0 has no change after its downbeat, so a list with nothing but a moving figure leaves it
  // no candidate.
  const FiguresParams movingOnly = paramsOf({figureOf("moving", FigureWhen::MOVING, 1, false)});
  EXPECT_EQ(chooseFigure(chart, movingOnly, 0, 1), nullptr);
}

TEST(Figures, OnePushBarPerGroupAtMost) {
  FakeChart chart;
  // Changes on the downbeats of bars 2 and 4 make bars 1 and 3 the candidates of the first group.
  // A chance of 1.0 lets every draw pass, as draws stay below 1.
  chart.changes[2] = {0.0};
  chart.changes[4] = {0.0};
  const FiguresParams sure = paramsOf({figureOf("push", FigureWhen::ANY, 1, true),
                                       figureOf("plain", FigureWhen::ANY, 1, false)},
                                      1.0);
  // Every bar of the group gets the same answer, whether it lies before, on or after the push bar.
  for (int32_t bar = 0; bar < 4; ++bar) EXPECT_EQ(pushBarOf(chart, sure, bar), 1) << bar;
  EXPECT_EQ(chooseFigure(chart, sure, 1, 1)->name, "push");
  // Both figures fit these bars with equal weight, so it is the push flag that keeps "push" out of
  // bars that do not push.
  for (const int32_t bar : {0, 2, 3}) EXPECT_EQ(chooseFigure(chart, sure, bar, 1)->name, "plain");
  // The push draw is made on the candidate bar's own stream and compared with the chance.
  chart.draws[{"figures:HARMONY:push", 1}] = {0.6, 0.7};
  EXPECT_EQ(pushBarOf(chart, paramsOf({}, 0.65), 3), 1);
  // A draw of at least 0.6 fails a chance of 0.5, and that one draw settles the group: bar 3 is
  // not tried in its place.
  EXPECT_EQ(pushBarOf(chart, paramsOf({}, 0.5), 3), std::nullopt);
  // Bar 3's next bar starts with a change too, but bar 1 came first in the group; the
  // next group (bars 4 to 7) has no candidate.
  EXPECT_EQ(pushBarOf(chart, sure, 4), std::nullopt);
}

TEST(Figures, APushBarWithoutAPushFigureTakesAnOrdinaryOne) {
  FakeChart chart;
  chart.changes[1] = {0.0};
  // Bar 0 is the push bar because bar 1 starts with a change, but it has no change inside itself.
  // The moving push figure therefore does not fit, and the held one is taken.
  const FiguresParams fp = paramsOf({figureOf("push", FigureWhen::MOVING, 1, true),
                                     figureOf("plain", FigureWhen::HELD, 1, false)},
                                    1.0);
  EXPECT_EQ(chooseFigure(chart, fp, 0, 1)->name, "plain");
}

TEST(Figures, WeightedPick) {
  FakeChart chart;
  const FiguresParams fp = paramsOf({figureOf("zero", FigureWhen::ANY, 0, false),
                                     figureOf("one", FigureWhen::ANY, 1, false),
                                     figureOf("three", FigureWhen::ANY, 3, false)});
  // The weights sum to 4 and the draw is scaled by that sum. A draw near 0 must still pass over
  // the leading figure of weight 0 and land on "one".
  chart.draws[{"figures:HARMONY", 0}] = {0.0, 1e-6};
  EXPECT_EQ(chooseFigure(chart, fp, 0, 1)->name, "one");
  chart.draws[{"figures:HARMONY", 0}] = {0.3, 0.31};  // r = 1.2
  EXPECT_EQ(chooseFigure(chart, fp, 0, 1)->name, "three");
  // Scaled by 4 this lies from 0.8 up to 1.0, still within the weight of "one"; its share ends at
  // 1.
  chart.draws[{"figures:HARMONY", 0}] = {0.2, 0.25};
  EXPECT_EQ(chooseFigure(chart, fp, 0, 1)->name, "one");
  // No positive weight: nothing is drawn.
  chart.asked.clear();
  EXPECT_EQ(chooseFigure(chart, paramsOf({figureOf("zero", FigureWhen::ANY, 0, false)}), 0, 1),
            nullptr);
  // No bar has a change here, so there is no push candidate either and the push stream stays
  // untouched too.
  EXPECT_TRUE(chart.asked.empty());
}

TEST(Figures, ZeroCountsAreDivisionErrors) {
  FakeChart chart;
  FiguresParams fp = paramsOf({figureOf("one", FigureWhen::ANY, 1, false)});
  EXPECT_THROW(chooseFigure(chart, fp, 0, 0), std::domain_error);
  // The bars per pattern are 1 again in the next call, so the error can come from pushEvery alone.
  fp.pushEvery = 0;
  EXPECT_THROW(chooseFigure(chart, fp, 0, 1), std::domain_error);
}

TEST(FigureNotes, StateHitsMarkUnmarkedChanges) {
  struct Case {
    const char* name;
    std::vector<double> changes;
    std::vector<FigureHit> hits;
    std::vector<double> beats;
    double stateAt;   // -1: no state hit
    double stateDur;
  };
  const TagSet push{Tag::PUSH};
  // A hit marks a change by starting on it or by a push half a beat ahead; a note merely ringing
  // through it, like the three-beat hit from 0, does not. A state hit lasts until the next hit or
  // the barline: from 2 to 2.25 is 0.25, from 2 to 4 is 2. A push at 0.5 is 1.5 beats early, too
  // far to count.
  const Case cases[] = {
      {"hit on the change", {2.0}, {{0, 3, 0.83}, {2, 1, 0.8}}, {0, 2}, -1, 0},
      {"no hit on the change", {2.0}, {{0, 3, 0.83}, {2.25, 1, 0.8}}, {0, 2, 2.25}, 2, 0.25},
      {"pushed into, half a beat", {2.0}, {{0, 3, 0.83}, {1.5, 0.7, 0.7, push}}, {0, 1.5}, -1, 0},
      {"pushed too early", {2.0}, {{0, 3, 0.83}, {0.5, 0.7, 0.7, push}}, {0, 0.5, 2}, 2, 2},
      {"last state hit", {3.0}, {{0, 1, 0.83}}, {0, 3}, 3, 1},
      {"out of order", {}, {{2, 1, 0.8}, {0, 3, 0.83}}, {0, 2}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeChart chart;
    chart.changes[0] = c.changes;
    // The figure is passed in directly, so the list to choose from can stay empty.
    const FiguresParams fp = paramsOf({});
    const Figure f = figureOf("f", FigureWhen::ANY, 1, false, c.hits);
    const std::vector<RoleNote> notes = figureNotes(chart, fp, f, 0, 1, allMain);
    EXPECT_EQ(beatsOf(notes), c.beats);
    for (const RoleNote& n : notes) {
      EXPECT_EQ(n.role, Role::CHORD_TONES);
      EXPECT_FALSE(n.prob);
      if (n.beat == c.stateAt) {
        EXPECT_EQ(n.dur, c.stateDur);
        EXPECT_EQ(n.vel, 0.8);
        EXPECT_TRUE(n.tags.empty());
      }
    }
  }
}

TEST(FigureNotes, TheWorkedExample) {
  FakeChart chart;
  chart.changes[0] = {0.0, 3.0};
  // The hit on 0 marks the downbeat change. Nothing starts on 3, and the push at 3.5 comes after
  // that change, so a state hit is added at 3 and ends at 3.5, half a beat long.
  const Figure f = figureOf("push-in", FigureWhen::ANY, 1, true,
                            {{0.0, 3.0, 0.83}, {2.0, 1.5, 0.8}, {3.5, 0.6, 0.76, {Tag::PUSH}}});
  const std::vector<RoleNote> notes = figureNotes(chart, paramsOf({}), f, 0, 1, allMain);
  EXPECT_EQ(beatsOf(notes), (std::vector<double>{0.0, 2.0, 3.0, 3.5}));
  EXPECT_EQ(notes[2], (RoleNote{3.0, 0.5, 0.8, Role::CHORD_TONES}));
  EXPECT_EQ(notes[3].tags, TagSet{Tag::PUSH});
}

TEST(FigureNotes, ADownbeatChangeThePreviousBarPushedInto) {
  FakeChart chart;
  chart.changes[1] = {0.0};
  // Bar 0 plays the one figure there is, which pushes on 3.5.
  const FiguresParams fp =
      paramsOf({figureOf("pushing", FigureWhen::ANY, 1, false, {{0, 3, 0.8}, {3.5, 0.5, 0.7, {Tag::PUSH}}})});
  // This figure leaves its own downbeat empty, so only the push at 3.5 of bar 0, half a beat
  // before the barline, can mark the change. To know of it, figureNotes has to work out what the
  // bar before played.
  const Figure plain = figureOf("plain", FigureWhen::ANY, 1, false, {{1, 1, 0.8}});
  EXPECT_EQ(beatsOf(figureNotes(chart, fp, plain, 1, 1, allMain)), (std::vector<double>{1}));
  const CellOf previousIsFill = [](int32_t bar) {
    return std::optional<CellKind>(bar == 0 ? CellKind::FILL : CellKind::MAIN);
  };
  // The figures belong to MAIN bars only, so a fill in bar 0 plays none. Its push is gone, and bar
  // 1 has to mark the change with a state hit on 0.
  EXPECT_EQ(beatsOf(figureNotes(chart, fp, plain, 1, 1, previousIsFill)),
            (std::vector<double>{0, 1}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern
