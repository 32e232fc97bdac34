/*
 * Shows a popup's content in a window by moving a private layer item into that window's content
 * item, and takes it out again on closing. Opening, new content and changes of window or parent
 * lead to updateShown(), which picks show() or hide(). shownIn_ holds the window in use and is
 * null while hidden; place() does nothing in that state. show() also connects to size and anchor
 * changes, so that place() runs again until hide() drops the connections.
 */
#include "chart-ui/kit/kit_popup.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtQuick/QQuickWindow>

#include <cmath>

#include "chart-ui/kit/menu_position.h"

namespace pindrake::ui::kit {
namespace {

// Rounds to the nearest device pixel: 10.3 at a ratio of 1.5 is 15.45, so 15.
int px(double logical, double dpr) { return int(std::lround(logical * dpr)); }

}  // namespace

KitPopupLayer::KitPopupLayer(KitPopup* popup) : QQuickItem(nullptr), popup_(popup) {
  // The QObject parent owns the layer; its visual parent is null until show() and changes with the
  // window.
  setParent(popup);
  setFlag(ItemIsFocusScope);
  setVisible(false);
  setZ(1e6);
}

void KitPopupLayer::mousePressEvent(QMouseEvent* event) {
  if (!popup_->contentContains(event->position())) emit popup_->dismissRequested();
  event->accept();
}

void KitPopupLayer::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void KitPopupLayer::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void KitPopupLayer::wheelEvent(QWheelEvent* event) { event->accept(); }
void KitPopupLayer::hoverMoveEvent(QHoverEvent* event) { event->accept(); }

void KitPopupLayer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) emit popup_->dismissRequested();
  event->accept();
}

void KitPopupLayer::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

KitPopup::KitPopup(QQuickItem* parent) : QQuickItem(parent), layer_(new KitPopupLayer(this)) {}

KitPopup::~KitPopup() { hide(); }

void KitPopup::setOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  updateShown();
  emit openChanged();
}

void KitPopup::setFocusable(bool focusable) {
  if (focusable == focusable_) return;
  focusable_ = focusable;
  layer_->setAcceptedMouseButtons(focusable ? Qt::AllButtons : Qt::NoButton);
  layer_->setAcceptHoverEvents(focusable);
  emit focusableChanged();
}

void KitPopup::setPlacement(Placement placement) {
  if (placement == placement_) return;
  placement_ = placement;
  place();
  emit placementChanged();
}

void KitPopup::setContent(QQuickItem* content) {
  if (content == content_) return;
  if (content_ != nullptr) content_->setParentItem(nullptr);
  content_ = content;
  if (content_ != nullptr) content_->setParentItem(layer_);
  if (shownIn_ != nullptr) {
    hide();
    updateShown();
  }
  emit contentChanged();
}

// Layer coordinates fit because the content is the layer's child. Without content each press
// counts as outside.
bool KitPopup::contentContains(QPointF layerPoint) const {
  if (content_ == nullptr) return false;
  return QRectF(content_->position(), content_->size()).contains(layerPoint);
}

void KitPopup::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange || change == ItemParentHasChanged) {
    // Hiding first forces a full show() even in the same window, so that the new parent is tracked
    // as the anchor.
    hide();
    updateShown();
  }
}

void KitPopup::updateShown() {
  // An open popup without a window stays hidden with open_ still true, and appears once
  // itemChange() reports a window.
  if (open_ && window() != nullptr) {
    if (shownIn_ != window()) show(window());
  } else {
    hide();
  }
}

void KitPopup::show(QQuickWindow* window) {
  hide();
  shownIn_ = window;
  QQuickItem* root = window->contentItem();
  layer_->setParentItem(root);
  layer_->setPosition({0, 0});
  layer_->setSize(root->size());
  track(root, false);
  if (content_ != nullptr) track(content_, false);
  if (QQuickItem* anchor = parentItem()) track(anchor, true);
  // Needs shownIn_ and the layer's parent set above; done before the layer turns visible, so it
  // first appears in its place.
  place();
  layer_->setVisible(true);
  if (focusable_) {
    // Read before the layer takes the focus, or hide() would hand the focus back to the layer
    // itself.
    focusBefore_ = window->activeFocusItem();
    layer_->forceActiveFocus(Qt::PopupFocusReason);
  }
}

void KitPopup::hide() {
  for (const QMetaObject::Connection& c : tracking_) disconnect(c);
  tracking_.clear();
  if (shownIn_ == nullptr) return;
  // Read before hiding, which takes the focus away. If the focus has meanwhile moved elsewhere, it
  // is left there.
  const bool hadFocus = layer_->hasActiveFocus();
  layer_->setVisible(false);
  layer_->setFocus(false);
  layer_->setParentItem(nullptr);
  shownIn_ = nullptr;
  if (hadFocus && focusBefore_ != nullptr) focusBefore_->forceActiveFocus(Qt::PopupFocusReason);
  focusBefore_ = nullptr;
}

// Places the content again when `item` changes size (or, with `position`, moves).
void KitPopup::track(QQuickItem* item, bool position) {
  tracking_.push_back(connect(item, &QQuickItem::widthChanged, this, &KitPopup::place));
  tracking_.push_back(connect(item, &QQuickItem::heightChanged, this, &KitPopup::place));
  if (position) {
    tracking_.push_back(connect(item, &QQuickItem::xChanged, this, &KitPopup::place));
    tracking_.push_back(connect(item, &QQuickItem::yChanged, this, &KitPopup::place));
  }
}

void KitPopup::place() {
  QQuickItem* anchor = parentItem();
  if (shownIn_ == nullptr || content_ == nullptr || anchor == nullptr) return;
  QQuickItem* root = shownIn_->contentItem();
  layer_->setSize(root->size());
  const double dpr = shownIn_->effectiveDevicePixelRatio();
  const QRectF a = anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height()));
  const PixelBounds bounds{px(a.left(), dpr), px(a.top(), dpr), px(a.right(), dpr),
                           px(a.bottom(), dpr)};
  const QSize window(px(root->width(), dpr), px(root->height(), dpr));
  const QSize popup(px(content_->width(), dpr), px(content_->height(), dpr));
  const QPoint p = placement_ == MacMenu
                       ? macMenuPosition(bounds, window, popup, px(kMacMenuInset, dpr))
                       : materialMenuPosition(bounds, window, popup, px(kMaterialMenuMargin, dpr));
  // The rule works in whole device pixels, and dividing converts back: 33 at a ratio of 1.5
  // becomes 22 logical pixels.
  content_->setPosition(QPointF(p) / dpr);
}

}  // namespace pindrake::ui::kit
