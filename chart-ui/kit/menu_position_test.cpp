/*
 * Checks both menu placement rules with tables of cases, each row giving an anchor, a window, a
 * popup and the expected top-left corner. Qt Test runs each test slot once per row of the _data
 * slot that shares its name. The rows sit on the edges between one choice and the next, so a
 * changed comparison or candidate order shows up as a wrong position.
 */
#include "chart-ui/kit/menu_position.h"

#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

// Lets a QVariant hold PixelBounds, which the data columns rely on; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(pindrake::ui::kit::PixelBounds)

namespace pindrake::ui::kit {

class MenuPositionTest : public QObject {
  Q_OBJECT
 private slots:
  // The values in a row follow the order of the columns, and QFETCH finds them by the same names
  // and types.
  void macMenu_data() {
    QTest::addColumn<PixelBounds>("anchor");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<int>("inset");
    QTest::addColumn<QPoint>("expected");
    // The visible panel's top edge 2 px under the anchor, its left edge on the anchor's.
    QTest::newRow("below") << PixelBounds{100, 50, 180, 72} << QSize(800, 600) << QSize(176, 200)
                           << 8 << QPoint(92, 66);
    // The panel's bottom edge 2 px over the anchor's top: 306 + 200 - 8 = 498 = 500 - 2.
    QTest::newRow("above when no room below")
        << PixelBounds{100, 500, 180, 522} << QSize(800, 600) << QSize(176, 200) << 8
        << QPoint(92, 306);
    // 66 + 534 = 600, which is not beyond the window's height, so the popup stays below.
    QTest::newRow("below when it ends exactly on the window's bottom")
        << PixelBounds{100, 50, 180, 72} << QSize(800, 600) << QSize(176, 534) << 8
        << QPoint(92, 66);
    // 66 + 535 = 601 is too far and above would be -479, so the popup rests on the bottom at 600 -
    // 535 = 65.
    QTest::newRow("one pixel too tall for below")
        << PixelBounds{100, 50, 180, 72} << QSize(800, 600) << QSize(176, 535) << 8
        << QPoint(92, 65);
    QTest::newRow("neither: rests on the window's bottom")
        << PixelBounds{100, 100, 180, 122} << QSize(800, 300) << QSize(176, 250) << 8
        << QPoint(92, 50);
    // 200 - 250 = -50 is raised to 0, so the overflow falls at the bottom.
    QTest::newRow("taller than the window: starts at the top")
        << PixelBounds{100, 100, 180, 122} << QSize(800, 200) << QSize(176, 250) << 8
        << QPoint(92, 0);
    // Lining up would give 750 - 8 = 742, but the popup must start by 800 - 176 = 624.
    QTest::newRow("moved left at the window's right edge")
        << PixelBounds{750, 50, 790, 72} << QSize(800, 600) << QSize(176, 200) << 8
        << QPoint(624, 66);
    QTest::newRow("never left of the window, even when wider")
        << PixelBounds{20, 50, 60, 72} << QSize(100, 600) << QSize(176, 200) << 8
        << QPoint(0, 66);
    // The popup stops at 0 instead of -8, which leaves the panel 8 px right of the anchor's edge.
    QTest::newRow("anchor at the window's left edge")
        << PixelBounds{0, 50, 60, 72} << QSize(800, 600) << QSize(176, 200) << 8
        << QPoint(0, 66);
    // The inset doubles with the scale but the gap stays 2 device pixels: 144 - 16 + 2 = 130.
    QTest::newRow("at two device pixels per dp")
        << PixelBounds{200, 100, 360, 144} << QSize(1600, 1200) << QSize(352, 400) << 16
        << QPoint(184, 130);
  }
  void macMenu() {
    QFETCH(PixelBounds, anchor);
    QFETCH(QSize, window);
    QFETCH(QSize, popup);
    QFETCH(int, inset);
    QFETCH(QPoint, expected);
    QCOMPARE(macMenuPosition(anchor, window, popup, inset), expected);
  }

  void materialMenu_data() {
    QTest::addColumn<PixelBounds>("anchor");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("below, start-aligned")
        << PixelBounds{100, 50, 180, 90} << QSize(800, 600) << QSize(200, 300) << QPoint(100, 90);
    QTest::newRow("end-aligned at the right edge")
        << PixelBounds{700, 50, 780, 90} << QSize(800, 600) << QSize(200, 300) << QPoint(580, 90);
    QTest::newRow("above when no room below")
        << PixelBounds{100, 500, 180, 540} << QSize(800, 600) << QSize(200, 300) << QPoint(100, 200);
    // The anchor ends at 20, so the first candidate is raised to the margin and covers part of the
    // anchor.
    QTest::newRow("kept 48 from the window's top")
        << PixelBounds{100, 0, 180, 20} << QSize(800, 600) << QSize(200, 300) << QPoint(100, 48);
    // Below, above (-150) and centred (0) all fail; 400 - 300 - 48 = 52 fits exactly.
    QTest::newRow("against the window's bottom margin")
        << PixelBounds{100, 150, 180, 190} << QSize(800, 400) << QSize(200, 300) << QPoint(100, 52);
    // No candidate keeps both margins, so the position above stands, even off the window.
    QTest::newRow("nowhere: above the anchor")
        << PixelBounds{100, 150, 180, 190} << QSize(800, 300) << QSize(200, 300) << QPoint(100, -150);
    QTest::newRow("wider than the window: end-aligned")
        << PixelBounds{20, 50, 100, 90} << QSize(150, 600) << QSize(200, 300) << QPoint(-100, 90);
  }
  void materialMenu() {
    QFETCH(PixelBounds, anchor);
    QFETCH(QSize, window);
    QFETCH(QSize, popup);
    QFETCH(QPoint, expected);
    QCOMPARE(materialMenuPosition(anchor, window, popup, 48), expected);
  }
};

}  // namespace pindrake::ui::kit

PINDRAKE_QT_TEST(pindrake::ui::kit::MenuPositionTest)

#include "menu_position_test.moc"
