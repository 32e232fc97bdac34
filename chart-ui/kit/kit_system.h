// What the kit reads of the system besides the accent: whether the appearance is dark.
// Qt 6.4 offers no colour-scheme flag, so the appearance counts as dark when the
// application palette's window colour is darker than its window text; KitSystem.dark
// follows palette changes.
//
//   KitTheme { dark: KitSystem.dark; look: KitLook.MAC }
#pragma once

#include <QtCore/QObject>
#include <QtGui/QPalette>
#include <QtQml/qqmlregistration.h>

namespace pindrake::ui::kit {

// Whether a palette is a dark one.
bool isDarkPalette(const QPalette& palette);

class KitSystem : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

 public:
  explicit KitSystem(QObject* parent = nullptr);
  bool dark() const { return dark_; }

 signals:
  void darkChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool dark_;
};

}  // namespace pindrake::ui::kit
