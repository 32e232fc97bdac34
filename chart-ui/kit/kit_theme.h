// The kit's theme entry, installed around the whole window: it gives everything below
// it the look, the colour roles, the type scale and, in the MAC look, the macOS palette
// (see Kit). With MAC it builds the macOS look from the dark flag and the system accent
// (fontFamily plays no part); otherwise the Material look on the design system's
// default light or dark scheme, with fontFamily on every text style. A KitTheme inside
// another overrides all of it for its own content.
//
//   KitTheme { anchors.fill: parent; dark: KitSystem.dark; look: KitLook.MAC
//              fontFamily: "Inter"; MainScreen {} }
#pragma once

#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include "chart-ui/kit/kit_look.h"

namespace pindrake::ui::kit {

class KitTheme : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
  Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
  Q_PROPERTY(pindrake::ui::kit::KitLook::Value look READ look WRITE setLook NOTIFY lookChanged)

 public:
  explicit KitTheme(QQuickItem* parent = nullptr);

  bool dark() const { return dark_; }
  QString fontFamily() const { return fontFamily_; }
  KitLook::Value look() const { return look_; }
  void setDark(bool dark);
  void setFontFamily(const QString& family);
  void setLook(KitLook::Value look);

 signals:
  void darkChanged();
  void fontFamilyChanged();
  void lookChanged();

 protected:
  void classBegin() override;

 private:
  void apply();

  bool dark_ = false;
  QString fontFamily_;
  KitLook::Value look_ = KitLook::MATERIAL;
};

}  // namespace pindrake::ui::kit
