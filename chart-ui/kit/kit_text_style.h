// A text style of the kit: font family, size, weight, line height, letter spacing and
// colour, each of which may be left unspecified so that it falls back to the default
// (the application font, 14, Normal, the font's own line height, no extra spacing, the
// content colour in effect). Sizes are in sp, equal to QML logical pixels.
//
//   KitTextStyle body{.family = "Inter", .size = 13, .weight = 400, .lineHeight = 16};
//   body.toString();  // "KitTextStyle(family=Inter, size=13.0, weight=400, ...)"
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace pindrake::ui::kit {

struct KitTextStyle {
  Q_GADGET
  QML_VALUE_TYPE(kitTextStyle)
  // What QML reads: "" for no family, 0 for no size, weight or line height, an invalid
  // colour for no colour.
  Q_PROPERTY(QString family READ familyOrEmpty)
  Q_PROPERTY(double size READ sizeOrZero)
  Q_PROPERTY(int weight READ weightOrZero)
  Q_PROPERTY(double lineHeight READ lineHeightOrZero)
  Q_PROPERTY(double letterSpacing READ letterSpacingOrZero)
  Q_PROPERTY(QColor color READ colorOrInvalid)

 public:
  QString family;  // empty: unspecified
  std::optional<double> size;
  std::optional<int> weight;  // 100..900, 400 Normal, 500 Medium, 600 SemiBold, 700 Bold
  std::optional<double> lineHeight;
  std::optional<double> letterSpacing;
  QColor color;  // invalid: unspecified

  bool operator==(const KitTextStyle&) const = default;

  // "KitTextStyle(family=…, size=…, weight=…, lineHeight=…, letterSpacing=…, color=…)",
  // unspecified fields as "Unspecified".
  Q_INVOKABLE QString toString() const;
  std::string textForm() const;

  QString familyOrEmpty() const { return family; }
  double sizeOrZero() const { return size.value_or(0); }
  int weightOrZero() const { return weight.value_or(0); }
  double lineHeightOrZero() const { return lineHeight.value_or(0); }
  double letterSpacingOrZero() const { return letterSpacing.value_or(0); }
  QColor colorOrInvalid() const { return color; }
};

}  // namespace pindrake::ui::kit
