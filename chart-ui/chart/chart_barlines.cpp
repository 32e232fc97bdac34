// Barlines, repeat braces and ending brackets.
#include <algorithm>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/internal/painter_helpers.h"
#include "core/chart/regex.h"

namespace pindrake::ui {

using core::GlyphRun;
using internal::contains;

namespace {

// Appends draw operations for the lines around bars to ops_, with sizes scaled from u_.
// drawBarlines turns the characters of a bar string into lines and braces and returns how far the
// left barline pushes the content in. drawVoltas works on the whole chart instead: it collects
// each bar's endings, then reads ops_ back to cut a bracket short of ink in its way. Alternates
// and marks must therefore be in ops_ before it runs, or the bracket is laid out as if they were
// absent.
const core::Regex& voltaRegex() {
  static const core::Regex re(R"(^N\d)");
  return re;
}

// What stands in the strip above the chords, where ending brackets run.
bool inTheStrip(OpRole role) {
  return role == OpRole::ALTERNATE || role == OpRole::MARK || role == OpRole::FERMATA ||
         role == OpRole::SECTION || role == OpRole::END_MARK;
}

}  // namespace

void ChartPainter::line(float x, float y1, float y2, float width) {
  DrawOp op{OpKind::LINE};
  op.v[0] = x;
  op.v[1] = y1;
  op.v[2] = y2;
  op.v[3] = width;
  push(ops_, std::move(op));
}

void ChartPainter::repeatBrace(bool open, float x, float top, float bottom) {
  // The sign mirrors the shape: an opening brace grows right from x, a closing one left.
  const float d = open ? 1.0f : -1.0f;
  const float tx = x + 0.3f * u_ * d;
  const float sx = x + 0.5f * thick_ * d;
  auto path = std::make_shared<QPainterPath>();
  path->moveTo(tx, top - 0.1f * u_);
  path->lineTo(sx, top + 0.06f * u_);
  path->lineTo(sx, bottom - 0.06f * u_);
  path->lineTo(tx, bottom + 0.1f * u_);
  DrawOp op{OpKind::BRACE};
  op.flag = open;
  // Adding v[1] gives x + thick_ when open and x - 0.6 * thick_ when closed, so the two spans
  // mirror each other about x.
  op.v[0] = open ? x + thick_ - 0.4f * thick_ : x - thick_;
  op.v[1] = 0.4f * thick_;
  op.v[2] = (top + bottom) / 2;
  op.v[3] = 0.16f * u_;
  op.v[4] = x + 0.145f * u_ * d;
  op.v[5] = thick_;
  op.v[6] = 0.055f * u_;
  op.v[7] = 0.1f * u_;
  op.path = std::move(path);
  push(ops_, std::move(op));
}

// Left and right signs are tested apart, so "{}" draws both braces; within each side the first
// match wins. Only the left sign changes the returned offset.
float ChartPainter::drawBarlines(std::string_view bars, float x, const BandRect& band) {
  float offset = 0.08f * u_;
  if (contains(bars, '{')) {
    repeatBrace(true, x, band.top, band.bottom);
    offset = 0.26f * u_;
  } else if (contains(bars, '[')) {
    line(x, band.top, band.bottom, thin_);
    line(x + 0.14f * u_, band.top, band.bottom, thin_);
    offset = 0.26f * u_;
  } else if (contains(bars, '(')) {
    line(x, band.top, band.bottom, thin_);
    offset = 0.14f * u_;
  }

  const float r = x + u_;
  if (contains(bars, '}')) {
    repeatBrace(false, r, band.top, band.bottom);
  } else if (contains(bars, 'Z')) {
    line(r - 0.2f * u_, band.top, band.bottom, thin_);
    line(r - 0.5f * thick_, band.top, band.bottom, thick_);
  } else if (contains(bars, ']')) {
    line(r - 0.14f * u_, band.top, band.bottom, thin_);
    line(r, band.top, band.bottom, thin_);
  } else if (contains(bars, ')')) {
    line(r, band.top, band.bottom, thin_);
  }
  return offset;
}

void ChartPainter::drawVoltas() {
  for (const std::vector<int32_t>& bar : g_.bars) {
    // Every ending the bar names, in order ("1., 2." for a bar of two endings).
    std::string label;
    std::vector<std::string> seen;
    int32_t at = -1;
    for (int32_t i : bar) {
      for (const std::string& a : g_.cells[static_cast<std::size_t>(i)].annots()) {
        // An ending repeated in several cells of the bar is listed once.
        if (!voltaRegex().found(a) || std::find(seen.begin(), seen.end(), a) != seen.end()) continue;
        seen.push_back(a);
        // Dropping the N turns "N1" and "N2" into "1., 2.".
        label += (label.empty() ? "" : ", ") + a.substr(1) + ".";
        if (at < 0) at = i;
      }
    }
    if (at < 0) continue;
    const int32_t o = bar.front();
    if (o >= g_.count) continue;
    int32_t last = o;
    for (int32_t i : bar) {
      // The bracket stays on the row where the bar starts: with 16 columns, a bar of cells 14 to
      // 17 ends its bracket at cell 15.
      if (i / g_.columns == o / g_.columns && i < g_.count) last = i;
    }
    // This is the first cell that names an ending, which may come after o, where the bracket
    // starts.
    cell_ = at;
    role_ = OpRole::ENDING;
    const float x0 = g_.cellLeft(o) + 0.05f * u_;
    float x1 = std::min(g_.cellLeft(last) + 0.85f * u_, x0 + 2.6f * u_);
    const BandRect band = g_.cellBand(o);
    const float y0 = band.top - 0.51f * u_;
    const float y1 = band.top - 0.12f * u_;
    const float stroke = 0.055f * u_;
    const TextBoxPtr box = chordText({GlyphRun{label, false}}, 0.33f * u_ / capEm_);
    const float labelY = y0 + stroke / 2 + 0.05f * u_;
    // The bracket's line stops short of an alternate chord or a mark standing in its way,
    // past the label.
    const float labelEnd = x0 + 0.16f * u_ + box->width;
    const int32_t row = o / g_.columns;
    for (const DrawOp& other : ops_) {
      // The negative test must come first, since -1 / columns truncates to 0 and would pass for
      // the top row.
      if (other.cell < 0 || other.cell / g_.columns != row || !inTheStrip(other.role)) continue;
      for (const InkBox& ink : inkBoxes({other})) {
        const QRectF& r = ink.box;
        if (r.bottom() <= y0 - stroke / 2 || r.top() >= y0 + stroke / 2) continue;
        if (r.right() <= x0 || r.left() >= x1) continue;
        // Ink starting nearer the label is ignored, so a shortened line still ends more than 0.04
        // * u_ past it.
        if (r.left() > labelEnd + 0.1f * u_) x1 = std::min(x1, static_cast<float>(r.left()) - 0.06f * u_);
      }
    }
    DrawOp op{OpKind::ENDING};
    op.v[0] = x0;
    op.v[1] = stroke;
    op.v[2] = y0;
    op.v[3] = y1;
    op.v[4] = x1;
    op.v[5] = x0 + 0.16f * u_;
    op.v[6] = labelY + 0.33f * u_;
    op.text = box;
    push(ops_, std::move(op));
  }
}

}  // namespace pindrake::ui
