/*
 * Draws the toolbar icons and the stepper arrow with QPainter, and wraps each drawing in a Qt
 * Quick item. An item's setter ignores an equal value; otherwise it stores the new one, schedules
 * a repaint with update() and emits its signal. The later paint() call hands the stored values to
 * a free drawing function, which saves the painter's state first and restores it at the end.
 */
#include "chart-ui/kit/kit_glyph.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace pindrake::ui::kit {
namespace {

QPen strokePen(const QColor& color, double width) {
  QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(4);
  return pen;
}

// Maps fractions of the canvas to painter coordinates. The constructor replaces the painter's pen
// and brush and never puts them back, so the caller must save the painter before creating a Glyph
// and restore it afterwards. The painter is held by reference and must outlive the object.
class Glyph {
 public:
  Glyph(QPainter& painter, QSizeF size, const QColor& color)
      : p_(painter), w_(size.width()), h_(size.height()), color_(color) {
    p_.setPen(strokePen(color, 0.1 * w_));
    p_.setBrush(Qt::NoBrush);
  }
  QPointF at(double a, double b) const { return {a * w_, b * h_}; }
  void line(double a1, double b1, double a2, double b2) { p_.drawLine(at(a1, b1), at(a2, b2)); }
  // The pen is dropped so that the stroke does not widen the dot by half its width, then restored
  // for the lines drawn next.
  void dot(double a, double b) {
    p_.save();
    p_.setPen(Qt::NoPen);
    p_.setBrush(color_);
    p_.drawEllipse(at(a, b), 0.06 * w_, 0.06 * w_);
    p_.restore();
  }
  void chevrons(bool pointRight) {
    // Each chevron is 0.28 wide, so the pair spans 0.2 to 0.48 and 0.52 to 0.8; a is the left edge
    // and b the right.
    for (double a : {0.2, 0.52}) {
      const double b = a + 0.28;
      if (pointRight) {
        line(a, 0.2, b, 0.5);
        line(b, 0.5, a, 0.8);
      } else {
        line(b, 0.2, a, 0.5);
        line(a, 0.5, b, 0.8);
      }
    }
  }
  // Five corners with the tip at the lower left; the empty brush leaves the inside blank.
  void pencil() {
    QPainterPath path(at(0.68, 0.10));
    path.lineTo(at(0.90, 0.32));
    path.lineTo(at(0.32, 0.90));
    path.lineTo(at(0.10, 0.90));
    path.lineTo(at(0.10, 0.68));
    path.closeSubpath();
    p_.drawPath(path);
  }

 private:
  QPainter& p_;
  double w_, h_;
  QColor color_;
};

}  // namespace

void drawGlyph(QPainter& painter, QSizeF size, KitGlyph::Value glyph, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  Glyph g(painter, size, color);
  switch (glyph) {
    case KitGlyph::LIBRARY:
      for (double b : {0.25, 0.5, 0.75}) {
        g.dot(0.12, b);
        g.line(0.32, b, 0.9, b);
      }
      break;
    case KitGlyph::ADD:
      g.line(0.5, 0.12, 0.5, 0.88);
      g.line(0.12, 0.5, 0.88, 0.5);
      break;
    case KitGlyph::EDIT:
      g.pencil();
      break;
    case KitGlyph::HIDE_PANEL:
      g.chevrons(true);
      break;
    case KitGlyph::SHOW_PANEL:
      g.chevrons(false);
      break;
  }
  painter.restore();
}

void drawStepperArrow(QPainter& painter, QRectF canvas, bool up, const QColor& color,
                      double strokeWidth) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(strokePen(color, strokeWidth));
  painter.setBrush(Qt::NoBrush);
  const double top = canvas.top(), bottom = canvas.bottom();
  // Y grows downward, so an up arrow starts and ends at the bottom. For a canvas at (10, 10) sized
  // 60 × 30 the points are (10, 40), (40, 10) and (70, 40).
  QPainterPath path(QPointF(canvas.left(), up ? bottom : top));
  path.lineTo(QPointF(canvas.center().x(), up ? top : bottom));
  path.lineTo(QPointF(canvas.right(), up ? bottom : top));
  painter.drawPath(path);
  painter.restore();
}

KitGlyphCanvas::KitGlyphCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void KitGlyphCanvas::setGlyph(KitGlyph::Value glyph) {
  if (glyph == glyph_) return;
  glyph_ = glyph;
  update();
  emit glyphChanged();
}

void KitGlyphCanvas::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit colorChanged();
}

void KitGlyphCanvas::paint(QPainter* painter) { drawGlyph(*painter, size(), glyph_, color_); }

MacStepperArrow::MacStepperArrow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void MacStepperArrow::setUp(bool up) {
  if (up == up_) return;
  up_ = up;
  update();
  emit upChanged();
}

void MacStepperArrow::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit colorChanged();
}

void MacStepperArrow::setStrokeWidth(double width) {
  if (width == strokeWidth_) return;
  strokeWidth_ = width;
  update();
  emit strokeWidthChanged();
}

void MacStepperArrow::setMargin(double margin) {
  if (margin == margin_) return;
  margin_ = margin;
  update();
  emit marginChanged();
}

void MacStepperArrow::paint(QPainter* painter) {
  // The margin has to be at least half the stroke width to hold the round caps; the defaults give
  // 1 against 0.65. It does not follow strokeWidth, so a wider stroke needs a larger margin set
  // with it.
  const QRectF canvas(margin_, margin_, width() - 2 * margin_, height() - 2 * margin_);
  drawStepperArrow(*painter, canvas, up_, color_, strokeWidth_);
}

}  // namespace pindrake::ui::kit
