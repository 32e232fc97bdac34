#include "app/native/overlay_split.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QSplitterHandle>

#include <algorithm>

namespace pindrake::app::native {
namespace {

// A hairline divider. It follows the pointer exactly (the pane's edge stays where it was
// grabbed) and leaves the pane its own pixels: a thin handle may be given a wider frame,
// of which only the divider and what lies right of it take the pointer.
class DividerHandle : public QSplitterHandle {
 public:
  DividerHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QSplitterHandle::resizeEvent(event);
    setAttribute(Qt::WA_MouseNoMask, false);
    setMask(QRegion(QRect(QPoint(contentsRect().left(), 0), rect().bottomRight())));
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(contentsRect(), palette().color(QPalette::Mid));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    grabOffset_ = xInSplit(event) - (mapToParent(contentsRect().topLeft()).x());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (grabOffset_ == NONE || !(event->buttons() & Qt::LeftButton)) return;
    moveSplitter(xInSplit(event) - grabOffset_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) grabOffset_ = NONE;
  }

 private:
  static constexpr int NONE = -100000;
  int xInSplit(QMouseEvent* event) const {
    return parentWidget()->mapFromGlobal(event->globalPosition().toPoint()).x();
  }
  int grabOffset_ = NONE;
};

}  // namespace

OverlaySplit::OverlaySplit(QWidget* sidebar, QWidget* host)
    : QSplitter(Qt::Horizontal, host), sidebar_(sidebar), host_(host) {
  setObjectName(QStringLiteral("split"));
  setHandleWidth(1);
  setChildrenCollapsible(true);
  setCursor(Qt::SplitHCursor);
  // What the sidebar does not use stays with it, never with the content beneath.
  setAttribute(Qt::WA_NoMousePropagation);
  sidebar_->setAttribute(Qt::WA_NoMousePropagation);
  sidebar_->setCursor(Qt::ArrowCursor);

  auto* passThrough = new QWidget;
  passThrough->setObjectName(QStringLiteral("passThrough"));
  passThrough->setAttribute(Qt::WA_TransparentForMouseEvents);
  addWidget(sidebar_);
  addWidget(passThrough);
  setCollapsible(1, false);
  setStretchFactor(0, 0);
  setStretchFactor(1, 1);

  sidebar_->installEventFilter(this);
  host_->installEventFilter(this);
  setGeometry(host_->rect());
  raise();
  updateMask();
}

// A collapsed pane keeps its size but is moved out of sight; the split's sizes tell.
bool OverlaySplit::sidebarClosed() const {
  return sidebar_->isHidden() || sidebar_->width() <= 0 || sizes().value(0) <= 0;
}

int OverlaySplit::edge() const { return sidebarClosed() ? 0 : sidebar_->geometry().right() + 1; }

bool OverlaySplit::inBand(int x) const { return x >= edge() - BAND && x <= edge() + handleWidth() + BAND; }

bool OverlaySplit::takesPoint(QPoint point) const {
  if (!rect().contains(point)) return false;
  if (!sidebarClosed() && sidebar_->geometry().contains(point)) return true;
  return inBand(point.x());
}

void OverlaySplit::updateMask() {
  // The sidebar and the band, which together start at the left edge.
  const int right = edge() + handleWidth() + BAND;
  setMask(QRegion(0, 0, right + 1, std::max(height(), 1)));
}

bool OverlaySplit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) {
    setGeometry(host_->rect());
  } else if (watched == sidebar_) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Move:  // collapsing moves the pane away
        updateMask();
        emit sidebarResized();
        break;
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        updateMask();
        break;
      default:
        break;
    }
  }
  return QSplitter::eventFilter(watched, event);
}

void OverlaySplit::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  updateMask();
}

void OverlaySplit::mousePressEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  if (event->button() != Qt::LeftButton || !inBand(x)) {
    event->ignore();
    return;
  }
  if (sidebar_->isHidden()) {
    // Dragged out from the left edge: the sidebar comes back collapsed and opens as the
    // divider moves.
    sidebar_->show();
    setSizes({0, width()});
  }
  dragOffset_ = x - edge();
  event->accept();
}

void OverlaySplit::mouseMoveEvent(QMouseEvent* event) {
  if (dragOffset_ < 0) {
    event->ignore();
    return;
  }
  moveSplitter(event->position().toPoint().x() - dragOffset_, 1);
  event->accept();
}

void OverlaySplit::mouseReleaseEvent(QMouseEvent* event) {
  event->setAccepted(dragOffset_ >= 0);
  dragOffset_ = -1;
}

QSplitterHandle* OverlaySplit::createHandle() { return new DividerHandle(orientation(), this); }

}  // namespace pindrake::app::native
