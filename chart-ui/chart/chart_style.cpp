/*
 * Supplies the chart's light and dark palettes, its font families and the text styles of its
 * header. The palettes are constants built once; the header styles pick one by the dark flag and
 * take their family from rememberChartFonts, which registers the bundled fonts first. The hashes
 * cover the same fields as the types' equality, so equal values hash alike.
 */
#include "chart-ui/chart/chart_style.h"

#include <cstdio>
#include <functional>

#include "chart-ui/resources/bundled_fonts.h"
#include "core/chart/model.h"

namespace pindrake::ui {
namespace {

std::string hex(uint32_t v) {
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(v));
  return buffer;
}

// The order of the values counts: from a start of 0, 1 then 2 gives 33, while 2 then 1 gives 63.
std::size_t combine(std::size_t h, std::size_t v) { return h * 31 + v; }

kit::KitTextStyle headerStyle(bool dark, double size, std::optional<int> weight,
                              std::optional<double> lineHeight) {
  kit::KitTextStyle style;
  style.family = rememberChartFonts().text;
  style.size = size;
  style.weight = weight;
  style.lineHeight = lineHeight;
  style.color = toQColor((dark ? ChartColors::dark() : ChartColors::light()).ink);
  return style;
}

}  // namespace

std::string ChartColors::toString() const {
  return "ChartColors(paper=" + hex(paper) + ", ink=" + hex(ink) + ", muted=" + hex(muted) +
         ", playingBar=" + hex(playingBar) + ", selectionRange=" + hex(selectionRange) +
         ", selectionFocus=" + hex(selectionFocus) + ")";
}

const ChartColors& ChartColors::light() {
  // The values follow the member order of ChartColors. The last three are translucent fills: an
  // alpha of 0x29 is 41 of 255, about 16 percent opaque.
  static const ChartColors colors{0xFFFFFFFF, 0xFF18181B, 0xFF71717A,
                                  0x29F59E0B, 0x4D2563EB, 0x662563EB};
  return colors;
}

const ChartColors& ChartColors::dark() {
  static const ChartColors colors{0xFF111114, 0xFFF4F4F5, 0xFFA1A1AA,
                                  0x33F59E0B, 0x663B82F6, 0x803B82F6};
  return colors;
}

std::size_t hashValue(const ChartColors& c) {
  std::size_t h = 0;
  for (uint32_t v : {c.paper, c.ink, c.muted, c.playingBar, c.selectionRange, c.selectionFocus}) {
    h = combine(h, std::hash<uint32_t>()(v));
  }
  return h;
}

// fromRgba keeps the alpha byte; QColor's constructor from a QRgb would make the translucent fills
// opaque.
QColor toQColor(uint32_t argb) { return QColor::fromRgba(argb); }

std::string ChartFonts::toString() const {
  char em[32];
  // Eleven significant digits print 1409/2048 in full, as 0.68798828125.
  std::snprintf(em, sizeof em, "%.11g", static_cast<double>(chordCapEm));
  return "ChartFonts(text=" + text.toStdString() + ", chord=" + chord.toStdString() +
         ", music=" + music.toStdString() + ", chordCapEm=" + em + ")";
}

std::size_t hashValue(const ChartFonts& f) {
  std::size_t h = qHash(f.text);
  h = combine(h, qHash(f.chord));
  h = combine(h, qHash(f.music));
  return combine(h, std::hash<float>()(f.chordCapEm));
}

ChartFonts rememberChartFonts() {
  const resources::BundledFonts& fonts = resources::registerBundledFonts();
  return ChartFonts{fonts.text, fonts.chords, fonts.music, CHORD_CAP_EM};
}

kit::KitTextStyle ChartStyles::titleStyle(bool dark) const {
  return headerStyle(dark, 22.5, 600, 22.5);
}

kit::KitTextStyle ChartStyles::lineStyle(bool dark) const {
  return headerStyle(dark, 20.5, std::nullopt, 20.5);
}

kit::KitTextStyle ChartStyles::markStyle(bool dark) const {
  return headerStyle(dark, 15, 600, std::nullopt);
}

QString ChartStyles::barLengthMark(const QString& compStyle) const {
  core::ChartMeta meta{};
  // An empty style leaves the field of the fresh ChartMeta as it is, and barLength() decides from
  // that state.
  if (!compStyle.isEmpty()) meta.compStyle = compStyle.toStdString();
  switch (meta.barLength()) {
    case core::BarLength::DOUBLE: return QStringLiteral("2x");
    case core::BarLength::HALF: return QStringLiteral(".5x");
    case core::BarLength::NORMAL: break;
  }
  return QString();
}

}  // namespace pindrake::ui
