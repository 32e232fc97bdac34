// A popup of the kit. While `open` is true its content is shown in a layer above the
// rest of the window, placed against the popup's anchor (its parent item) by the
// placement rule; the popup itself takes no room. A focusable popup takes the keyboard
// focus while open, keeps keys, pointer presses and wheel turns from reaching the window
// below it, and asks to be dismissed (dismissRequested) on Escape and on a press outside
// its content; the owner decides whether to close it. A popup that is not focusable
// leaves the focus and every event outside its content to the window.
//
//   KitPopup {
//     open: root.expanded; focusable: true; placement: KitPopup.MacMenu
//     onDismissRequested: root.dismiss()
//     MacMenuPanel { ... }
//   }
//
// Theme values inside the content are inherited from the popup's place, not from the
// layer's.
#pragma once

#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <vector>

class QQuickWindow;

namespace pindrake::ui::kit {

class KitPopup;

// The layer that shows a popup's content: it covers the whole window while the popup
// is open.
class KitPopupLayer : public QQuickItem {
  Q_OBJECT

 public:
  explicit KitPopupLayer(KitPopup* popup);
  KitPopup* popup() const { return popup_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  KitPopup* popup_;
};

class KitPopup : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
  Q_PROPERTY(bool focusable READ isFocusable WRITE setFocusable NOTIFY focusableChanged)
  Q_PROPERTY(Placement placement READ placement WRITE setPlacement NOTIFY placementChanged)
  Q_PROPERTY(QQuickItem* content READ content WRITE setContent NOTIFY contentChanged)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  enum Placement {
    MacMenu,       // macMenuPosition, with the macOS menu panel's 8 dp margin
    MaterialMenu,  // materialMenuPosition, 48 dp from the window's top and bottom
  };
  Q_ENUM(Placement)

  // The transparent margin of the macOS menu panel, in dp, which the placement counts
  // so that the visible panel lines up with the anchor.
  static constexpr double kMacMenuInset = 8;
  static constexpr double kMaterialMenuMargin = 48;

  explicit KitPopup(QQuickItem* parent = nullptr);
  ~KitPopup() override;

  bool isOpen() const { return open_; }
  bool isFocusable() const { return focusable_; }
  Placement placement() const { return placement_; }
  QQuickItem* content() const { return content_; }
  KitPopupLayer* layer() const { return layer_; }
  void setOpen(bool open);
  void setFocusable(bool focusable);
  void setPlacement(Placement placement);
  void setContent(QQuickItem* content);

  // Whether a point of the layer lies on the content.
  bool contentContains(QPointF layerPoint) const;

 signals:
  void openChanged();
  void focusableChanged();
  void placementChanged();
  void contentChanged();
  void dismissRequested();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void updateShown();
  void show(QQuickWindow* window);
  void hide();
  void place();
  void track(QQuickItem* item, bool position);

  KitPopupLayer* layer_;
  QPointer<QQuickItem> content_;
  QPointer<QQuickWindow> shownIn_;
  QPointer<QQuickItem> focusBefore_;
  std::vector<QMetaObject::Connection> tracking_;
  bool open_ = false;
  bool focusable_ = false;
  Placement placement_ = MacMenu;
};

}  // namespace pindrake::ui::kit
