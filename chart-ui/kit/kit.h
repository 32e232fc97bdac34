// The kit's theme values as attached properties of every QML object, inherited down the
// item tree: a value set on an item applies to that item and everything below it, until
// an item further down sets its own. KitTheme sets the look, colours, type scale, macOS
// palette and Material scheme and typography; surfaces, buttons and menu rows set the
// content colour and text style of their content.
//
//   Text { color: Kit.colors.secondaryText; font.pixelSize: Kit.type.caption.size }
//   Row { Kit.contentColor: Kit.colors.onAccent; KitText { text: "Play" } }
//
// The tree is the item tree, with one exception: a KitPopup's content, shown in the
// window's top layer, inherits from the popup's own place (its anchor). Without any
// setter above it, a value is the Material look's default (light scheme, default
// typography, the light macOS palette, black content on the typography's bodyLarge).
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

#include "chart-ui/kit/kit_colors.h"
#include "chart-ui/kit/kit_look.h"
#include "chart-ui/kit/kit_text_style.h"
#include "chart-ui/kit/kit_type.h"
#include "chart-ui/kit/mac_palette.h"
#include "chart-ui/kit/material_scheme.h"
#include "chart-ui/kit/material_typography.h"

class QQuickItem;

namespace pindrake::ui::kit {

struct ThemeValues;

class Kit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Kit is read through its attached properties, such as Kit.colors")
  QML_ATTACHED(pindrake::ui::kit::Kit)

  Q_PROPERTY(pindrake::ui::kit::KitLook::Value look READ look WRITE setLook RESET resetLook
                 NOTIFY lookChanged)
  Q_PROPERTY(pindrake::ui::kit::KitColors colors READ colors WRITE setColors RESET resetColors
                 NOTIFY colorsChanged)
  Q_PROPERTY(pindrake::ui::kit::KitType type READ type WRITE setType RESET resetType
                 NOTIFY typeChanged)
  Q_PROPERTY(pindrake::ui::kit::MacPalette macPalette READ macPalette WRITE setMacPalette
                 RESET resetMacPalette NOTIFY macPaletteChanged)
  Q_PROPERTY(pindrake::ui::kit::MaterialScheme scheme READ scheme WRITE setScheme
                 RESET resetScheme NOTIFY schemeChanged)
  Q_PROPERTY(pindrake::ui::kit::MaterialTypography typography READ typography
                 WRITE setTypography RESET resetTypography NOTIFY typographyChanged)
  // The text style and the content colour in effect: what a KitText without a style or
  // colour of its own draws with.
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle textStyle READ textStyle WRITE setTextStyle
                 RESET resetTextStyle NOTIFY textStyleChanged)
  Q_PROPERTY(QColor contentColor READ contentColor WRITE setContentColor
                 RESET resetContentColor NOTIFY contentColorChanged)
  // One device pixel in logical pixels (dp) in the item's window: 0.5 at a device pixel
  // ratio of 2. Not inherited; read-only.
  Q_PROPERTY(double hairline READ hairline NOTIFY hairlineChanged)

 public:
  explicit Kit(QObject* object);
  ~Kit() override;

  static Kit* qmlAttachedProperties(QObject* object);

  // The attached object of `object`, created when `create` is true and none exists.
  static Kit* of(QObject* object, bool create = true);

  KitLook::Value look() const { return look_.value; }
  const KitColors& colors() const { return colors_.value; }
  const KitType& type() const { return type_.value; }
  const MacPalette& macPalette() const { return macPalette_.value; }
  const MaterialScheme& scheme() const { return scheme_.value; }
  const MaterialTypography& typography() const { return typography_.value; }
  const KitTextStyle& textStyle() const { return textStyle_.value; }
  QColor contentColor() const { return contentColor_.value; }
  double hairline() const { return hairline_; }

  void setLook(KitLook::Value v);
  void setColors(const KitColors& v);
  void setType(const KitType& v);
  void setMacPalette(const MacPalette& v);
  void setScheme(const MaterialScheme& v);
  void setTypography(const MaterialTypography& v);
  void setTextStyle(const KitTextStyle& v);
  void setContentColor(const QColor& v);
  void resetLook();
  void resetColors();
  void resetType();
  void resetMacPalette();
  void resetScheme();
  void resetTypography();
  void resetTextStyle();
  void resetContentColor();

  // Sets everything a theme provides at once: the look, colours, type scale, palette
  // (or, when the theme has none, the inherited one), scheme and typography, and the
  // typography's bodyLarge as the text style in effect.
  void provideTheme(const ThemeValues& values);

  // One device pixel in dp at a device pixel ratio.
  static double hairlineAt(double devicePixelRatio);

 signals:
  void lookChanged();
  void colorsChanged();
  void typeChanged();
  void macPaletteChanged();
  void schemeChanged();
  void typographyChanged();
  void textStyleChanged();
  void contentColorChanged();
  void hairlineChanged();

 private:
  template <typename T>
  struct Slot {
    std::optional<T> own;  // set on this object
    T value;               // in effect here: own, else the parent's, else the default
  };

  template <typename T>
  bool inherit(Slot<T> Kit::*slot, const T& fallback);
  Q_INVOKABLE void reattach();
  Kit* findParent() const;
  void setParentKit(Kit* parent);
  void adoptDescendants(QQuickItem* item);
  void watchAncestors();
  void onItemParentChanged();
  void refresh();
  void updateHairline();

  QPointer<QQuickItem> item_;  // the object itself, or the item that holds it
  QPointer<Kit> parent_;
  std::vector<QPointer<Kit>> children_;
  std::vector<QMetaObject::Connection> watches_;

  Slot<KitLook::Value> look_;
  Slot<KitColors> colors_;
  Slot<KitType> type_;
  Slot<MacPalette> macPalette_;
  Slot<MaterialScheme> scheme_;
  Slot<MaterialTypography> typography_;
  Slot<KitTextStyle> textStyle_;
  Slot<QColor> contentColor_;
  double hairline_ = 1;
};

// The item a theme value is inherited from: the item's parent item, except for a
// KitPopup's top layer, which inherits from the popup.
QQuickItem* themeParent(QQuickItem* item);

}  // namespace pindrake::ui::kit
