#include "chart-ui/kit/kit_shadow.h"

#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

namespace pindrake::ui::kit {

class KitShadowTest : public QObject {
  Q_OBJECT
 private slots:
  void noElevationCastsNoShadow() {
    QVERIFY(renderShadow(ShadowShape{QSizeF(40, 20), 6, false}, 0).isNull());
    QCOMPARE(shadowExtent(0), 0);
  }

  // A shadow spreads past the shape on every side, falls mostly below it, and is
  // symmetric left to right.
  void shadowFallsBelowTheShape() {
    const ShadowShape shape{QSizeF(40, 20), 6, false};
    const QImage image = renderShadow(shape, 10);
    const int e = shadowExtent(10);
    QCOMPARE(image.size(), QSize(40 + 2 * e, 20 + 2 * e));
    auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    const int cx = image.width() / 2;
    QCOMPARE(alpha(cx, e + 10), 0);  // nothing under the shape itself
    QVERIFY(alpha(cx, e + 20 + 5) > alpha(cx, e - 5));
    QVERIFY(alpha(cx, e - 5) > 0);
    QVERIFY(alpha(e - 3, e + 10) > 0);
    QCOMPARE(alpha(e - 3, e + 10), alpha(image.width() - 1 - (e - 3), e + 10));
    QCOMPARE(alpha(0, 0), 0);
  }

  void squareTopCastsSquareTopCorners() {
    const ShadowShape rounded{QSizeF(60, 40), 10, false};
    const ShadowShape sheet{QSizeF(60, 40), 10, true};
    const int e = shadowExtent(2);
    const QImage a = renderShadow(rounded, 2), b = renderShadow(sheet, 2);
    // Just outside the top-left corner: the square corner casts more there.
    QVERIFY(qAlpha(b.pixel(e - 1, e - 1)) > qAlpha(a.pixel(e - 1, e - 1)));
    QCOMPARE(qAlpha(b.pixel(e + 30, e + 42)), qAlpha(a.pixel(e + 30, e + 42)));
  }
};

}  // namespace pindrake::ui::kit

PINDRAKE_QT_TEST(pindrake::ui::kit::KitShadowTest)

#include "kit_shadow_test.moc"
