// A side-by-side split that lies over a host widget (the window's content) and takes the
// pointer only over its left pane (the sidebar) and in a band of 2 pixels either side of
// its divider; every other point falls through to the host beneath. With the sidebar
// hidden or collapsed the band lies at the left edge, from which it can be dragged out.
//
//   auto* split = new OverlaySplit(pane, window.centralWidget());  // follows the host's size
#pragma once

#include <QtWidgets/QSplitter>

namespace pindrake::app::native {

class OverlaySplit : public QSplitter {
  Q_OBJECT
 public:
  // How far the divider's band reaches past the divider on each side.
  static constexpr int BAND = 2;

  // Made as the frontmost child of `host`, covering it; `sidebar` becomes the left pane,
  // an empty pane that ignores the pointer the right one.
  OverlaySplit(QWidget* sidebar, QWidget* host);

  QWidget* sidebar() const { return sidebar_; }
  // The sidebar is hidden, or collapsed to no width by a drag.
  bool sidebarClosed() const;
  // The divider's left side: the sidebar's width, 0 while it is closed.
  int edge() const;
  // Whether the point (in the split's coordinates) takes pointer events here.
  bool takesPoint(QPoint point) const;

 signals:
  // The sidebar's size changed (a drag, a collapse, the host's resizing).
  void sidebarResized();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QSplitterHandle* createHandle() override;

 private:
  bool inBand(int x) const;
  void updateMask();

  QWidget* sidebar_;
  QWidget* host_;
  int dragOffset_ = -1;  // pointer x less the divider's position during a band drag
};

}  // namespace pindrake::app::native
