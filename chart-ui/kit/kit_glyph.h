// The five toolbar icons, drawn in code from straight strokes and dots placed at
// fractions of the canvas, so that they follow the theme's text colour; and the canvas
// item that shows one.
//
//   drawGlyph(painter, QSizeF(16, 16), KitGlyph::ADD, colors.text);
//   KitGlyphCanvas { width: 16; height: 16; glyph: KitGlyph.LIBRARY; color: Kit.colors.text }
#pragma once

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

class QPainter;

namespace pindrake::ui::kit {

class KitGlyph : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("KitGlyph is an enumeration")

 public:
  enum Value {
    LIBRARY,     // a list: three rows, each a dot and a line
    ADD,         // a plus sign
    EDIT,        // a pencil outline
    HIDE_PANEL,  // two chevrons pointing right
    SHOW_PANEL,  // two chevrons pointing left
  };
  Q_ENUM(Value)
};

// Draws `glyph` over the whole canvas of `size` pixels in `color` at full opacity:
// points scale with the width (x) and height (y), the stroke (0.1 of the width, round
// caps and joins) and the dots (radius 0.06 of the width) with the width alone.
void drawGlyph(QPainter& painter, QSizeF size, KitGlyph::Value glyph, const QColor& color);

// The stepper's arrow: an open chevron across `canvas`, pointing up or down, stroked
// `strokeWidth` wide with round caps and joins, its corners at the canvas's edges (so
// the stroke reaches half its width past them).
void drawStepperArrow(QPainter& painter, QRectF canvas, bool up, const QColor& color,
                      double strokeWidth);

class KitGlyphCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(pindrake::ui::kit::KitGlyph::Value glyph READ glyph WRITE setGlyph NOTIFY glyphChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit KitGlyphCanvas(QQuickItem* parent = nullptr);
  KitGlyph::Value glyph() const { return glyph_; }
  QColor color() const { return color_; }
  void setGlyph(KitGlyph::Value glyph);
  void setColor(const QColor& color);
  void paint(QPainter* painter) override;

 signals:
  void glyphChanged();
  void colorChanged();

 private:
  KitGlyph::Value glyph_ = KitGlyph::LIBRARY;
  QColor color_;
};

// The stepper's arrow, drawn in the item's bounds less `margin` on every side, so that
// the stroke may reach past the arrow's own canvas without being cut.
class MacStepperArrow : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool up READ up WRITE setUp NOTIFY upChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
  Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY marginChanged)

 public:
  explicit MacStepperArrow(QQuickItem* parent = nullptr);
  bool up() const { return up_; }
  QColor color() const { return color_; }
  double strokeWidth() const { return strokeWidth_; }
  double margin() const { return margin_; }
  void setUp(bool up);
  void setColor(const QColor& color);
  void setStrokeWidth(double width);
  void setMargin(double margin);
  void paint(QPainter* painter) override;

 signals:
  void upChanged();
  void colorChanged();
  void strokeWidthChanged();
  void marginChanged();

 private:
  bool up_ = true;
  QColor color_;
  double strokeWidth_ = 1.3;
  double margin_ = 1;
};

}  // namespace pindrake::ui::kit
