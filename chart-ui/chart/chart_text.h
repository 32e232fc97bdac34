// Text for the chart painter: laid out once from the bundled font files at fractional
// pixel sizes (Qt's QFont has whole pixel sizes only), then drawn as glyph runs.
//
//   ChartTextMeasurer measurer(rememberChartFonts());
//   TextBoxPtr box = measurer.layout(ChartFont::CHORD, "C", 30.5f);
//   box->draw(painter, x, baselineY, ink);
#pragma once

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QGlyphRun>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>

#include <cstdint>
#include <memory>
#include <vector>

#include "chart-ui/chart/chart_style.h"

class QPainter;

namespace pindrake::ui {

// The four faces the chart draws with.
enum class ChartFont : uint8_t {
  TEXT_REGULAR,   // the text family at weight 400
  TEXT_SEMIBOLD,  // the text family at weight 600
  CHORD,          // the chord family at weight 600
  MUSIC,          // the music family
};

// One laid-out line of text. Its origin is the left end of the baseline.
struct TextBox {
  std::vector<QGlyphRun> runs;  // one per face used (missing characters fall back)
  float width = 0;              // advance width
  float ascent = 0;             // first baseline below the layout's top
  float descent = 0;
  QRectF ink;                   // bounds of the drawn glyphs, relative to the origin

  float height() const { return ascent + descent; }
  // Glyphs too large for Qt's glyph cache are filled from their outlines, kept here on
  // first use instead of read from the font on every paint.
  void draw(QPainter& painter, float x, float baselineY, const QColor& color) const;
  const QPainterPath& outline() const;

 private:
  // The outline filled once at a device scale, colour and quarter-pixel phase, then
  // copied onto later paints.
  struct Sprite {
    double sx;
    double sy;
    int phaseX;
    int phaseY;
    QRgb color;
    QPoint offset;
    QImage image;
  };
  const Sprite& sprite(double sx, double sy, int phaseX, int phaseY, const QColor& color) const;

  mutable std::shared_ptr<const QPainterPath> outline_;
  mutable std::vector<Sprite> sprites_;
};
using TextBoxPtr = std::shared_ptr<const TextBox>;

class ChartTextMeasurer {
 public:
  // The faces are read from the bundled font files of `fonts`' families.
  explicit ChartTextMeasurer(const ChartFonts& fonts);

  // `text` in `font` at `pixelSize`, each advance widened by `letterSpacing` px.
  // Layouts are cached (256 at most).
  TextBoxPtr layout(ChartFont font, const QString& text, float pixelSize,
                    float letterSpacing = 0.0f);

  // The face at a size, loaded from the bundled file.
  const QRawFont& rawFont(ChartFont font, float pixelSize);
  const ChartFonts& fonts() const { return fonts_; }

 private:
  struct Key {
    ChartFont font;
    float size;
    float spacing;
    QString text;
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed);

  ChartFonts fonts_;
  QByteArray data_[4];
  QHash<QPair<int, float>, QRawFont> raw_;
  QHash<Key, TextBoxPtr> cache_;
};

// The resource path of the bundled file that serves `font` for `fonts`' families.
QString chartFontFile(const ChartFonts& fonts, ChartFont font);

}  // namespace pindrake::ui
