// Random action sequences on real charts: the reducer never fails, every step
// keeps the invariants of brokenInvariant (normalised cells, identity for no
// change, no shifted cells, the chart's end), and undo and redo walk back and
// forth over exactly the states that were passed through.
#include <gtest/gtest.h>

#include "core/chart/ireal.h"
#include "core/edit/dispatch.h"
#include "testing/corpus.h"
#include "testing/edit_actions.h"

namespace pindrake::core::edit {
namespace {

constexpr int ACTIONS_PER_CHART = 300;

std::vector<IRealChart> sampleCharts() {
  std::vector<IRealChart> out;
  for (const char* name : {"blues-50.txt", "latin-50.txt", "brazilian-150.txt",
                           "strange-times-single.html", "jazz-combo-6.html"}) {
    const std::vector<IRealChart> charts = IReal::parse(pindrake::testing::corpusFile(name).text);
    for (std::size_t i = 0; i < charts.size(); i += 53) out.push_back(charts[i]);
  }
  return out;
}

Snapshot partsOf(const EditorState& s) { return Snapshot{s.cells, s.meta, s.focus, s.anchor}; }

// The history holds exactly the expected steps.
bool holds(const History& h, const std::vector<Snapshot>& steps) {
  if (h.size() != steps.size()) return false;
  for (std::size_t i = 0; i < h.size(); ++i) {
    if (!(h[i] == steps[i])) return false;
  }
  return true;
}

// The undo and redo steps as this test expects them, from the states it saw.
struct ExpectedSteps {
  std::vector<Snapshot> undo;
  std::vector<Snapshot> redo;

  void follow(const EditAction& a, const StatePtr& before, const StatePtr& after) {
    if (std::holds_alternative<action::Undo>(a)) {
      move(undo, redo, before, after);
    } else if (std::holds_alternative<action::Redo>(a)) {
      move(redo, undo, before, after);
    } else if (!(after->history == before->history)) {
      undo.push_back(partsOf(*before));
      if (undo.size() > History::LIMIT) undo.erase(undo.begin());
      redo.clear();
    } else if (!(after->redo == before->redo)) {
      redo.clear();  // a merged edit
    }
  }

  static void move(std::vector<Snapshot>& from, std::vector<Snapshot>& to, const StatePtr& before,
                   const StatePtr& after) {
    if (from.empty()) return;
    EXPECT_EQ(partsOf(*after), from.back());
    to.push_back(partsOf(*before));
    from.pop_back();
  }
};

TEST(EditSequenceTest, RandomActionsOnRealCharts) {
  const std::vector<IRealChart> charts = sampleCharts();
  ASSERT_GE(charts.size(), 6u);
  for (std::size_t c = 0; c < charts.size(); ++c) {
    SCOPED_TRACE(charts[c].meta.title);
    IRealChart chart = charts[c];
    chart.cells = normalize(chart.cells);
    StatePtr s = EditorState::open(chart);
    pindrake::testing::SeededDraw draw(1000 + c);
    ExpectedSteps expected;
    for (int i = 0; i < ACTIONS_PER_CHART; ++i) {
      const EditAction a = pindrake::testing::randomAction(draw, *s);
      StatePtr next;
      ASSERT_NO_THROW(next = dispatch(s, a)) << toString(a);
      ASSERT_EQ(pindrake::testing::brokenInvariant(a, s, next), "") << toString(a);
      expected.follow(a, s, next);
      ASSERT_TRUE(holds(next->history, expected.undo)) << "after " << toString(a);
      ASSERT_TRUE(holds(next->redo, expected.redo)) << "after " << toString(a);
      s = next;
    }
    const Snapshot last = partsOf(*s);
    // Back as far as the history reaches, then forward again.
    for (auto step = expected.undo.rbegin(); step != expected.undo.rend(); ++step) {
      s = dispatch(s, action::Undo{});
      ASSERT_EQ(partsOf(*s), *step);
    }
    EXPECT_EQ(dispatch(s, action::Undo{}), s);
    for (std::size_t i = 1; i < expected.undo.size(); ++i) {
      s = dispatch(s, action::Redo{});
      ASSERT_EQ(partsOf(*s), expected.undo[i]);
    }
    if (!expected.undo.empty()) s = dispatch(s, action::Redo{});
    EXPECT_EQ(partsOf(*s), last);
  }
}

}  // namespace
}  // namespace pindrake::core::edit
