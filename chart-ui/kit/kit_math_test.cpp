#include "chart-ui/kit/kit_math.h"

#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

namespace pindrake::ui::kit {

class KitMathTest : public QObject {
  Q_OBJECT
 private slots:
  // A slider the knob's 18 px plus 100 px wide.
  void sliderFractionFollowsTheKnobCentre_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("half a knob in") << 9.0 << 0.0;
    QTest::newRow("halfway") << 59.0 << 0.5;
    QTest::newRow("right edge") << 118.0 << 1.0;
    QTest::newRow("left of half a knob") << 3.0 << 0.0;
    QTest::newRow("far left") << -500.0 << 0.0;
    QTest::newRow("far right") << 500.0 << 1.0;
  }
  void sliderFractionFollowsTheKnobCentre() {
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(sliderFraction(x, 118, 18), expected);
  }

  void sliderFractionOfAKnobWideSliderStaysFinite() {
    QCOMPARE(sliderFraction(9, 18, 18), 0.0);
    QCOMPARE(sliderFraction(10, 18, 18), 1.0);
    QCOMPARE(sliderFraction(5, 10, 18), 0.0);
  }

  void sliderFractionInLogicalPixels() {
    // 59 dp at two device pixels per dp: 118 px, the knob 36 px.
    QCOMPARE(KitMath::sliderFraction(29.5, 59, 18, 2), 0.5);
    QCOMPARE(KitMath::sliderFraction(9, 59, 18, 2), 0.0);
    // The width counts whole device pixels: 118.4 is 118.
    QCOMPARE(KitMath::sliderFraction(59, 118.4, 18, 1), 0.5);
  }
};

}  // namespace pindrake::ui::kit

PINDRAKE_QT_TEST(pindrake::ui::kit::KitMathTest)

#include "kit_math_test.moc"
