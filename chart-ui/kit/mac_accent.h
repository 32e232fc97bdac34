// The macOS accent colours, each with its light and dark form, and the process's own
// accent read once from the system setting "AppleAccentColor" (BLUE where there is
// none, as on every platform but macOS).
//
//   QColor accent = macAccentColor(MacAccent::system(), dark);
#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace pindrake::ui::kit {

class MacAccent : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("MacAccent is an enumeration")

 public:
  enum Value { GRAPHITE, RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE, PINK };
  Q_ENUM(Value)

  // The process's accent: read from the system on the first call, under a lock, and
  // kept for the life of the process. Never fails: anything unreadable gives BLUE.
  static Value system();
};

// The accent for a value of "AppleAccentColor": -1 GRAPHITE, 0 RED, 1 ORANGE, 2 YELLOW,
// 3 GREEN, 5 PURPLE, 6 PINK; any other number, a value that is not a number, and no
// value (an invalid QVariant) give BLUE.
MacAccent::Value accentFromDefaults(const QVariant& value);

// The accent's colour in the light (dark false) or dark appearance.
QColor macAccentColor(MacAccent::Value accent, bool dark);

}  // namespace pindrake::ui::kit
