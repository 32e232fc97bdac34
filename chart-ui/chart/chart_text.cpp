/*
 * Turns strings into positioned glyph runs and paints them. ChartTextMeasurer loads the font files
 * once; its layout method then cuts a text by face, places the glyphs and caches the resulting
 * TextBox. TextBox::draw hands small text to Qt's glyph drawing, and fills large text from an
 * outline or copies it from a kept image. Outline and images are built on first need inside const
 * methods without a lock, so one box must not be drawn from two threads at once.
 */
#include "chart-ui/chart/chart_text.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <cmath>
#include <stdexcept>

#include "chart-ui/resources/bundled_fonts.h"

namespace pindrake::ui {
namespace {

constexpr int kCacheSize = 256;

// Faces tried, in order, for a character the wanted face lacks.
constexpr ChartFont kFallbacks[] = {ChartFont::TEXT_REGULAR, ChartFont::CHORD, ChartFont::MUSIC};

}  // namespace

size_t qHash(const ChartTextMeasurer::Key& key, size_t seed) {
  return qHashMulti(seed, static_cast<int>(key.font), key.size, key.spacing, key.text);
}

// Takes the family's first file whose path holds the style; the closing dot keeps "-SemiBold."
// from matching a longer style name. Without such a file the family's first one serves, and a
// family with no file throws.
QString chartFontFile(const ChartFonts& fonts, ChartFont font) {
  QString family;
  QString style;
  switch (font) {
    case ChartFont::TEXT_REGULAR: family = fonts.text; style = QStringLiteral("-Regular."); break;
    case ChartFont::TEXT_SEMIBOLD: family = fonts.text; style = QStringLiteral("-SemiBold."); break;
    case ChartFont::CHORD: family = fonts.chord; break;
    case ChartFont::MUSIC: family = fonts.music; break;
  }
  QString first;
  for (const resources::BundledFontFile& file : resources::bundledFontFiles()) {
    if (file.family != family) continue;
    if (style.isEmpty() || file.path.contains(style)) return file.path;
    if (first.isEmpty()) first = file.path;
  }
  if (first.isEmpty()) {
    throw std::runtime_error("no bundled font file for the family " + family.toStdString());
  }
  return first;
}

const QPainterPath& TextBox::outline() const {
  if (!outline_) {
    auto path = std::make_shared<QPainterPath>();
    for (const QGlyphRun& run : runs) {
      const QRawFont font = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path->addPath(font.pathForGlyph(glyphs[i]).translated(positions[i]));
      }
    }
    outline_ = std::move(path);
  }
  return *outline_;
}

// The returned reference holds until the next call, which may erase or move entries; draw uses it
// at once. When 16 are kept, the oldest goes, however recently it was used.
const TextBox::Sprite& TextBox::sprite(double sx, double sy, int phaseX, int phaseY, const QColor& color) const {
  const QRgb rgba = color.rgba();
  for (const Sprite& s : sprites_) {
    if (s.sx == sx && s.sy == sy && s.phaseX == phaseX && s.phaseY == phaseY && s.color == rgba) return s;
  }
  // A few scales and phases are all a chart meets.
  constexpr std::size_t kSprites = 16;
  if (sprites_.size() >= kSprites) sprites_.erase(sprites_.begin());
  const QPointF phase(phaseX / 4.0, phaseY / 4.0);
  const QRectF r = QTransform::fromScale(sx, sy).mapRect(outline().boundingRect()).translated(phase);
  // Leaves at least one clear pixel around the ink: a span from 2.3 to 10.6 gives origin 1 and
  // width 12, which covers 1 to 13.
  const QPoint origin(static_cast<int>(std::floor(r.left())) - 1, static_cast<int>(std::floor(r.top())) - 1);
  QImage image(static_cast<int>(std::ceil(r.right())) - origin.x() + 2,
               static_cast<int>(std::ceil(r.bottom())) - origin.y() + 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(QPointF(-origin) + phase);
    p.scale(sx, sy);
    p.fillPath(outline(), color);
  }
  sprites_.push_back({sx, sy, phaseX, phaseY, rgba, origin, std::move(image)});
  return sprites_.back();
}

void TextBox::draw(QPainter& painter, float x, float baselineY, const QColor& color) const {
  if (runs.empty()) return;
  // Qt fills glyphs of 64 device pixels and more from their outlines on every paint;
  // those are copied from a kept rendering instead.
  constexpr double kCachedGlyphLimit = 64;
  const QTransform t = painter.worldTransform();
  // The geometric mean of both scales: 1 across and 2 down give about 1.41, so 40-pixel text
  // counts as 57 and is drawn as glyph runs.
  const double scale = std::sqrt(std::abs(t.determinant()));
  if (runs.front().rawFont().pixelSize() * scale < kCachedGlyphLimit) {
    painter.setPen(color);
    for (const QGlyphRun& run : runs) painter.drawGlyphRun(QPointF(x, baselineY), run);
    return;
  }
  // A sprite is kept for two scales alone, so rotated or sheared text is filled from its outline.
  if (t.type() > QTransform::TxScale) {
    painter.translate(x, baselineY);
    painter.fillPath(outline(), color);
    painter.translate(-x, -baselineY);
    return;
  }
  const QPointF at = t.map(QPointF(x, baselineY));
  const int qx = static_cast<int>(std::lround(at.x() * 4));
  const int qy = static_cast<int>(std::lround(at.y() * 4));
  // Rounds down for negatives too, which keeps the phase in 0 to 3: qx = -5 gives ix = -2 and
  // phase 3, that is -2 + 0.75 = -1.25. Plain division would give -1 and a phase of -1.
  const int ix = qx >= 0 ? qx / 4 : -((-qx + 3) / 4);
  const int iy = qy >= 0 ? qy / 4 : -((-qy + 3) / 4);
  const Sprite& s = sprite(t.m11(), t.m22(), qx - 4 * ix, qy - 4 * iy, color);
  // With the transform reset, the image lands on whole pixels and is copied without resampling.
  painter.setWorldTransform(QTransform());
  painter.drawImage(QPoint(ix, iy) + s.offset, s.image);
  painter.setWorldTransform(t);
}

ChartTextMeasurer::ChartTextMeasurer(const ChartFonts& fonts) : fonts_(fonts) {
  resources::registerBundledFonts();
  // The index serves both as the ChartFont value and as the slot in data_, so the enum's four
  // values must stay 0 to 3.
  for (int i = 0; i < 4; ++i) {
    QFile file(chartFontFile(fonts_, static_cast<ChartFont>(i)));
    if (!file.open(QIODevice::ReadOnly)) {
      throw std::runtime_error("cannot read the bundled font " + file.fileName().toStdString());
    }
    data_[i] = file.readAll();
  }
}

const QRawFont& ChartTextMeasurer::rawFont(ChartFont font, float pixelSize) {
  const QPair<int, float> key(static_cast<int>(font), pixelSize);
  auto it = raw_.find(key);
  if (it == raw_.end()) {
    it = raw_.insert(key, QRawFont(data_[static_cast<int>(font)], pixelSize,
                                   QFont::PreferNoHinting));
  }
  return *it;
}

TextBoxPtr ChartTextMeasurer::layout(ChartFont font, const QString& text, float pixelSize,
                                     float letterSpacing) {
  Key key{font, pixelSize, letterSpacing, text};
  if (auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;

  auto box = std::make_shared<TextBox>();
  const QRawFont& main = rawFont(font, pixelSize);
  box->ascent = static_cast<float>(main.ascent());
  box->descent = static_cast<float>(main.descent());

  // Cut the text into stretches of one face each.
  struct Piece {
    ChartFont face;
    QString text;
  };
  std::vector<Piece> pieces;
  // Works on whole code points, since many music symbols take two UTF-16 units.
  for (char32_t c : text.toUcs4()) {
    ChartFont face = font;
    // Spaces and control characters stay in the wanted face, and so does a character that no
    // fallback has.
    if (c > 0x20 && !main.supportsCharacter(c)) {
      for (ChartFont other : kFallbacks) {
        if (other != font && rawFont(other, pixelSize).supportsCharacter(c)) {
          face = other;
          break;
        }
      }
    }
    const QString piece = QString::fromUcs4(&c, 1);
    if (pieces.empty() || pieces.back().face != face) {
      pieces.push_back({face, piece});
    } else {
      pieces.back().text += piece;
    }
  }

  float x = 0;
  QRectF ink;
  for (const Piece& piece : pieces) {
    const QRawFont& raw = rawFont(piece.face, pixelSize);
    QList<quint32> glyphs = raw.glyphIndexesForString(piece.text);
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      positions.append(QPointF(x, 0));
      const QRectF bounds = raw.boundingRect(glyphs[i]);
      if (!bounds.isEmpty()) ink |= bounds.translated(x, 0);
      // Spacing follows the last glyph too: advances 10 and 12 with spacing 2 put the glyphs at 0
      // and 12 and make the width 26.
      x += static_cast<float>(advances[i].x()) + letterSpacing;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    box->runs.push_back(std::move(run));
  }
  box->width = x;
  box->ink = ink;

  // Empties the whole cache at 256 entries; boxes that callers still hold live on through their
  // shared pointers.
  if (cache_.size() >= kCacheSize) cache_.clear();
  cache_.insert(key, box);
  return box;
}

}  // namespace pindrake::ui
