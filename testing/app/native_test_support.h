// Shared pieces of the native chrome's tests: a player over a recording synth, a main
// window over a plain content widget that counts the presses it receives, and pointer
// helpers that go through the window as a person's pointer would.
#pragma once

#include <QtCore/QPoint>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>

#include "chart-ui/player/chart_player.h"
#include "testing/chart-ui/player_test_support.h"

namespace pindrake::app::native::testing {

// The window's content in the tests: a plain widget standing in for the chart, which
// counts the presses that reach it.
class Content : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A shown 1200 × 860 main window over a Content.
struct Window {
  QMainWindow window;
  Content* content;
  Window();
};

// A player whose synth records and whose clock the test moves.
struct PlayerRig {
  std::shared_ptr<ui::player::testing::RecordingSynth::State> synth =
      std::make_shared<ui::player::testing::RecordingSynth::State>();
  ui::player::ChartPlayer player;
  PlayerRig();
  // Passes every 4 ms for `seconds` of the synth's clock.
  void run(double seconds);
};

// The widget a press at `point` (in `host`'s coordinates) reaches: the deepest child that
// takes the pointer there, or `host` itself.
QWidget* widgetAt(QWidget* host, QPoint point);
// A left click at `point` of `widget`, delivered through its window.
void click(QWidget* widget, QPoint point);
// A left-button drag from `from` to `to` (both in `widget`'s coordinates), delivered
// through its window.
void drag(QWidget* widget, QPoint from, QPoint to);

}  // namespace pindrake::app::native::testing
