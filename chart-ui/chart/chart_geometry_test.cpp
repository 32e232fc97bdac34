/*
 * Checks the chart grid's arithmetic and hit testing on small cell lists, built by hand or parsed
 * from short chart texts. Most lengths are compared bit for bit, so a reordered float expression
 * in the layout can fail a test even if the result looks the same. Expected values are either
 * literals or the layout's own formula repeated in the same order of operations.
 */
#include <QtTest/QTest>

#include <bit>
#include <cstdint>

#include "chart-ui/chart/chart_geometry.h"
#include "core/chart/ireal.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui {
namespace {

using core::IRealCell;

// QCOMPARE allows floats a small relative difference; comparing the bit patterns as integers makes
// a change in the last bit fail.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
#define COMPARE_F32(actual, expected) QCOMPARE(bits(actual), bits(expected))

// The chord token is what makes the cell count as laid out; a spacer alone would not.
IRealCell chordCell(int32_t spacer = 0) {
  IRealCell c;
  c.setChord("C");
  c.setSpacer(spacer);
  return c;
}

std::vector<IRealCell> chordCells(int n) { return std::vector<IRealCell>(static_cast<std::size_t>(n), chordCell()); }

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` fills the table whose
// rows the slot of the same name is run with, one at a time.
class ChartGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  // Margins, cell width and row pitch, exactly as single-precision arithmetic gives them:
  // the grid's margins are fractions of the width inside a side margin of 8 px (a
  // quarter of a width too narrow for it).
  void widths_data() {
    QTest::addColumn<float>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<float>("margin");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("cellW");
    QTest::addColumn<float>("rowH");
    QTest::newRow("1024/16") << 1024.0f << 16 << 8.0f << 39.5f << 60.391407f << 119.574989f;
    QTest::newRow("1200/16") << 1200.0f << 16 << 8.0f << 45.0f << 70.935936f << 140.453156f;
    QTest::newRow("800/8") << 800.0f << 8 << 8.0f << 32.5f << 93.9421844f << 186.005524f;
    QTest::newRow("375.5/16") << 375.5f << 16 << 8.0f << 19.234375f << 21.5384026f << 42.6460381f;
    QTest::newRow("1000/1") << 1000.0f << 1 << 8.0f << 38.75f << 943.256226f << 1867.64734f;
    QTest::newRow("1366/16") << 1366.0f << 16 << 8.0f << 50.1875f << 80.8813477f << 160.145065f;
    // The narrow case: a quarter of 20 is 5, less than 8, so the inner width is 10. The left edge
    // is 5 + 0.3125, and the cell width is (10 - 0.3125 - 0.1015625) / 4 = 2.396.
    QTest::newRow("20/4") << 20.0f << 4 << 5.0f << 5.3125f << 2.39648438f << 4.74503899f;
  }
  void widths() {
    QFETCH(float, width);
    QFETCH(int, columns);
    QFETCH(float, margin);
    QFETCH(float, left);
    QFETCH(float, cellW);
    QFETCH(float, rowH);
    const ChartGeometry g(chordCells(3), width, columns, 0, std::nullopt);
    COMPARE_F32(g.margin, margin);
    COMPARE_F32(g.left, left);
    COMPARE_F32(g.cellW, cellW);
    COMPARE_F32(g.rowH, rowH);
    // With one column, cell 1 starts the second row, so its left edge is the grid's and not one
    // cell further.
    if (columns > 1) COMPARE_F32(g.cellBand(1).left, left + cellW);
    COMPARE_F32(g.cellBand(0).top, 0.62f * cellW);
    COMPARE_F32(g.cellBand(0).bottom, 0.62f * cellW + 1.36f * cellW);
    // The rows end the side margin and the grid's own right margin short of the width.
    QVERIFY(g.gridRight() < width - margin);
  }

  // Which cells are laid out, how many rows they take and where the rows start.
  void rows_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty text") << "" << 0 << 0;
    QTest::newRow("blanks only") << ", , , ," << 0 << 0;
    QTest::newRow("one bar") << "[C,D]" << 2 << 1;
    // Blanks alone do not count, so it is the closing barline that keeps the second cell.
    QTest::newRow("a blank after a chord is a cell") << "[C ]" << 2 << 1;
    QTest::newRow("16 cells") << "[C,C,C,C,C,C,C,C,C,C,C,C,C,C,C,C]" << 16 << 1;
    QTest::newRow("17 cells") << "[C,C,C,C,C,C,C,C,C,C,C,C,C,C,C,C,C]" << 17 << 2;
    QTest::newRow("trailing blanks") << "[C,D], , , " << 2 << 1;
    QTest::newRow("comment only at the end") << "C, ,<hi>" << 3 << 1;
    QTest::newRow("annotation only at the end") << "C, ,*A " << 3 << 1;
  }
  void rows() {
    QFETCH(QString, music);
    QFETCH(int, count);
    QFETCH(int, rows);
    const ChartGeometry g(core::IReal::parseCells(music.toStdString()), 1024, 16, 0, std::nullopt);
    QCOMPARE(g.count, count);
    QCOMPARE(static_cast<int>(g.rowTops.size()), rows);
    // An empty chart has no last row, and calling back() on an empty vector is undefined.
    const float y = rows == 0 ? 0.0f : g.rowTops.back() + g.rowH;
    COMPARE_F32(g.height, y + g.cellW * 0.25f);
  }

  // An alternate chord or a spacer without anything else does not extend the chart. The spacer of
  // 3 must not push the first row down either, though it would stand in that row's columns.
  void cellsAfterTheLastCountedOneAreNotLaidOut() {
    std::vector<IRealCell> cells = chordCells(2);
    IRealCell alternateOnly;
    alternateOnly.setAlternate(core::Chord{"D", "D7", std::nullopt});
    cells.push_back(alternateOnly);
    IRealCell spacerOnly;
    spacerOnly.setSpacer(3);
    cells.push_back(spacerOnly);
    const ChartGeometry g(cells, 1024, 16, 0, std::nullopt);
    QCOMPARE(g.count, 2);
    COMPARE_F32(g.rowTops[0], 0.0f);
  }

  void emptyChartIsAQuarterCellHigh() {
    const ChartGeometry g({}, 1024, 16, 40, 900.0f);
    QCOMPARE(g.count, 0);
    COMPARE_F32(g.height, 0.25f * g.cellW);
    // Without rows no row top can match, so every point misses.
    QVERIFY(!g.cellAt(100, 5));
    const ChartGeometry noInset({}, 1024, 16, 0, 900.0f);
    COMPARE_F32(noInset.stretch, 1.0f);  // no denominator
  }

  void spacersMoveARowDown() {
    std::vector<IRealCell> cells = chordCells(16);
    cells.push_back(chordCell(0));
    cells.push_back(chordCell(2));
    cells.push_back(chordCell(1));
    const ChartGeometry g(cells, 1024, 16, 0, std::nullopt);
    // The first 16 cells fill row 0. The second row holds spacers 0, 2 and 1, and the largest
    // counts, not the sum: 2 * 60.39 * 0.8 = 96.63.
    COMPARE_F32(g.rowTops[1], g.rowH + 2.0f * g.cellW * 0.8f);
    COMPARE_F32(g.rowTops[1], 119.574989f + 96.6262512f);
    // The spacer gap above the second row hits nothing.
    QVERIFY(!g.cellAt(g.left + 1, g.rowH + 5));
  }

  void stretch_data() {
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("fit");
    QTest::addColumn<float>("cellW");
    QTest::addColumn<float>("rowsEnd");
    QTest::addColumn<float>("stretch");
    QTest::newRow("inset 100, fit 800") << 100.0f << 800.0f << 60.0f << 600.0f << 1.16571426f;
    QTest::newRow("q 1.5 clamps") << 0.0f << 984.0f << 60.0f << 600.0f << 1.27f;   // 900/600
    QTest::newRow("q 0.9 gives 1") << 0.0f << 624.0f << 60.0f << 600.0f << 1.0f;   // 540/600
    QTest::newRow("no denominator") << 0.0f << 500.0f << 60.0f << 0.0f << 1.0f;
  }
  void stretch() {
    QFETCH(float, top);
    QFETCH(float, fit);
    QFETCH(float, cellW);
    QFETCH(float, rowsEnd);
    QFETCH(float, stretch);
    COMPARE_F32(ChartGeometry::stretchFor(top, fit, cellW, rowsEnd), stretch);
    COMPARE_F32(ChartGeometry::stretchFor(top, std::nullopt, cellW, rowsEnd), 1.0f);
  }

  // Multiplying out the offset and stretch leaves fit - 1.4 * cellW for the drawn end of the rows:
  // the inset cancels. Here that is 630 - 84.55 = 545.45, with a stretch of about 1.116. The
  // equality holds only while the stretch is unclamped, hence the range check first.
  void stretchedLayoutEndsAboveTheFitHeight() {
    // Four rows at 1024 px: the last row's bottom is drawn 1.4 cell widths above the fit.
    const ChartGeometry g(chordCells(64), 1024, 16, 100, 630.0f);
    const float end = g.rowTops.back() + g.rowH;
    QVERIFY(g.stretch > 1.0f && g.stretch < 1.27f);
    COMPARE_F32(g.yOffset, 100.0f * (g.stretch - 1.0f));
    QVERIFY(qAbs(g.drawnY(end) - (630.0f - 1.4f * g.cellW)) < 1e-3f);
    COMPARE_F32(g.scaledHeight, g.yOffset + g.stretch * g.height);
    const ChartGeometry unfit(chordCells(64), 1024, 16, 100, std::nullopt);
    COMPARE_F32(unfit.stretch, 1.0f);
    COMPARE_F32(unfit.yOffset, 0.0f);
  }

  void hitTesting_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("cell");  // -1 for none
    const float left = 39.5f, u = 60.391407f, rowH = 119.574989f;
    QTest::newRow("left edge") << left << 80.0f << 0;
    QTest::newRow("left of the margin") << left - 0.01f << 80.0f << -1;
    QTest::newRow("right end") << left + 16 * u << 80.0f << -1;
    QTest::newRow("just inside the right end") << left + 16 * u - 0.01f << 80.0f << 15;
    // Hit testing covers the whole row pitch, so a point at 0.3 cell widths hits although the band
    // starts at 0.62.
    QTest::newRow("strip above the band") << left + 2.5f * u << 0.3f * u << 2;
    QTest::newRow("row boundary is the lower row") << left + 0.5f * u << rowH << 16;
    QTest::newRow("second row column 0") << left + 0.5f * u << rowH + 10 << 16;
    // Row 1, column 5 would be cell 21, but only 17 are laid out.
    QTest::newRow("second row column 5 is past the end") << left + 5.5f * u << rowH + 10 << -1;
    QTest::newRow("below the rows") << left + 0.5f * u << 2 * rowH + 1 << -1;
    QTest::newRow("above the grid") << left + 0.5f * u << -1.0f << -1;
  }
  void hitTesting() {
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(int, cell);
    // 17 cells leave one cell in the second row, so both a hit and a miss past the end can be
    // tried there.
    const ChartGeometry g(chordCells(17), 1024, 16, 0, std::nullopt);
    const std::optional<int32_t> hit = g.cellAt(x, y);
    QCOMPARE(hit.value_or(-1), cell);
  }

  void hitTestingUndoesTheStretch() {
    const ChartGeometry g(chordCells(32), 1024, 16, 100, 800.0f);
    const float y = g.drawnY(g.rowTops[1] + 5);
    QCOMPARE(g.cellAt(g.left + 1, y).value_or(-1), 16);
    // Here the stretch is clamped to 1.27 and the offset is 27, so this point is drawn at about
    // 176. Taken as a layout y, that would fall in the second row and give cell 16.
    QCOMPARE(g.cellAt(g.left + 1, g.drawnY(g.rowTops[1] - 2)).value_or(-1), 0);
  }

  void barsAndTheCellToBarMap() {
    const ChartGeometry g(core::IReal::parseCells("[C,D|E,F], , "), 1024, 16, 0, std::nullopt);
    QCOMPARE(static_cast<int>(g.bars.size()), 2);
    QCOMPARE(g.bars[0], (std::vector<int32_t>{0, 1}));
    QCOMPARE(g.bars[1], (std::vector<int32_t>{2, 3}));
    // The map also has an entry for the trailing blank cell, which belongs to no bar.
    QCOMPARE(g.cellBar, (std::vector<int32_t>{0, 0, 1, 1, -1}));
  }

  // The count is refused before anything is divided by it.
  void noColumnsIsRefused() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ChartGeometry({}, 1024, 0, 0, std::nullopt));
  }
};

}  // namespace pindrake::ui

PINDRAKE_QT_TEST(pindrake::ui::ChartGeometryTest)
#include "chart_geometry_test.moc"
