#include "chart-ui/chart/chart_text.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>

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

void TextBox::draw(QPainter& painter, float x, float baselineY, const QColor& color) const {
  painter.setPen(color);
  for (const QGlyphRun& run : runs) painter.drawGlyphRun(QPointF(x, baselineY), run);
}

ChartTextMeasurer::ChartTextMeasurer(const ChartFonts& fonts) : fonts_(fonts) {
  resources::registerBundledFonts();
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
  for (char32_t c : text.toUcs4()) {
    ChartFont face = font;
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

  if (cache_.size() >= kCacheSize) cache_.clear();
  cache_.insert(key, box);
  return box;
}

}  // namespace pindrake::ui
