#include "chart-ui/kit/kit_glyph.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

namespace pindrake::ui::kit {
namespace {

QImage drawn(KitGlyph::Value glyph, QSize size, QColor color = QColor::fromRgba(0xFF112233)) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  drawGlyph(painter, QSizeF(size), glyph, color);
  return image;
}

// Whether the point at fractions (a, b) of the canvas is inked.
bool inked(const QImage& image, QPointF at) {
  const int x = std::min(image.width() - 1, int(at.x() * image.width()));
  const int y = std::min(image.height() - 1, int(at.y() * image.height()));
  return qAlpha(image.pixel(x, y)) > 127;
}

// The number of inked pixels along row y, or column x.
int inkedInRow(const QImage& image, int y) {
  int n = 0;
  for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 127 ? 1 : 0;
  return n;
}

int inkedInColumn(const QImage& image, int x) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) n += qAlpha(image.pixel(x, y)) > 127 ? 1 : 0;
  return n;
}

}  // namespace

class KitGlyphTest : public QObject {
  Q_OBJECT
 private slots:
  // Points on a 160 px canvas, as fractions: on a stroke or a dot, and well clear of all.
  void glyphsInkTheirStrokesAndNothingElse_data() {
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QList<QPointF>>("ink");
    QTest::addColumn<QList<QPointF>>("blank");
    QTest::newRow("LIBRARY") << int(KitGlyph::LIBRARY)
                             << QList<QPointF>{{0.12, 0.25}, {0.12, 0.75}, {0.6, 0.5}, {0.92, 0.75}}
                             << QList<QPointF>{{0.22, 0.25}, {0.6, 0.375}, {0.97, 0.5}};
    QTest::newRow("ADD") << int(KitGlyph::ADD)
                         << QList<QPointF>{{0.5, 0.5}, {0.5, 0.14}, {0.86, 0.5}}
                         << QList<QPointF>{{0.25, 0.25}, {0.5, 0.03}, {0.97, 0.5}};
    QTest::newRow("EDIT, an outline") << int(KitGlyph::EDIT)
                                      << QList<QPointF>{{0.79, 0.21}, {0.1, 0.8}, {0.21, 0.9}}
                                      << QList<QPointF>{{0.5, 0.5}, {0.2, 0.2}, {0.85, 0.85}};
    QTest::newRow("HIDE_PANEL points right") << int(KitGlyph::HIDE_PANEL)
                                             << QList<QPointF>{{0.2, 0.2}, {0.47, 0.5}, {0.79, 0.5}}
                                             << QList<QPointF>{{0.32, 0.5}, {0.9, 0.5}, {0.1, 0.5}};
    QTest::newRow("SHOW_PANEL points left") << int(KitGlyph::SHOW_PANEL)
                                            << QList<QPointF>{{0.48, 0.2}, {0.21, 0.5}, {0.53, 0.5}}
                                            << QList<QPointF>{{0.4, 0.5}, {0.9, 0.5}, {0.1, 0.5}};
  }
  void glyphsInkTheirStrokesAndNothingElse() {
    QFETCH(int, glyph);
    QFETCH(QList<QPointF>, ink);
    QFETCH(QList<QPointF>, blank);
    const QImage image = drawn(KitGlyph::Value(glyph), QSize(160, 160));
    for (QPointF p : ink) QVERIFY2(inked(image, p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    for (QPointF p : blank) QVERIFY2(!inked(image, p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
  }

  // The stroke is a tenth of the width, the dots 0.06 of it in radius, whatever the
  // height; points follow the width and the height each.
  void strokesScaleWithTheWidthAndPointsWithEachSide() {
    const QImage square = drawn(KitGlyph::ADD, QSize(160, 160));
    QCOMPARE(inkedInRow(square, 40), 16);  // the vertical bar, 0.1 × 160 wide
    const QImage wide = drawn(KitGlyph::ADD, QSize(160, 80));
    QCOMPARE(inkedInRow(wide, 20), 16);
    QCOMPARE(inkedInColumn(wide, 40), 16);  // the horizontal bar: still 0.1 of the width
    QVERIFY(inked(wide, {0.5, 0.14}));      // the bar ends at 0.12 of the height, 9.6 px
    QVERIFY(!inked(wide, {0.5, 0.01}));
    const QImage library = drawn(KitGlyph::LIBRARY, QSize(160, 160));
    QVERIFY(inkedInColumn(library, 19) >= 3 * 18);  // three dots 19.2 across
  }

  void glyphsTakeTheColourAsItIs() {
    const QImage opaque = drawn(KitGlyph::ADD, QSize(160, 160), QColor::fromRgba(0xFF112233));
    QCOMPARE(opaque.pixel(80, 40), 0xFF112233u);
    const QImage faded = drawn(KitGlyph::HIDE_PANEL, QSize(160, 160), QColor::fromRgba(0xD9000000));
    QCOMPARE(qAlpha(faded.pixel(int(0.34 * 160), int(0.35 * 160))), 0xD9);
  }

  void stepperArrowsReachTheCanvasCorners() {
    QImage image(80, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawStepperArrow(painter, QRectF(10, 10, 60, 30), true, QColor::fromRgba(0xFF000000), 6);
    painter.end();
    QVERIFY(qAlpha(image.pixel(40, 10)) > 127);  // the tip, at the top centre
    QVERIFY(qAlpha(image.pixel(11, 39)) > 127);  // the lower corners
    QVERIFY(qAlpha(image.pixel(69, 39)) > 127);
    QVERIFY(qAlpha(image.pixel(40, 38)) == 0);   // open underneath
    QVERIFY(qAlpha(image.pixel(9, 41)) > 0);     // round caps reach past the canvas
  }
};

}  // namespace pindrake::ui::kit

PINDRAKE_QT_TEST(pindrake::ui::kit::KitGlyphTest)

#include "kit_glyph_test.moc"
