// The marks of a cell: section boxes, segno and coda, time signatures, fermatas, the
// END mark, and the bar-repeat signs.
#include <algorithm>
#include <cmath>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/internal/painter_helpers.h"
#include "core/chart/ireal.h"

namespace pindrake::ui {

using internal::textBounds;

float ChartPainter::drawSection(const core::IRealCell& cell, const BandRect& band, float cursor) {
  for (const std::string& a : cell.annots()) {
    if (a.size() < 2 || a[0] != '*') continue;
    const std::string rest = a.substr(1);
    const QString label = rest == "i" ? QStringLiteral("In") : QString::fromStdString(rest).toUpper();
    const TextBoxPtr box = measure(label, ColorRole::PAPER, 0.44f * u_);
    const float width = std::max(0.36f * u_, box->width + 0.06f * u_);
    DrawOp op{OpKind::SECTION_BOX};
    op.v[0] = cursor;
    op.v[1] = band.top - 0.54f * u_;
    op.v[2] = width;
    op.v[3] = 0.47f * u_;
    op.text = box;
    push(ops_, std::move(op));
    cursor += width + 0.08f * u_;
    break;
  }
  return cursor;
}

void ChartPainter::drawMarks(const core::IRealCell& cell, const BandRect& band, float cursor) {
  const float c = 0.86f * u_;
  for (const std::string& a : cell.annots()) {
    if (a != "S" && a != "Q") continue;
    const float s = a == "S" ? 1.15f * c : 1.34f * c;
    const TextBoxPtr box = music(a == "S" ? QStringLiteral("\U0001D10B") : QStringLiteral("\U0001D10C"), s);
    text(box, cursor, band.top - 0.04f * u_ + 0.27f * s - box->ascent);
    cursor += 0.06f * u_ + box->width;
  }
}

float ChartPainter::drawTimeSignature(int32_t i, float x, const BandRect& band, float cs) {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const int32_t col = i % g_.columns;
  for (const std::string& a : cell.annots()) {
    const std::optional<core::TimeSignature> sig = core::IReal::decodeTimeSig(a);
    if (!sig) continue;
    float f = 0.58f * u_ / 0.727f;
    TextBoxPtr top = measure(QString::number(sig->beats), ColorRole::INK, f);
    TextBoxPtr bottom = measure(QString::number(sig->unit), ColorRole::INK, f);
    // In the first column the signature stands in the grid's margin, clear of the
    // barline or brace at the cell's edge; one too wide for the margin is set smaller.
    const float marginEnd = x - 0.06f * u_ - 0.5f * thin_;
    const float room = marginEnd - g_.margin;
    const float wide = std::max(top->width, bottom->width);
    float scale = 1.0f;
    if (col == 0 && wide > room && room > 0) scale = room / wide;
    // Inside a row, a signature that would leave its chord too little room is set
    // smaller, so that the chord keeps clear of the next cell's.
    const bool crowded = col + 1 < g_.columns && i + 1 < g_.count && g_.cells[static_cast<std::size_t>(i) + 1].chord();
    if (col != 0 && cell.chord() && crowded && roomEnd(i) - (cs + wide + 0.12f * u_) < 0.5f * u_) scale = 0.6f;
    if (scale != 1.0f) {
      f *= scale;
      top = measure(QString::number(sig->beats), ColorRole::INK, f);
      bottom = measure(QString::number(sig->unit), ColorRole::INK, f);
    }
    // Widths in whole pixels, as the layouts report them.
    const int32_t wTop = static_cast<int32_t>(std::ceil(top->width));
    const int32_t wBottom = static_cast<int32_t>(std::ceil(bottom->width));
    const int32_t w = std::max(wTop, wBottom);
    const float xs = col == 0 ? std::max(g_.margin, marginEnd - static_cast<float>(w)) : cs;
    text(top, xs + static_cast<float>((w - wTop) / 2), band.top + 0.04f * u_ + 0.727f * f - top->ascent);
    text(bottom, xs + static_cast<float>((w - wBottom) / 2), band.bottom - 0.05f * u_ - bottom->ascent);
    DrawOp rule{OpKind::TIME_RULE};
    rule.v[0] = xs;
    rule.v[1] = col == 0 ? std::max(marginEnd, xs + static_cast<float>(w)) : xs + static_cast<float>(w);
    rule.v[2] = band.top + (band.bottom - band.top) / 2;
    rule.v[3] = 0.05f * u_;
    push(ops_, std::move(rule));
    if (col != 0) cs = cs + static_cast<float>(w) + 0.12f * u_ * scale;
    break;
  }
  return cs;
}

void ChartPainter::drawFermata(float cs, float yb, float k) {
  const float c = 0.86f * u_;
  const float t = 1.28f * c * k;
  const TextBoxPtr box = music(QStringLiteral("\U0001D110"), t);
  const float half = std::trunc(std::ceil(box->width) / 2);
  text(box, cs + 0.3f * c * k - half, yb - 1.26f * c + 0.54f * t - box->ascent);
}

QRectF ChartPainter::fermataInk(float cs, float yb, float k) {
  const float c = 0.86f * u_;
  const float t = 1.28f * c * k;
  const TextBoxPtr box = music(QStringLiteral("\U0001D110"), t);
  const float half = std::trunc(std::ceil(box->width) / 2);
  return textBounds(*box, cs + 0.3f * c * k - half, yb - 1.26f * c + 0.54f * t);
}

void ChartPainter::drawEndMark(float x, float rowTop, bool fermata, bool brace, float cs, float yb, float k) {
  const TextBoxPtr box = measure(QStringLiteral("END"), ColorRole::MUTED, 0.3f * u_);
  float endX = x + 0.1f * u_;
  // Beside a fermata of the same cell the mark stands right of it, not across it.
  if (fermata) endX = std::max(endX, static_cast<float>(fermataInk(cs, yb, k).right()) + 0.06f * u_);
  // It ends short of the upper tip of the cell's closing repeat brace, which reaches up
  // beside it.
  const float top = rowTop + 0.28f * u_;
  // Nor does it stand on the cell's segno or coda.
  endX = clearOfCell(box, endX, top + box->ascent);
  if (brace) endX = std::min(endX, x + u_ - 0.3f * u_ - 0.5f * thick_ - 0.06f * u_ - static_cast<float>(box->ink.right()));
  text(box, endX, top, ColorRole::MUTED);
}

void ChartPainter::glyphAcrossBar(int32_t index, const QString& glyph, int32_t barCount) {
  const int32_t b = g_.cellBar[static_cast<std::size_t>(index)];
  float centre;
  if (b < 0) {
    centre = g_.cellLeft(index) + u_ / 2;
  } else {
    const std::vector<int32_t>& bar = g_.bars[static_cast<std::size_t>(b)];
    // The span stays on the glyph's own row.
    const int32_t rowFirst = index / g_.columns * g_.columns;
    const int32_t rowLast = rowFirst + g_.columns - 1;
    const int32_t first = std::max(bar.front(), rowFirst);
    int32_t last = std::min(bar.back(), rowLast);
    bool intoNext = false;
    if (barCount == 2 && static_cast<std::size_t>(b + 1) < g_.bars.size()) {
      const std::vector<int32_t>& next = g_.bars[static_cast<std::size_t>(b + 1)];
      if (next.front() / g_.columns == first / g_.columns) {
        last = std::min(next.back(), rowLast);
        intoNext = true;
      }
    }
    // Into the next bar the glyph stands on the barline between the two.
    centre = intoNext ? g_.cellLeft(std::min(bar.back(), rowLast)) + u_
                      : (g_.cellLeft(first) + g_.cellLeft(last) + u_) / 2;
  }
  const TextBoxPtr box = music(glyph, 1.47f * u_);
  const BandRect band = g_.cellBand(index);
  const float middle = band.top + (band.bottom - band.top) * 0.5f;
  const float width = std::trunc(std::ceil(box->width) / 2);
  const float height = std::trunc(std::ceil(box->height()) / 2);
  text(box, centre - width, middle - height);
}

}  // namespace pindrake::ui
