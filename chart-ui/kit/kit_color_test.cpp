/*
 * Checks the colour functions against literal 0xAARRGGBB values. Text, alpha and compositing
 * results must match exactly, while the Oklab mix may differ by one step in each channel, since it
 * passes through floating-point curves and matrices. For the table-driven tests, Qt Test calls the
 * function ending in _data first and then runs the test of the same name once for each row.
 */
#include "chart-ui/kit/kit_color.h"

#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

namespace pindrake::ui::kit {

class KitColorTest : public QObject {
  Q_OBJECT
 private slots:
  void argbTextIsAlphaFirstUpperHex() {
    QCOMPARE(argbText(QColor::fromRgba(0xD9000000)), std::string("0xD9000000"));
    QCOMPARE(argbText(QColor::fromRgba(0xFF0A84FF)), std::string("0xFF0A84FF"));
    // Leading zeros must be kept, so that even a zero colour prints eight digits.
    QCOMPARE(argbText(QColor::fromRgba(0x00000000)), std::string("0x00000000"));
  }

  // A colour with a new alpha prints and compares like the same colour written out.
  void withAlphaKeepsTheChannelsAtEightBits_data() {
    // Column names and types must match the QFETCH calls in the test below, which look them up at
    // run time.
    QTest::addColumn<uint>("color");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<uint>("expected");
    QTest::newRow("accent at 0.45") << 0xFF007AFFu << 0.45 << 0x73007AFFu;
    // 0.12 × 255 = 30.6, which rounds to 31, or 0x1F.
    QTest::newRow("scrim at 0.12") << 0xFF000000u << 0.12 << 0x1F000000u;
    QTest::newRow("scrim at 0.4") << 0xFF000000u << 0.4 << 0x66000000u;
    // The new alpha replaces the old one: 0.5 gives 0x80 again, where multiplying the two would
    // give about 0x40.
    QTest::newRow("secondary text at 0.5") << 0x80000000u << 0.5 << 0x80000000u;
    QTest::newRow("clamped above 1") << 0x10FFFFFFu << 1.5 << 0xFFFFFFFFu;
  }
  void withAlphaKeepsTheChannelsAtEightBits() {
    QFETCH(uint, color);
    QFETCH(double, alpha);
    QFETCH(uint, expected);
    QCOMPARE(withAlpha(QColor::fromRgba(color), alpha), QColor::fromRgba(expected));
  }

  // The pressed accent: 18 % of the way to opaque black in Oklab, which darkens every
  // channel's linear light by 0.82 cubed.
  void darkenedMixesTowardBlackInOklab_data() {
    QTest::addColumn<uint>("color");
    QTest::addColumn<uint>("expected");
    QTest::newRow("light blue accent") << 0xFF007AFFu << 0xFF005CC4u;
    QTest::newRow("dark blue accent") << 0xFF0A84FFu << 0xFF0664C4u;
    // Linear light falls from 1 to 0.82³ ≈ 0.551, which the sRGB curve turns into about 0.768, or
    // 196 of 255 (0xC4).
    QTest::newRow("white") << 0xFFFFFFFFu << 0xFFC4C4C4u;
    QTest::newRow("graphite") << 0xFF8C8C8Cu << 0xFF6A6A6Au;
    QTest::newRow("black stays black") << 0xFF000000u << 0xFF000000u;
    // Alpha goes 18 % of the way from 0 to 1: 0.18 × 255 = 45.9, rounded to 46, or 0x2E.
    QTest::newRow("alpha moves toward opaque") << 0x00000000u << 0x2E000000u;
  }
  void darkenedMixesTowardBlackInOklab() {
    QFETCH(uint, color);
    QFETCH(uint, expected);
    const QColor got = darkened(QColor::fromRgba(color));
    const QColor want = QColor::fromRgba(expected);
    for (auto [a, b] : {std::pair{got.red(), want.red()}, {got.green(), want.green()},
                        {got.blue(), want.blue()}, {got.alpha(), want.alpha()}}) {
      QVERIFY2(std::abs(a - b) <= 1, argbText(got).c_str());
    }
  }

  void compositeOverBlendsSourceOver() {
    // Black at alpha 128/255 lets 127/255 of the white through, hence 0x7F and not 0x80.
    QCOMPARE(compositeOver(QColor::fromRgba(0x80000000), QColor::fromRgba(0xFFFFFFFF)),
             QColor::fromRgba(0xFF7F7F7F));
    QCOMPARE(compositeOver(QColor::fromRgba(0xFF123456), QColor::fromRgba(0xFFFFFFFF)),
             QColor::fromRgba(0xFF123456));
    QCOMPARE(compositeOver(QColor::fromRgba(0x00000000), QColor::fromRgba(0xFFECECEC)),
             QColor::fromRgba(0xFFECECEC));
    // Two fully transparent colours take the early return that avoids dividing by a zero alpha.
    QCOMPARE(compositeOver(QColor::fromRgba(0), QColor::fromRgba(0)), QColor::fromRgba(0));
  }
};

}  // namespace pindrake::ui::kit

PINDRAKE_QT_TEST(pindrake::ui::kit::KitColorTest)

#include "kit_color_test.moc"
