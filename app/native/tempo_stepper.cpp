/*
 * Stacks two arrow buttons without a gap and turns their clicks into one signal, `stepped`, with 1
 * or -1.
 */
#include "app/native/tempo_stepper.h"

#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace pindrake::app::native {
namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setArrowType(arrow);
  // A button held down keeps sending clicks, so `stepped` repeats until it is let go.
  button->setAutoRepeat(true);
  button->setAutoRaise(true);
  // A click leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(16, 11);
  button->setIconSize(QSize(7, 7));
  return button;
}

}  // namespace

TempoStepper::TempoStepper(QWidget* parent)
    : QWidget(parent),
      up_(arrowButton(Qt::UpArrow, QStringLiteral("up"))),
      down_(arrowButton(Qt::DownArrow, QStringLiteral("down"))) {
  // The buttons are made without a parent; adding them to this layout makes the stepper their
  // owner.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(up_);
  column->addWidget(down_);
  connect(up_, &QToolButton::clicked, this, [this] { emit stepped(1); });
  connect(down_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

}  // namespace pindrake::app::native
