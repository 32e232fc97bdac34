/*
 * Drives native widgets with synthetic pointer input and a player with a hand-moved clock. The
 * pointer helpers map widget coordinates to the top-level window and send events to its QWindow,
 * so the widget's window must have been shown first.
 */
#include "testing/app/native_test_support.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "core/play/arranger.h"
#include "testing/qt/qt_test.h"

PINDRAKE_QT_APPLICATION(QApplication)

namespace pindrake::app::native::testing {

using ui::player::testing::PulseArranger;
using ui::player::testing::RecordingSynth;

void Content::mousePressEvent(QMouseEvent* event) {
  ++presses;
  event->accept();
}

Window::Window() : content(new Content) {
  // The main window takes ownership of the content, so `content` is valid only as long as
  // `window`.
  window.setCentralWidget(content);
  window.resize(1200, 860);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

PlayerRig::PlayerRig()
    : player(std::make_unique<RecordingSynth>(synth),
             std::make_unique<PulseArranger>(std::make_shared<std::vector<core::play::ArrangeSetup>>()),
             [] { return ui::player::BankPtr(); }) {}

void PlayerRig::run(double seconds) {
  const double end = synth->now + seconds;
  // The 1e-9 absorbs rounding in the summed steps, so the last full step isn't lost. A remainder
  // under 4 ms is not played: 0.01 s gives two passes.
  while (synth->now + 0.004 <= end + 1e-9) {
    synth->now += 0.004;
    player.pass();
  }
}

QWidget* widgetAt(QWidget* host, QPoint point) {
  QWidget* child = host->childAt(point);
  return child ? child : host;
}

void click(QWidget* widget, QPoint point) {
  QWindow* window = widget->window()->windowHandle();
  const QPoint at = widget->mapTo(widget->window(), point);
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

void drag(QWidget* widget, QPoint from, QPoint to) {
  QWindow* window = widget->window()->windowHandle();
  const QPoint start = widget->mapTo(widget->window(), from);
  const QPoint end = widget->mapTo(widget->window(), to);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
  constexpr int STEPS = 8;
  // Starting at 1 makes the first move leave the press point, and step 8 lands exactly on `end`:
  // an 80-pixel drag moves 10 pixels a step.
  for (int i = 1; i <= STEPS; ++i) {
    QTest::mouseMove(window, start + (end - start) * i / STEPS);
  }
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
}

}  // namespace pindrake::app::native::testing
