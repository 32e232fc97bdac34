// The kit's pure helpers for its QML controls: colour arithmetic, the slider's
// pointer-to-value rule, the ink of a text and the sizes every macOS-look control shares.
//
//   color: pressed ? KitMath.darkened(Kit.colors.accent) : Kit.colors.accent
//   implicitHeight: KitMath.macControlHeight
#pragma once

#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>

#include "chart-ui/kit/material_scheme.h"

namespace pindrake::ui::kit {

// The macOS slider's value for a press or drag at `x` pixels from its left edge, with
// the knob `knob` pixels across and the slider `width` whole pixels wide: the knob's
// centre follows the pointer, the ends of the scale lie half a knob inside the slider's
// ends, and the result is clamped into 0..1.
double sliderFraction(double x, double width, double knob);

// The bounds of the outlines `text` draws on one line in `font`, each character in the
// face Qt draws it with (a fallback face for a character `font` lacks), relative to the
// left end of the baseline, y downwards; null when nothing is drawn.
QRectF inkBounds(const QFont& font, const QString& text);

// The standard height of a macOS-look control, and the corner radius of the push
// button's shape, in dp.
inline constexpr double kMacControlHeight = 22;
inline constexpr double kMacControlRadius = 6;

class KitMath : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double macControlHeight READ macControlHeight CONSTANT)
  Q_PROPERTY(double macControlRadius READ macControlRadius CONSTANT)

 public:
  using QObject::QObject;

  static double macControlHeight() { return kMacControlHeight; }
  static double macControlRadius() { return kMacControlRadius; }

  Q_INVOKABLE static QColor withAlpha(const QColor& color, double alpha);
  Q_INVOKABLE static QColor darkened(const QColor& color);
  Q_INVOKABLE static QColor compositeOver(const QColor& top, const QColor& bottom);
  Q_INVOKABLE static QColor contentColorFor(const pindrake::ui::kit::MaterialScheme& scheme,
                                            const QColor& fill, const QColor& fallback);
  Q_INVOKABLE static QColor surfaceColorAtElevation(
      const pindrake::ui::kit::MaterialScheme& scheme, double elevation);
  // sliderFraction with the position and sizes in logical pixels, converted to device
  // pixels at `devicePixelRatio` (the width rounded to whole pixels).
  Q_INVOKABLE static double sliderFraction(double x, double width, double knob,
                                           double devicePixelRatio);
  Q_INVOKABLE static QRectF inkBounds(const QFont& font, const QString& text);
};

}  // namespace pindrake::ui::kit
