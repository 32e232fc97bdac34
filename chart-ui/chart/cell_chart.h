// The chart grid: a chart's cells laid out 16 to a row across the item's width, the
// chart drawn from operations recorded once per layout, and the playing bar, the
// selected cells and the blinking focused cell as fills in a layer of their own
// beneath it. Taps and mouse drags on cells are reported as cells, and the playing
// row's drawn span is reported for scrolling.
//
//   CellChart { width: parent.width; musicString: "[C^7 |D-7 G7 ]"; playing: 2
//               onTapped: (cell) => console.log(cell) }
#pragma once

#include <QtCore/QTimer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <memory>
#include <optional>
#include <vector>

#include "chart-ui/chart/chart_geometry.h"
#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/chart_style.h"
#include "chart-ui/chart/chart_text.h"

namespace pindrake::ui {

class CellChart;

// The paper and the fills under the chart: playing bar, selection, focused cell. They
// are scene-graph rectangles rather than a painted image: nothing is allocated, filled
// or copied for them at the chart's size, and a moved fill redraws only where it was
// and is.
class ChartHighlightLayer : public QQuickItem {
  Q_OBJECT
 public:
  explicit ChartHighlightLayer(CellChart* chart);
  // How often the layer's nodes were brought up to date.
  int updateCount() const { return updates_; }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  CellChart* chart_;
  int updates_ = 0;
};

// The chart itself, replayed from the recorded operations into an image of the layer's
// size that the scene graph shows as it is. (A painted item would fill its image and
// then copy it whole on each first paint at a new size.)
class ChartDrawingLayer : public QQuickItem {
  Q_OBJECT
 public:
  explicit ChartDrawingLayer(CellChart* chart);
  // Draws the layer's part of the chart, in the layer's coordinates.
  void paint(QPainter* painter);

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  CellChart* chart_;
};

class CellChart : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The chart's music text (cells as the chart reader reads them).
  Q_PROPERTY(QString musicString READ musicString WRITE setMusicString NOTIFY cellsChanged)
  // -1 for none.
  Q_PROPERTY(int playing READ playing WRITE setPlaying NOTIFY playingChanged)
  Q_PROPERTY(int selectionFirst READ selectionFirst WRITE setSelectionFirst NOTIFY selectionChanged)
  Q_PROPERTY(int selectionLast READ selectionLast WRITE setSelectionLast NOTIFY selectionChanged)
  Q_PROPERTY(int focusCell READ focusCell WRITE setFocusCell NOTIFY focusCellChanged)
  Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY layoutChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY colorsChanged)
  // Below 0 for none.
  Q_PROPERTY(double fitHeight READ fitHeight WRITE setFitHeight NOTIFY layoutChanged)
  Q_PROPERTY(double topInset READ topInset WRITE setTopInset NOTIFY layoutChanged)
  Q_PROPERTY(int transposeSemitones READ transposeSemitones WRITE setTransposeSemitones NOTIFY transpositionChanged)
  Q_PROPERTY(bool transposeFlats READ transposeFlats WRITE setTransposeFlats NOTIFY transpositionChanged)
  Q_PROPERTY(bool caretShown READ caretShown NOTIFY caretShownChanged)
  Q_PROPERTY(int cellCount READ cellCount NOTIFY layoutChanged)
  Q_PROPERTY(QString partNote READ partNote NOTIFY cellsChanged)
  // The whole chart's cell count where the music string given is only its first part;
  // -1 for the cells of the music string.
  Q_PROPERTY(int totalCells READ totalCells WRITE setTotalCells NOTIFY cellsChanged)

 public:
  explicit CellChart(QQuickItem* parent = nullptr);
  ~CellChart() override;

  // The most cells drawn: far more than a real chart holds (a few hundred), few enough
  // that the layout stays small. A longer chart is drawn up to there, and says so.
  static constexpr std::size_t MAX_DRAWN_CELLS = 4000;

  // The cells drawn: the first MAX_DRAWN_CELLS of those set.
  const std::vector<core::IRealCell>& cells() const { return cells_; }
  void setCells(std::vector<core::IRealCell> cells);
  // How many cells the chart has, drawn or not.
  std::size_t allCells() const;
  int totalCells() const { return totalCells_; }
  void setTotalCells(int count);
  // "Only the first 4,000 of its 12,000 cells are drawn." for a chart drawn in part, else
  // empty.
  QString partNote() const;
  QString musicString() const { return music_; }
  void setMusicString(const QString& music);
  int playing() const { return playing_; }
  void setPlaying(int cell);
  int selectionFirst() const { return selFirst_; }
  int selectionLast() const { return selLast_; }
  void setSelectionFirst(int cell);
  void setSelectionLast(int cell);
  // An inclusive range; none clears it.
  void setSelection(std::optional<std::pair<int, int>> range);
  int focusCell() const { return focus_; }
  void setFocusCell(int cell);
  int columns() const { return columns_; }
  void setColumns(int columns);
  bool dark() const { return colors_ == ChartColors::dark(); }
  void setDark(bool dark);
  const ChartColors& colors() const { return colors_; }
  void setColors(const ChartColors& colors);
  double fitHeight() const { return fitHeight_; }
  void setFitHeight(double height);
  double topInset() const { return topInset_; }
  void setTopInset(double inset);
  int transposeSemitones() const { return transposition_.semitones; }
  bool transposeFlats() const { return transposition_.flats; }
  void setTransposeSemitones(int semitones);
  void setTransposeFlats(bool flats);
  void setTransposition(core::Transposition transposition);
  bool caretShown() const { return caret_; }
  int cellCount() const { return geometry_ ? geometry_->count : 0; }

  // The current layout (none before the item has a width).
  const ChartGeometry* geometry() const { return geometry_.get(); }
  // The recorded operations, built on first use after a change of their inputs.
  const std::vector<DrawOp>& ops();
  ChartHighlightLayer* highlightLayer() const { return highlight_; }
  ChartDrawingLayer* drawingLayer() const { return drawing_; }
  // How far, in cell widths, the drawing layer reaches past the grid's own height: a
  // raised sharp of an alternate chord in the first row stands above the rows, a slash
  // bass or a comment of the last row hangs below them.
  static constexpr float OVERHANG_TOP_CELLS = 0.1f;
  static constexpr float OVERHANG_CELLS = 0.75f;
  // A chart taller than this draws only the part around the window's view (one view
  // height above and below it), moved along as the chart scrolls, so that its layers
  // stay within what a texture can hold.
  static constexpr double MAX_LAYER_HEIGHT = 4096;

  // The fills of the highlight layer, in layout coordinates, in painting order.
  struct Fill {
    QRectF rect;
    uint32_t color;
  };
  std::vector<Fill> highlightFills() const;

 signals:
  void cellsChanged();
  void playingChanged();
  void selectionChanged();
  void focusCellChanged();
  void layoutChanged();
  void colorsChanged();
  void transpositionChanged();
  void caretShownChanged();
  void tapped(int cell);
  void selected(int anchor, int cell);
  void reveal(double top, double bottom);

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void touchEvent(QTouchEvent* event) override;

 private:
  // A new layout when its inputs changed, or always when `force`d.
  void relayout(bool force = false);
  // Places both layers over the whole chart, or over the part in view of a long one.
  void placeLayers();
  // The chart's rows in view of its window, in the item's coordinates.
  std::optional<std::pair<double, double>> viewSpan() const;
  void watchWindow(QQuickWindow* window);
  void invalidateOps();
  void revealPlayingRow(bool force);
  void restartCaret();
  std::optional<int32_t> cellAt(QPointF point) const;
  bool selectConnected() const;

  std::vector<core::IRealCell> cells_;
  std::size_t allCells_ = 0;
  int totalCells_ = -1;
  QString music_;
  int playing_ = -1;
  int selFirst_ = -1;
  int selLast_ = -1;
  int focus_ = -1;
  int columns_ = 16;
  ChartColors colors_ = ChartColors::light();
  double fitHeight_ = -1;
  double topInset_ = 0;
  core::Transposition transposition_ = core::Transposition::IDENTITY;
  bool caret_ = true;
  QTimer caretTimer_;

  std::unique_ptr<ChartGeometry> geometry_;
  std::unique_ptr<ChartTextMeasurer> measurer_;
  std::vector<DrawOp> ops_;
  bool opsValid_ = false;
  int builds_ = 0;
  // Tests read builds_ through it (testing/chart-ui/cell_chart_access.h).
  friend struct CellChartTestAccess;
  std::optional<int> revealedRow_;

  // The mouse gesture in progress.
  bool dragging_ = false;
  bool consumed_ = false;
  int anchor_ = -1;
  int last_ = -1;

  QMetaObject::Connection frameConnection_;
  ChartHighlightLayer* highlight_;
  ChartDrawingLayer* drawing_;
};

}  // namespace pindrake::ui
