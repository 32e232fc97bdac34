// A stepper: two small arrow buttons, one above the other, that report a step up or
// down; it holds and shows no value, so the caller moves and bounds the tempo.
//
//   TempoStepper stepper;
//   connect(&stepper, &TempoStepper::stepped, &controls, &PlayerControls::stepTempo);
#pragma once

#include <QtWidgets/QWidget>

class QToolButton;

namespace pindrake::app::native {

class TempoStepper : public QWidget {
  Q_OBJECT
 public:
  explicit TempoStepper(QWidget* parent = nullptr);

  QToolButton* up() const { return up_; }
  QToolButton* down() const { return down_; }

 signals:
  // A click: `steps` is 1 for the up arrow, -1 for the down arrow.
  void stepped(int steps);

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace pindrake::app::native
