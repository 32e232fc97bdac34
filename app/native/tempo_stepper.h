// A stepper: two small arrow buttons, one above the other, that move an integer value up
// or down by a fixed step within a range (no wrapping) and then say so; it shows no value
// of its own.
//
//   TempoStepper stepper;  // 30..400 by 5
//   stepper.setValue(132); stepper.up()->click();  // value 137, stepped() emitted
#pragma once

#include <QtWidgets/QWidget>

class QToolButton;

namespace pindrake::app {

class TempoStepper : public QWidget {
  Q_OBJECT
 public:
  explicit TempoStepper(int minimum, int maximum, int step, QWidget* parent = nullptr);

  int value() const { return value_; }
  // Takes the value kept within the range; says nothing.
  void setValue(int value);
  QToolButton* up() const { return up_; }
  QToolButton* down() const { return down_; }

 signals:
  // A click moved (or tried to move) the value; value() holds the result.
  void stepped();

 private:
  void stepBy(int steps);

  int minimum_;
  int maximum_;
  int step_;
  int value_;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace pindrake::app
