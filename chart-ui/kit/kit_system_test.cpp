/*
 * Checks the dark test on fixed palettes, then swaps the application palette under a live
 * KitSystem to see its flag and signal follow.
 */
#include "chart-ui/kit/kit_system.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

namespace pindrake::ui::kit {
namespace {

QPalette darkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
  p.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
  return p;
}

}  // namespace

class KitSystemTest : public QObject {
  Q_OBJECT
 private slots:
  void darkPaletteIsDark() {
    QVERIFY(isDarkPalette(darkPalette()));
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    light.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    QVERIFY(!isDarkPalette(light));
  }

  void followsTheApplicationPalette() {
    // The palette belongs to the whole process, so it is put back at the end for later tests.
    const QPalette before = QGuiApplication::palette();
    KitSystem system;
    QCOMPARE(system.dark(), isDarkPalette(before));
    QSignalSpy changed(&system, &KitSystem::darkChanged);
    QGuiApplication::setPalette(darkPalette());
    // No event loop runs in between, so the flag has to change within setPalette.
    QVERIFY(system.dark());
    // One signal presumes a light starting palette, as going from dark to dark emits nothing.
    QCOMPARE(changed.count(), 1);
    QGuiApplication::setPalette(before);
    QCOMPARE(system.dark(), isDarkPalette(before));
  }
};

}  // namespace pindrake::ui::kit

PINDRAKE_QT_TEST(pindrake::ui::kit::KitSystemTest)

#include "kit_system_test.moc"
