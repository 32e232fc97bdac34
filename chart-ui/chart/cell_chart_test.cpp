#include <QtGui/QPointingDevice>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "core/chart/ireal.h"
#include "testing/chart-ui/cell_chart_access.h"
#include "testing/chart-ui/chart_test_window.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui {
namespace {

// Four bars of four cells on one row, then one more row.
const QString kMusic = QStringLiteral("[C,C,C,C|Bb, , , |C/E, , , |B, , , |D,D,D,D]");

bool near(QRgb a, QRgb b, int tolerance = 3) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The paper with a translucent fill over it.
QRgb blend(uint32_t paper, uint32_t fill) {
  const double a = (fill >> 24) / 255.0;
  auto mix = [&](int p, int f) { return static_cast<int>(std::lround(p + (f - p) * a)); };
  return qRgb(mix(qRed(paper), qRed(fill)), mix(qGreen(paper), qGreen(fill)), mix(qBlue(paper), qBlue(fill)));
}

// Dark (ink) pixels in a rectangle of the image.
int inkIn(const QImage& image, QRectF r, QRgb paper) {
  int n = 0;
  for (int y = static_cast<int>(r.top()); y < static_cast<int>(r.bottom()); ++y) {
    for (int x = static_cast<int>(r.left()); x < static_cast<int>(r.right()); ++x) {
      if (!near(image.pixel(x, y), paper, 60)) ++n;
    }
  }
  return n;
}

// The test chart shown, with spies on its taps and selections and the points of the
// first row's cells.
struct PointerStage {
  PointerStage() : w(1024), taps(w.chart, &CellChart::tapped), selects(w.chart, &CellChart::selected) {
    w.chart->setMusicString(kMusic);
    w.grab();
    const ChartGeometry& g = *w.chart->geometry();
    y = static_cast<int>(g.cellBand(0).top + 0.5f * g.cellW);
  }
  QPoint at(int cell) const {
    const ChartGeometry& g = *w.chart->geometry();
    return QPoint(static_cast<int>(g.cellLeft(cell) + 0.5f * g.cellW), y);
  }
  ChartWindow w;
  QSignalSpy taps;
  QSignalSpy selects;
  int y = 0;
};

}  // namespace

class CellChartTest : public QObject {
  Q_OBJECT

 private slots:
  void barlinesAndTheHighlightWhereTheyBelong() {
    ChartWindow w(1024);
    w.chart->setMusicString(kMusic);
    w.chart->setPlaying(5);
    const QImage image = w.grab();
    const ChartGeometry& g = *w.chart->geometry();
    const BandRect band = g.cellBand(4);
    const int mid = static_cast<int>(band.top + 0.1f * g.cellW);
    const QRgb paper = toQColor(ChartColors::light().paper).rgb();
    const QRgb ink = toQColor(ChartColors::light().ink).rgb();
    // The single barline at the left edge of cell 4, ink on its axis and none beside it.
    const int bar = static_cast<int>(g.cellLeft(4));
    QVERIFY(near(image.pixel(bar, mid), ink, 40));
    QVERIFY(near(image.pixel(bar - 4, mid), paper));
    // The playing bar (cells 4 to 7) is filled, exactly its band: not above it, not in
    // the next bar.
    const QRgb amber = blend(ChartColors::light().paper, ChartColors::light().playingBar);
    QVERIFY(near(image.pixel(static_cast<int>(g.cellLeft(6) + 0.5f * g.cellW), mid), amber));
    QVERIFY(near(image.pixel(static_cast<int>(g.cellLeft(7) + 0.9f * g.cellW), static_cast<int>(band.bottom) - 2), amber));
    QVERIFY(near(image.pixel(static_cast<int>(g.cellLeft(6) + 0.5f * g.cellW), static_cast<int>(band.top) - 3), paper));
    QVERIFY(near(image.pixel(static_cast<int>(g.cellLeft(8) + 0.5f * g.cellW), mid), paper));
    QVERIFY(near(image.pixel(static_cast<int>(g.cellLeft(3) + 0.5f * g.cellW), mid), paper));
    QVERIFY(image.save(testOutputPath("cell-chart-light.png")));
  }

  // A fill that comes after the first frame, in a chart away from the window's corner
  // and moved after that frame, sits on its bar: the renderer places a node added
  // later by the nodes above it.
  void aLaterHighlightSitsOnItsBar() {
    ChartWindow w(1024);
    w.chart->setMusicString(kMusic);
    w.chart->setPosition(QPointF(40, 30));
    w.grab();
    w.chart->setPosition(QPointF(60, 50));
    w.window->resize(1024 + 60, w.window->height() + 50);
    QImage image = w.window->grabWindow();
    w.chart->setPlaying(5);
    image = w.window->grabWindow();
    const ChartGeometry& g = *w.chart->geometry();
    const int mid = 50 + static_cast<int>(g.cellBand(4).top + 0.1f * g.cellW);
    const QRgb amber = blend(ChartColors::light().paper, ChartColors::light().playingBar);
    const QRgb paper = toQColor(ChartColors::light().paper).rgb();
    QVERIFY(near(image.pixel(60 + static_cast<int>(g.cellLeft(6) + 0.5f * g.cellW), mid), amber));
    QVERIFY(near(image.pixel(60 + static_cast<int>(g.cellLeft(3) + 0.5f * g.cellW), mid), paper));
    QVERIFY(near(image.pixel(60 + static_cast<int>(g.cellLeft(8) + 0.5f * g.cellW), mid), paper));
  }

  void chordPartsWhereTheyBelong() {
    ChartWindow w(1024);
    w.chart->setMusicString(kMusic);
    const QImage image = w.grab();
    const ChartGeometry& g = *w.chart->geometry();
    const QRgb paper = toQColor(ChartColors::light().paper).rgb();
    const float u = g.cellW, d = 0.86f * u;
    const float yb = g.cellBand(0).bottom - 0.28f * u;
    auto cs = [&](int cell) { return g.cellLeft(cell) + (cell == 0 ? 0.26f : 0.14f) * u; };
    ChartTextMeasurer measurer(rememberChartFonts());
    const float rootW = measurer.layout(ChartFont::CHORD, QStringLiteral("B"), d / CHORD_CAP_EM)->width;
    // The root stands on the baseline, a cap height tall.
    QVERIFY(inkIn(image, QRectF(cs(0), yb - d, rootW, d), paper) > 50);
    QCOMPARE(inkIn(image, QRectF(cs(0), yb + 2, rootW, 0.2f * u), paper), 0);
    // The drawn flat of Bb stands raised right of the B; B alone has none there.
    const QRectF flat(cs(4) + rootW + 0.04f * d, yb - 1.29f * d, 0.45f * d, 0.73f * d);
    const QRectF noFlat(cs(12) + rootW + 0.04f * d, yb - 1.29f * d, 0.45f * d, 0.73f * d);
    QVERIFY(inkIn(image, flat, paper) > 20);
    QCOMPARE(inkIn(image, noFlat, paper), 0);
    // The bass of C/E sits below and right of the root, under its slash.
    const QRectF bass(cs(8) + 0.65f * d, yb + 0.74f * d - 0.58f * d, 0.5f * d, 0.58f * d);
    QVERIFY(inkIn(image, bass, paper) > 20);
    QCOMPARE(inkIn(image, QRectF(cs(0) + 0.65f * d, yb + 0.74f * d - 0.58f * d, 0.5f * d, 0.58f * d), paper), 0);
  }

  void bracesQualityAndSharp() {
    ChartWindow w(1024);
    w.chart->setMusicString(QStringLiteral("{C7, , ,F#, , ,C, }"));
    const QImage image = w.grab();
    const ChartGeometry& g = *w.chart->geometry();
    const QRgb paper = toQColor(ChartColors::light().paper).rgb();
    const float u = g.cellW, d = 0.86f * u;
    const BandRect band = g.cellBand(0);
    const float mid = (band.top + band.bottom) / 2;
    const float yb = band.bottom - 0.28f * u;
    // The opening brace: its spine at the cell's left edge away from the dots, its
    // two dots right of it, paper between the dots.
    const float x = g.cellLeft(0);
    QVERIFY(inkIn(image, QRectF(x, band.top + 0.2f * u, 0.1f * u, 0.2f * u), paper) > 10);
    QVERIFY(inkIn(image, QRectF(x + 0.12f * u, mid - 0.13f * u, 0.05f * u, 0.06f * u), paper) > 2);
    QVERIFY(inkIn(image, QRectF(x + 0.12f * u, mid + 0.07f * u, 0.05f * u, 0.06f * u), paper) > 2);
    QCOMPARE(inkIn(image, QRectF(x + 0.12f * u, mid - 0.02f * u, 0.05f * u, 0.04f * u), paper), 0);
    // The closing brace of cell 7 mirrors it at the cell's right edge.
    const float r = g.cellLeft(7) + u;
    QVERIFY(inkIn(image, QRectF(r - 0.1f * u, band.top + 0.2f * u, 0.1f * u, 0.2f * u), paper) > 10);
    QVERIFY(inkIn(image, QRectF(r - 0.17f * u, mid - 0.13f * u, 0.05f * u, 0.06f * u), paper) > 2);
    // The quality 7 stands right of the root, lowered and smaller; C alone has none.
    ChartTextMeasurer measurer(rememberChartFonts());
    const float rootW = measurer.layout(ChartFont::CHORD, QStringLiteral("C"), d / CHORD_CAP_EM)->width;
    auto qualityBox = [&](int cell) {
      const float cs = g.cellLeft(cell) + (cell == 0 ? 0.26f : 0.08f) * u;
      return QRectF(cs + 0.04f * d + rootW, yb + 0.09f * d - 0.52f * d, 0.3f * d, 0.52f * d);
    };
    QVERIFY(inkIn(image, qualityBox(0), paper) > 20);
    QCOMPARE(inkIn(image, qualityBox(6), paper), 0);
    // The drawn sharp of F# stands raised right of the F.
    const float fW = measurer.layout(ChartFont::CHORD, QStringLiteral("F"), d / CHORD_CAP_EM)->width;
    const float fx = g.cellLeft(3) + 0.08f * u + 0.04f * d + fW;
    QVERIFY(inkIn(image, QRectF(fx, yb - 0.44f * d - 0.83f * d, 0.43f * d, 0.83f * d), paper) > 20);
    QVERIFY(image.save(testOutputPath("cell-chart-braces.png")));
  }

  void darkPalette() {
    ChartWindow w(800);
    w.chart->setMusicString(kMusic);
    w.chart->setDark(true);
    w.chart->setFocusCell(2);
    const QImage image = w.grab();
    const ChartGeometry& g = *w.chart->geometry();
    const QRgb paper = toQColor(ChartColors::dark().paper).rgb();
    QVERIFY(near(image.pixel(2, 2), paper, 1));
    QVERIFY(near(image.pixel(static_cast<int>(g.cellLeft(2) + 0.9f * g.cellW), static_cast<int>(g.cellBand(2).bottom) - 3),
                 blend(ChartColors::dark().paper, ChartColors::dark().selectionFocus)));
    QVERIFY(inkIn(image, QRectF(g.cellLeft(0), g.cellBand(0).top, g.cellW, g.cellW), paper) > 50);
    QVERIFY(image.save(testOutputPath("cell-chart-dark.png")));
  }

  // In a stretched chart, where band edges fall part of the way into pixel rows, the
  // playing bar fills its band's rows rounded to whole pixels, in every row alike: a fill
  // ending part of the way into a row leaves that row changed when it moves on.
  void thePlayingBarFillsWholePixelRows() {
    ChartWindow w(1000);
    QString music;
    for (int i = 0; i < 6; ++i) music += QStringLiteral("[C,C,C,C|C,C,C,C|C,C,C,C|C,C,C,C]");
    w.chart->setMusicString(music);
    w.chart->setTopInset(37);
    w.chart->setFitHeight(900);
    const ChartGeometry& g = *w.chart->geometry();
    QVERIFY(g.stretch > 1.0f && g.stretch < 1.27f);
    const QRgb amber = blend(ChartColors::light().paper, ChartColors::light().playingBar);
    for (int row = 0; row < 6; ++row) {
      w.chart->setPlaying(row * 16 + 5);
      const QImage image = w.grab();
      const int x = static_cast<int>(g.cellLeft(row * 16 + 6) + 0.7f * g.cellW);
      int first = -1;
      int end = -1;
      for (int y = 0; y < image.height(); ++y) {
        if (!near(image.pixel(x, y), amber)) continue;
        if (first < 0) first = y;
        end = y + 1;
      }
      const BandRect band = g.cellBand(row * 16 + 5);
      const QByteArray where = "row " + QByteArray::number(row);
      QVERIFY2(first == std::lround(g.drawnY(band.top)), where);
      QVERIFY2(end == std::lround(g.drawnY(band.bottom)), where);
    }
  }

  void highlightsNeverRebuildTheChart() {
    ChartWindow w(1024);
    w.chart->setMusicString(kMusic);
    w.grab();
    const int builds = CellChartTestAccess::buildCount(*w.chart);
    QCOMPARE(builds, 1);
    const int paints = w.chart->highlightLayer()->updateCount();
    w.chart->setPlaying(9);
    w.chart->setSelection(std::pair(1, 3));
    w.chart->setFocusCell(4);
    QTRY_VERIFY(w.chart->highlightLayer()->updateCount() > paints);
    QCOMPARE(CellChartTestAccess::buildCount(*w.chart), builds);
    w.chart->setTransposeSemitones(2);
    w.grab();
    QCOMPARE(CellChartTestAccess::buildCount(*w.chart), builds + 1);
  }

  void highlightFills() {
    ChartWindow w(1024);
    w.chart->setMusicString(kMusic);
    const ChartGeometry& g = *w.chart->geometry();
    w.chart->setFocusCell(2);
    QCOMPARE(w.chart->highlightFills().size(), std::size_t(1));
    w.chart->setSelection(std::pair(1, 3));
    const auto fills = w.chart->highlightFills();
    QCOMPARE(fills.size(), std::size_t(3));  // the selection hides the focus
    QCOMPARE(fills[0].color, ChartColors::light().selectionRange);
    w.chart->setSelection(std::pair(3, 1));
    QCOMPARE(w.chart->highlightFills().size(), std::size_t(0));
    w.chart->setSelection(std::pair(g.count - 1, g.count + 5));
    QCOMPARE(w.chart->highlightFills().size(), std::size_t(1));
    w.chart->setSelection(std::nullopt);
    w.chart->setFocusCell(-1);
    w.chart->setPlaying(g.count);
    QCOMPARE(w.chart->highlightFills().size(), std::size_t(0));
  }

  void caretBlinks() {
    ChartWindow w(600);
    w.chart->setMusicString(kMusic);
    QVERIFY(w.chart->caretShown());
    w.chart->setFocusCell(1);
    QVERIFY(w.chart->caretShown());
    QTRY_VERIFY_WITH_TIMEOUT(!w.chart->caretShown(), 1500);
    QTRY_VERIFY_WITH_TIMEOUT(w.chart->caretShown(), 1500);
    w.chart->setFocusCell(-1);
    QVERIFY(w.chart->caretShown());
  }

  void revealOncePerRow() {
    ChartWindow w(1024);
    w.chart->setMusicString(kMusic);
    QSignalSpy reveal(w.chart, &CellChart::reveal);
    const ChartGeometry& g = *w.chart->geometry();
    w.chart->setPlaying(2);
    w.chart->setPlaying(3);
    QCOMPARE(reveal.count(), 1);
    QCOMPARE(reveal[0][0].toDouble(), double(g.yOffset + g.rowTops[0] * g.stretch));
    QCOMPARE(reveal[0][1].toDouble(), double(g.yOffset + (g.rowTops[0] + g.rowH) * g.stretch));
    w.chart->setPlaying(17);
    QCOMPARE(reveal.count(), 2);
    w.chart->setPlaying(g.count);
    QCOMPARE(reveal.count(), 2);
  }

  void tapsAndMouseDrags() {
    PointerStage stage;
    ChartWindow& w = stage.w;
    QSignalSpy& taps = stage.taps;
    QSignalSpy& selects = stage.selects;
    const int y = stage.y;
    auto at = [&](int cell) { return stage.at(cell); };
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, at(3));
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps[0][0].toInt(), 3);
    QCOMPARE(selects.count(), 0);

    QTest::mousePress(w.window.get(), Qt::LeftButton, {}, at(3));
    QTest::mouseMove(w.window.get(), at(4));
    QTest::mouseMove(w.window.get(), at(5));
    QTest::mouseMove(w.window.get(), QPoint(2, y));  // off the cells
    QTest::mouseMove(w.window.get(), at(5));
    QTest::mouseMove(w.window.get(), at(3));
    QTest::mouseRelease(w.window.get(), Qt::LeftButton, {}, at(3));
    QCOMPARE(selects.count(), 3);
    QCOMPARE(selects[0], (QList<QVariant>{3, 4}));
    QCOMPARE(selects[1], (QList<QVariant>{3, 5}));
    QCOMPARE(selects[2], (QList<QVariant>{3, 3}));
    QCOMPARE(taps.count(), 1);

    // A tap in the margin calls nothing.
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, QPoint(3, y));
    QCOMPARE(taps.count(), 1);
  }

  // A chart of 25,000 bars keeps the size of its rows and scrolls: its layers cover the
  // part in view, moved along with it, and draw it as crisply as a short chart.
  void longChartDrawsWhatIsInView() {
    QString music = QStringLiteral("[");
    for (int i = 0; i < 24999; ++i) music += QStringLiteral("C|");
    music += QStringLiteral("C]");
    QQuickWindow window;
    window.resize(1200, 600);
    auto* scroller = new QQuickItem(window.contentItem());
    auto* chart = new CellChart(scroller);
    chart->setWidth(1200);
    chart->setMusicString(music);
    const ChartGeometry& g = *chart->geometry();
    QCOMPARE(g.stretch, 1.0f);
    QCOMPARE(g.rowH, 1.98f * g.cellW);
    window.setColor(Qt::white);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRgb paper = toQColor(ChartColors::light().paper).rgb();
    // Both rows lie far below what one layer can hold, within the part drawn.
    for (int row : {120, 240}) {
      const float top = g.rowTops[static_cast<std::size_t>(row)];
      // Scrolled there, the next frame brings the layers along.
      scroller->setY(-(top - 100));
      QQuickItem* layer = chart->drawingLayer();
      QTRY_VERIFY(layer->y() <= top - 100 && layer->y() + layer->height() >= top + 500);
      QVERIFY(layer->height() <= 3 * 600 + 2);
      const QImage image = window.grabWindow();
      // The row's chords and barlines are ink; the strip above its band is paper.
      const BandRect band = g.cellBand(row * 16 + 1);
      const float y = band.top - top + 100;
      QVERIFY(inkIn(image, QRectF(band.left, y, g.cellW, band.bottom - band.top), paper) > 200);
      QCOMPARE(inkIn(image, QRectF(band.left, y - 0.5f * g.cellW, g.cellW, 0.4f * g.cellW), paper), 0);
      // The barline at the cell's left edge is a thin dark line.
      const QRgb line = image.pixel(static_cast<int>(band.left), static_cast<int>(y + 0.5f * g.cellW));
      QVERIFY(qRed(line) < 100);
      QVERIFY(image.save(testOutputPath(QStringLiteral("long-chart-row-%1.png").arg(row))));
    }
  }

  // A chart longer than is drawn usefully draws its first cells, and says how many it has.
  void aHugeChartIsDrawnInPartAndSaysSo() {
    QString music = QStringLiteral("[");
    for (int i = 0; i < 9999; ++i) music += QStringLiteral("C|");
    music += QStringLiteral("C]");
    CellChart chart;
    chart.setWidth(1200);
    QSignalSpy changed(&chart, &CellChart::cellsChanged);
    chart.setMusicString(music);
    QCOMPARE(chart.cells().size(), CellChart::MAX_DRAWN_CELLS);
    QCOMPARE(chart.cellCount(), static_cast<int>(CellChart::MAX_DRAWN_CELLS));
    QCOMPARE(chart.allCells(), core::IReal::parseCells(music.toStdString()).size());
    QCOMPARE(chart.partNote(), QStringLiteral("Only the first 4,000 of its 10,001 cells are drawn."));
    // Given only the part it draws, the chart is told its whole size.
    chart.setMusicString(QStringLiteral("[C|C|C|C]"));
    QCOMPARE(chart.partNote(), QString());
    chart.setTotalCells(3000000);
    QCOMPARE(chart.partNote(), QStringLiteral("Only the first 5 of its 3,000,000 cells are drawn."));
    QCOMPARE(changed.count(), 3);
  }

  void touchNeverSelects() {
    PointerStage stage;
    ChartWindow& w = stage.w;
    QSignalSpy& taps = stage.taps;
    QSignalSpy& selects = stage.selects;
    auto at = [&](int cell) { return stage.at(cell); };
    static QPointingDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(w.window.get(), device).press(0, at(3));
    QTest::touchEvent(w.window.get(), device).move(0, at(4));
    QTest::touchEvent(w.window.get(), device).move(0, at(5));
    QTest::touchEvent(w.window.get(), device).release(0, at(5));
    QCOMPARE(selects.count(), 0);
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps[0][0].toInt(), 5);
  }
};

}  // namespace pindrake::ui

PINDRAKE_QT_TEST(pindrake::ui::CellChartTest)
#include "cell_chart_test.moc"
