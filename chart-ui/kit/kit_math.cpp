/*
 * Offers the kit's colour, slider and text-measuring functions as KitMath methods, which forward
 * to free functions. The kit:: prefix is needed, because inside a method the bare name would find
 * the method itself.
 */
#include "chart-ui/kit/kit_math.h"

#include <QtGui/QGlyphRun>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

#include "chart-ui/kit/kit_color.h"

namespace pindrake::ui::kit {

// The knob's centre travels from knob / 2 to width - knob / 2: with width 200 and knob 20, x = 100
// gives 90 / 180 = 0.5. The divisor is at least 1, so a track no wider than its knob causes no
// division by zero.
double sliderFraction(double x, double width, double knob) {
  const double v = (x - knob / 2) / std::max(width - knob, 1.0);
  return std::clamp(v, 0.0, 1.0);
}

QColor KitMath::withAlpha(const QColor& color, double alpha) {
  return kit::withAlpha(color, alpha);
}

QColor KitMath::darkened(const QColor& color) { return kit::darkened(color); }

QColor KitMath::compositeOver(const QColor& top, const QColor& bottom) {
  return kit::compositeOver(top, bottom);
}

QColor KitMath::contentColorFor(const MaterialScheme& scheme, const QColor& fill,
                                const QColor& fallback) {
  return kit::contentColorFor(scheme, fill, fallback);
}

QColor KitMath::surfaceColorAtElevation(const MaterialScheme& scheme, double elevation) {
  return kit::surfaceColorAtElevation(scheme, elevation);
}

// Works in device pixels with the track rounded to whole ones: a width of 100.3 at ratio 2 counts
// as 201.
double KitMath::sliderFraction(double x, double width, double knob, double devicePixelRatio) {
  return kit::sliderFraction(x * devicePixelRatio, std::round(width * devicePixelRatio),
                             knob * devicePixelRatio);
}

// Measures only the first line, relative to its baseline, so ink above the baseline has negative
// y.
QRectF inkBounds(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return {};
  QRectF ink;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont face = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> at = run.positions();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      // An outline is relative to its glyph's own origin, so it is moved to the glyph's position
      // before joining the union. A space has an empty outline and adds nothing.
      ink |= face.pathForGlyph(glyphs[i]).boundingRect().translated(at[i]);
    }
  }
  // The runs are placed with the line's baseline at its ascent.
  return ink.isNull() ? ink : ink.translated(0, -line.ascent());
}

QRectF KitMath::inkBounds(const QFont& font, const QString& text) { return kit::inkBounds(font, text); }

}  // namespace pindrake::ui::kit
