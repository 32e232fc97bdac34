/*
 * Lays a chart's cells out in rows, records the drawing operations for them and shows them through
 * two child layers, one with the paper and highlight fills, one with the chart's image. Setters
 * that change the picture take one of three paths: a relayout(), dropping the operations so that
 * ops() rebuilds them at the next paint, or a repaint of the highlight layer alone. The layers
 * read geometry, colors and operations back from the chart when Qt Quick asks for their nodes.
 * Mouse and touch points become cells through the same geometry.
 */
#include "chart-ui/chart/cell_chart.h"

#include <QtCore/QLocale>
#include <QtCore/QMetaMethod>
#include <QtGui/QPainter>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGNode>
#include <QtQuick/QSGRectangleNode>

#include <algorithm>
#include <cmath>

#include "core/chart/ireal.h"

namespace pindrake::ui {
namespace {

// Half a blink: the caret is shown this long, then hidden as long.
constexpr int kCaretMs = 530;

}  // namespace

ChartHighlightLayer::ChartHighlightLayer(CellChart* chart) : QQuickItem(chart), chart_(chart) {
  // Without this flag Qt Quick never calls updatePaintNode().
  setFlag(ItemHasContents);
}

namespace {

// A rectangle with its edges moved to the nearest device pixels: a fill that ends part
// of the way into a pixel row leaves that row behind when it moves and the renderer
// repaints only where it was.
QRectF onPixels(const QRectF& r, qreal dpr) {
  // At a ratio of 1.5, an edge at 10.5 is 15.75 device pixels, goes to 16 and comes back as 10.67.
  // Edges are rounded rather than sizes, so fills sharing an edge still meet.
  auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
  return QRectF(QPointF(snap(r.left()), snap(r.top())), QPointF(snap(r.right()), snap(r.bottom())));
}

// Reuses the child at `index` or appends a new one. An append lands at the end, so callers must
// ask for indexes in rising order without gaps; the cast holds because the root's children are all
// made here.
QSGRectangleNode* rectangleAt(QSGNode* parent, int index, QQuickWindow* window) {
  if (QSGNode* child = parent->childAtIndex(index)) return static_cast<QSGRectangleNode*>(child);
  QSGRectangleNode* node = window->createRectangleNode();
  parent->appendChildNode(node);
  return node;
}

// Leaves `parent` with its first `count` children.
void keepChildren(QSGNode* parent, int count) {
  // Taken from the end, so the children kept stay at their indexes.
  while (parent->childCount() > count) {
    QSGNode* last = parent->lastChild();
    parent->removeChildNode(last);
    delete last;
  }
}

}  // namespace

// The paper and then the fills, all children of one transform node. (Qt's software
// renderer places a node added later by the nearest transform, clip or opacity node
// above it; under a plain node it would lose the item's place in the window.)
QSGNode* ChartHighlightLayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  ++updates_;
  QSGNode* root = old ? old : new QSGTransformNode;
  const ChartGeometry* g = chart_->geometry();
  // Before there is a layout the list is empty and the paper alone remains.
  const std::vector<CellChart::Fill> fills = g ? chart_->highlightFills() : std::vector<CellChart::Fill>();
  QSGRectangleNode* paper = rectangleAt(root, 0, window());
  paper->setRect(QRectF(0, 0, width(), height()));
  paper->setColor(toQColor(chart_->colors().paper));
  // Child 0 is the paper, so fill i lives in child i + 1; later children paint over earlier ones.
  for (int i = 0; i < static_cast<int>(fills.size()); ++i) {
    const QRectF& r = fills[static_cast<std::size_t>(i)].rect;
    // Layout coordinates to this layer's: the chart's offset and vertical stretch.
    const double top = r.top() * g->stretch + g->yOffset - y();
    QSGRectangleNode* node = rectangleAt(root, i + 1, window());
    node->setRect(onPixels(QRectF(r.left(), top, r.width(), r.height() * g->stretch), window()->effectiveDevicePixelRatio()));
    node->setColor(toQColor(fills[static_cast<std::size_t>(i)].color));
  }
  // The extra one is the paper. Nodes left from a frame with more fills go away here.
  keepChildren(root, static_cast<int>(fills.size()) + 1);
  return root;
}

ChartDrawingLayer::ChartDrawingLayer(CellChart* chart) : QQuickItem(chart), chart_(chart) {
  setFlag(ItemHasContents);
}

QSGNode* ChartDrawingLayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  // A fractional size is rounded up to whole units, so 100.4 gives 101 and the last partial row is
  // not cut off.
  const QSize size = QRectF(0, 0, width(), height()).toAlignedRect().size();
  // An empty image cannot become a texture. The old node is ours to delete when another value is
  // returned in its place.
  if (size.isEmpty()) {
    delete node;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    // The node deletes its previous texture when a new one is set; otherwise every repaint would
    // leak one.
    node->setOwnsTexture(true);
  }
  // The image is sized in device pixels: 600 by 400 at a ratio of 2 is 1200 by 800. Setting the
  // ratio on it lets paint() keep working in item units.
  const qreal dpr = window()->effectiveDevicePixelRatio();
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is handed to the texture.
    QPainter painter(&image);
    paint(&painter);
  }
  // The texture takes the image as it is: no copy in the software scene graph.
  node->setTexture(window()->createTextureFromImage(image));
  // Uses the rounded size the image was made with, not width() and height(), so the image is shown
  // without rescaling.
  node->setRect(QRectF(0, 0, size.width(), size.height()));
  return node;
}

void ChartDrawingLayer::paint(QPainter* painter) {
  const ChartGeometry* g = chart_->geometry();
  if (!g) return;
  const std::vector<DrawOp>& ops = chart_->ops();
  painter->save();
  // Translating before scaling keeps the offset unstretched: a layout y lands at y * stretch +
  // yOffset - y() of the layer, the same mapping the highlight layer uses.
  painter->translate(0, -y() + g->yOffset);
  painter->scale(1, g->stretch);
  // Only what reaches into this layer's part of the chart is drawn.
  const QRectF part(0, (y() - g->yOffset) / g->stretch, width(), height() / g->stretch);
  replayOps(*painter, ops, chart_->colors(), part);
  painter->restore();
}

// The highlight layer is created first, by the members' order in the class, so as the earlier
// sibling it is painted beneath the drawing.
CellChart::CellChart(QQuickItem* parent)
    : QQuickItem(parent), highlight_(new ChartHighlightLayer(this)), drawing_(new ChartDrawingLayer(this)) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptTouchEvents(true);
  caretTimer_.setInterval(kCaretMs);
  // Made inside a shown item, the chart is in a window from the start.
  watchWindow(window());
  // A blink repaints only the highlight layer; the recorded operations and the chart's image stay
  // as they are.
  connect(&caretTimer_, &QTimer::timeout, this, [this] {
    caret_ = !caret_;
    emit caretShownChanged();
    highlight_->update();
  });
}

CellChart::~CellChart() = default;

void CellChart::setCells(std::vector<core::IRealCell> cells) {
  const std::size_t all = cells.size();
  if (all > MAX_DRAWN_CELLS) cells.resize(MAX_DRAWN_CELLS);
  // The full count is compared too: two long charts can share their first MAX_DRAWN_CELLS cells
  // and still need different part notes.
  if (cells == cells_ && all == allCells_) return;
  cells_ = std::move(cells);
  allCells_ = all;
  relayout();
  emit cellsChanged();
}

// The larger of the two counts wins. The inner max turns -1 into 0 before the cast, which would
// otherwise make it a huge unsigned number.
std::size_t CellChart::allCells() const {
  return std::max(allCells_, static_cast<std::size_t>(std::max(totalCells_, 0)));
}

void CellChart::setTotalCells(int count) {
  if (count == totalCells_) return;
  totalCells_ = count;
  emit cellsChanged();
}

QString CellChart::partNote() const {
  const std::size_t all = allCells();
  if (all <= cells_.size()) return {};
  // A fixed locale keeps the digit grouping of the English sentence, as in 4,000, whatever the
  // system's locale is.
  const QLocale english(QLocale::English);
  return QStringLiteral("Only the first %1 of its %2 cells are drawn.")
      .arg(english.toString(static_cast<qulonglong>(cells_.size())),
           english.toString(static_cast<qulonglong>(all)));
}

void CellChart::setMusicString(const QString& music) {
  if (music == music_) return;
  music_ = music;
  setCells(core::IReal::parseCells(music.toStdString()));
}

// The index is not checked here: highlightFills() and revealPlayingRow() both ignore one outside
// the chart, so it may be set before the cells are.
void CellChart::setPlaying(int cell) {
  if (cell == playing_) return;
  playing_ = cell;
  highlight_->update();
  revealPlayingRow(false);
  emit playingChanged();
}

// No range is stored as -1 at both ends.
void CellChart::setSelection(std::optional<std::pair<int, int>> range) {
  const int first = range ? range->first : -1;
  const int last = range ? range->second : -1;
  if (first == selFirst_ && last == selLast_) return;
  selFirst_ = first;
  selLast_ = last;
  highlight_->update();
  emit selectionChanged();
}

// Each end is set on its own, so half-set ranges occur: (3, -1) fills nothing, while (-1, 3) fills
// cells 0 to 3.
void CellChart::setSelectionFirst(int cell) { setSelection(std::pair(cell, selLast_)); }
void CellChart::setSelectionLast(int cell) { setSelection(std::pair(selFirst_, cell)); }

void CellChart::setFocusCell(int cell) {
  if (cell == focus_) return;
  focus_ = cell;
  restartCaret();
  emit focusCellChanged();
}

// Shows the caret at once and gives it a full interval before it first hides, so a moved focus is
// visible straight away. Without a focused cell the timer stays stopped with the caret on.
void CellChart::restartCaret() {
  caretTimer_.stop();
  if (!caret_) {
    caret_ = true;
    emit caretShownChanged();
  }
  if (focus_ >= 0) caretTimer_.start();
  highlight_->update();
}

void CellChart::setColumns(int columns) {
  // Fewer than one column is refused; revealPlayingRow() divides by the column count.
  if (columns == columns_ || columns < 1) return;
  columns_ = columns;
  relayout();
}

void CellChart::setDark(bool isDark) { setColors(isDark ? ChartColors::dark() : ChartColors::light()); }

void CellChart::setColors(const ChartColors& colors) {
  if (colors == colors_) return;
  colors_ = colors;
  // Colors do not move anything, so the layout is kept and only the operations are dropped.
  invalidateOps();
  highlight_->update();
  emit colorsChanged();
}

void CellChart::setFitHeight(double h) {
  if (h == fitHeight_) return;
  fitHeight_ = h;
  relayout();
}

void CellChart::setTopInset(double inset) {
  if (inset == topInset_) return;
  topInset_ = inset;
  relayout();
}

void CellChart::setTransposeSemitones(int semitones) {
  setTransposition(core::Transposition{semitones, transposition_.flats});
}
void CellChart::setTransposeFlats(bool flats) {
  setTransposition(core::Transposition{transposition_.semitones, flats});
}

// The layout is forced because sameInputs() is not given the transposition and would report
// nothing changed.
void CellChart::setTransposition(core::Transposition transposition) {
  if (transposition == transposition_) return;
  transposition_ = transposition;
  // Chord widths decide how far apart the rows stand.
  relayout(true);
  emit transpositionChanged();
}

void CellChart::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Height is a result of the layout, not an input, so only a new width lays out again.
  if (newGeometry.width() != oldGeometry.width()) relayout();
}

// Rebuilds geometry and operations together, then updates whatever depends on them.
// layoutChanged() comes last so that listeners find the new geometry, implicit height and layer
// positions in place.
void CellChart::relayout(bool force) {
  const float w = static_cast<float>(width());
  if (w <= 0) {
    geometry_.reset();
    invalidateOps();
    setImplicitHeight(0);
    return;
  }
  // Zero counts as a height to fit; only a negative value means none.
  const std::optional<float> fit =
      fitHeight_ >= 0 ? std::optional<float>(static_cast<float>(fitHeight_)) : std::nullopt;
  const float top = static_cast<float>(topInset_);
  if (!force && geometry_ && geometry_->sameInputs(cells_, w, columns_, top, fit)) return;
  if (laidOutCount(cells_) == 0) {
    // Nothing to record.
    geometry_ = std::make_unique<ChartGeometry>(cells_, w, columns_, top, fit);
    ops_.clear();
  } else {
    // The measurer is made on first need and then kept, shared with ops().
    if (!measurer_) measurer_ = std::make_unique<ChartTextMeasurer>(rememberChartFonts());
    ChartLayout layout = layoutChart(cells_, w, columns_, top, fit, *measurer_, transposition_, colors_);
    geometry_ = std::move(layout.geometry);
    ops_ = std::move(layout.ops);
    ++builds_;
  }
  opsValid_ = true;
  drawing_->update();
  setImplicitHeight(geometry_->scaledHeight);
  placeLayers();
  highlight_->update();
  // A drag's anchor is a cell of the old layout, so the drag ends here.
  dragging_ = false;
  // Forced, because the same row may now stand at another height.
  revealPlayingRow(true);
  emit layoutChanged();
}

// The window's area in the item's coordinates: a chart scrolled up by 300 in a window 600 high
// gives 300 to 900.
std::optional<std::pair<double, double>> CellChart::viewSpan() const {
  if (!window()) return std::nullopt;
  const QRectF view = mapRectFromScene(QRectF(0, 0, window()->width(), window()->height()));
  return std::pair(view.top(), view.bottom());
}

void CellChart::placeLayers() {
  if (!geometry_) return;
  const double w = width();
  const double h = geometry_->scaledHeight;
  const double above = OVERHANG_TOP_CELLS * geometry_->cellW * geometry_->stretch;
  const double below = OVERHANG_CELLS * geometry_->cellW * geometry_->stretch;
  double top = -above;
  double bottom = h + below;
  if (bottom - top > MAX_LAYER_HEIGHT) {
    const auto view = viewSpan();
    const double viewTop = view ? view->first : 0;
    // Without a window, a third of the limit stands in for the view, so the three view heights
    // below come to the limit.
    const double viewHeight = view ? std::max(1.0, view->second - view->first) : MAX_LAYER_HEIGHT / 3;
    // With a view from 1000 to 1600, the part runs from 400 to 2200, clipped to the chart's ends.
    top = std::max(top, viewTop - viewHeight);
    bottom = std::min(bottom, viewTop + 2 * viewHeight);
    // A view wholly past the chart would leave an empty or negative part; one unit keeps the size
    // valid.
    if (bottom <= top) bottom = top + 1;
  }
  const QRectF part(0, top, w, bottom - top);
  // A move alone also needs a repaint, since the image's content depends on the layer's y.
  if (drawing_->position() != part.topLeft() || drawing_->size() != part.size()) {
    drawing_->setPosition(part.topLeft());
    drawing_->setSize(part.size());
    drawing_->update();
  }
  // The highlights and paper cover the rows only, not the overhang.
  const QRectF rows(0, std::max(0.0, top), w, std::max(1.0, std::min(h, bottom) - std::max(0.0, top)));
  if (highlight_->position() != rows.topLeft() || highlight_->size() != rows.size()) {
    highlight_->setPosition(rows.topLeft());
    highlight_->setSize(rows.size());
    highlight_->update();
  }
}

void CellChart::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange) watchWindow(value.window);
}

void CellChart::watchWindow(QQuickWindow* window) {
  // The previous window's frames must no longer drive this chart.
  disconnect(frameConnection_);
  if (!window) return;
  // Before each frame, a long chart's layers follow the view.
  frameConnection_ = connect(window, &QQuickWindow::afterAnimating, this, [this] {
    if (!geometry_) return;
    const auto view = viewSpan();
    if (!view) return;
    const double above = OVERHANG_TOP_CELLS * geometry_->cellW * geometry_->stretch;
    const double end = geometry_->scaledHeight + OVERHANG_CELLS * geometry_->cellW * geometry_->stretch;
    // A chart within the limit is covered whole, so there is nothing to follow.
    if (end + above <= MAX_LAYER_HEIGHT) return;
    const double top = drawing_->y();
    const double bottom = top + drawing_->height();
    // The layers move only once the view leaves the drawn part and the chart goes on there. With
    // layers from 400 to 2200 and a view from 1000 to 1600, that allows 600 of scrolling either
    // way. The half unit keeps rounding from placing them again at every frame.
    const bool short_above = view->first < top && top > -above + 0.5;
    const bool short_below = view->second > bottom && bottom < end - 0.5;
    if (short_above || short_below) placeLayers();
  });
}

void CellChart::invalidateOps() {
  opsValid_ = false;
  ops_.clear();
  drawing_->update();
}

// Rebuilds lazily, so several color changes before one paint cost a single build. Without geometry
// the list is empty.
const std::vector<DrawOp>& CellChart::ops() {
  if (!opsValid_ && geometry_) {
    if (!measurer_) measurer_ = std::make_unique<ChartTextMeasurer>(rememberChartFonts());
    ops_ = ChartPainter(*geometry_, *measurer_, transposition_, colors_).build();
    opsValid_ = true;
    ++builds_;
  }
  return ops_;
}

std::vector<CellChart::Fill> CellChart::highlightFills() const {
  std::vector<Fill> fills;
  const ChartGeometry* g = geometry_.get();
  if (!g) return fills;
  auto rect = [](const BandRect& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); };
  if (playing_ >= 0 && playing_ < g->count) {
    // A negative entry means the cell is in no bar, and it is then filled alone. Otherwise the
    // fill spans the bar: cell 5 in a bar of cells 4 to 7 fills from the left of 4 to the right of
    // 7.
    const int32_t b = g->cellBar[static_cast<std::size_t>(playing_)];
    const int32_t first = b < 0 ? playing_ : g->bars[static_cast<std::size_t>(b)].front();
    const int32_t last = b < 0 ? playing_ : g->bars[static_cast<std::size_t>(b)].back();
    const BandRect r1 = g->cellBand(first);
    const BandRect r2 = g->cellBand(last);
    fills.push_back({QRectF(r1.left, r1.top, r2.right - r1.left, r1.bottom - r1.top), colors_.playingBar});
  }
  if (selFirst_ >= 0 || selLast_ >= 0) {
    // A reversed range such as (3, 1) gives no fills, and cells past the end are skipped: (18, 24)
    // in a chart of 20 fills 18 and 19.
    for (int i = std::max(selFirst_, 0); i <= selLast_; ++i) {
      if (i < g->count) fills.push_back({rect(g->cellBand(i)), colors_.selectionRange});
    }
  } else if (focus_ >= 0 && focus_ < g->count && caret_) {
    fills.push_back({rect(g->cellBand(focus_)), colors_.selectionFocus});
  }
  return fills;
}

void CellChart::revealPlayingRow(bool force) {
  const ChartGeometry* g = geometry_.get();
  std::optional<int> row;
  // With 16 columns, cell 17 is in row 1.
  if (g && playing_ >= 0 && playing_ < g->count) row = playing_ / g->columns;
  if (!force && row == revealedRow_) return;
  // Recorded even when there is no row, so playback that stops and resumes on the same row reveals
  // it again.
  revealedRow_ = row;
  if (!row) return;
  const float t = g->rowTops[static_cast<std::size_t>(*row)];
  emit reveal(g->yOffset + t * g->stretch, g->yOffset + (t + g->rowH) * g->stretch);
}

std::optional<int32_t> CellChart::cellAt(QPointF point) const {
  if (!geometry_) return std::nullopt;
  return geometry_->cellAt(static_cast<float>(point.x()), static_cast<float>(point.y()));
}

// With nobody listening for selections a press starts no drag, so moving the mouse never uses up
// the tap.
bool CellChart::selectConnected() const {
  static const QMetaMethod signal = QMetaMethod::fromSignal(&CellChart::selected);
  return isSignalConnected(signal);
}

void CellChart::mousePressEvent(QMouseEvent* event) {
  consumed_ = false;
  dragging_ = false;
  const std::optional<int32_t> cell = cellAt(event->position());
  if (selectConnected() && cell) {
    dragging_ = true;
    anchor_ = last_ = *cell;
  }
  // Accepting the press makes this item the one that gets the moves and the release.
  event->accept();
}

void CellChart::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const std::optional<int32_t> cell = cellAt(event->position());
  if (!cell) return;
  // Once the pointer has reached another cell the gesture is no longer a tap, even if it returns:
  // from 3 to 4 and back reports (3, 4) and (3, 3), and the release taps nothing.
  if (!(*cell == last_ && last_ == anchor_)) consumed_ = true;
  if (*cell != last_) {
    last_ = *cell;
    emit selected(anchor_, *cell);
  }
}

void CellChart::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (consumed_) return;
  // The tap goes to the cell under the release, not the one pressed.
  if (const std::optional<int32_t> cell = cellAt(event->position())) emit tapped(*cell);
}

void CellChart::touchEvent(QTouchEvent* event) {
  // Touch never selects a range: a touch that lifts is a tap on the cell under it.
  event->accept();
  // TouchEnd comes when the last finger lifts, and only the first point is read, so a touch with
  // several fingers gives at most one tap.
  if (event->type() != QEvent::TouchEnd || event->points().isEmpty()) return;
  if (const std::optional<int32_t> cell = cellAt(event->points().first().position())) emit tapped(*cell);
}

}  // namespace pindrake::ui
