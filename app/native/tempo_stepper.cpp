#include "app/native/tempo_stepper.h"

#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace pindrake::app {
namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(16, 11);
  button->setIconSize(QSize(7, 7));
  return button;
}

}  // namespace

TempoStepper::TempoStepper(int minimum, int maximum, int step, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      step_(step),
      value_(minimum),
      up_(arrowButton(Qt::UpArrow, QStringLiteral("up"))),
      down_(arrowButton(Qt::DownArrow, QStringLiteral("down"))) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(up_);
  column->addWidget(down_);
  connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void TempoStepper::setValue(int value) { value_ = std::clamp(value, minimum_, maximum_); }

void TempoStepper::stepBy(int steps) {
  setValue(value_ + steps * step_);
  emit stepped();
}

}  // namespace pindrake::app
