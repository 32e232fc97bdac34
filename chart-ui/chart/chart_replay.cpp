// The recorded operations' bounds and their replay onto a painter, with the vector
// accidentals.
#include <QtGui/QPainter>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/internal/painter_helpers.h"

namespace pindrake::ui {
namespace {

// x is the glyph's left edge, y its lowest point, and h scales all distances. Both contours run
// the same way round, so it is the odd-even fill that leaves the hole open; a winding fill would
// close it.
QPainterPath flatBowl(float x, float y, float h) {
  QPainterPath p;
  p.setFillRule(Qt::OddEvenFill);
  p.moveTo(x + 0.1f * h, y - 0.36f * h);
  p.cubicTo(x + 0.18f * h, y - 0.43f * h, x + 0.31f * h, y - 0.45f * h, x + 0.37f * h, y - 0.40f * h);
  p.cubicTo(x + 0.43f * h, y - 0.35f * h, x + 0.42f * h, y - 0.25f * h, x + 0.35f * h, y - 0.18f * h);
  p.cubicTo(x + 0.27f * h, y - 0.1f * h, x + 0.18f * h, y - 0.04f * h, x + 0.1f * h, y);
  p.closeSubpath();
  p.moveTo(x + 0.1f * h, y - 0.29f * h);
  p.cubicTo(x + 0.15f * h, y - 0.33f * h, x + 0.23f * h, y - 0.34f * h, x + 0.25f * h, y - 0.29f * h);
  p.cubicTo(x + 0.27f * h, y - 0.24f * h, x + 0.21f * h, y - 0.16f * h, x + 0.1f * h, y - 0.09f * h);
  p.closeSubpath();
  return p;
}

// These two rectangles have to enclose what drawFlat and drawSharp paint, so shape and bounds must
// change together. y is the bottom edge: with h = 100 a flat covers 43 by 73 units upward from y,
// and a sharp 43 by 83.
QRectF flatBounds(float x, float y, float h) { return QRectF(x, y - 0.73f * h, 0.43f * h, 0.73f * h); }
QRectF sharpBounds(float x, float y, float h) { return QRectF(x, y - 0.83f * h, 0.43f * h, 0.83f * h); }

QRectF lineBounds(QPointF a, QPointF b, float width) {
  // Slashes run up to the right, which gives the raw rectangle a negative height; normalized()
  // turns it over before half the stroke width is added on all sides.
  return QRectF(a, b).normalized().adjusted(-width / 2, -width / 2, width / 2, width / 2);
}

}  // namespace

namespace internal {

// The meaning of v's slots depends on op.kind, and replayOne reads the same slots with the same
// factors, so both switches must change together. The partial replayOps skips operations by their
// stored bounds, so a rectangle that is too small makes ink vanish.
QRectF boundsOf(const DrawOp& op) {
  const float* v = op.v;
  switch (op.kind) {
    case OpKind::TEXT: {
      const QRectF r = textBounds(*op.text, v[0], v[1]);
      if (v[2] == 1.0f) return r;
      const double l = v[0] + (r.left() - v[0]) * v[2];
      return QRectF(l, r.top(), r.width() * v[2], r.height());
    }
    case OpKind::GLYPH_TEXT: return textBounds(*op.text, v[0], v[1]);
    case OpKind::LINE: return QRectF(v[0] - v[3] / 2, v[1], v[3], v[2] - v[1]);
    case OpKind::BRACE: {
      const float s = v[5];
      return op.path->boundingRect().adjusted(-s, -s, s, s);
    }
    case OpKind::SECTION_BOX: return QRectF(v[0], v[1], v[2], v[3]);
    case OpKind::TIME_RULE: return QRectF(v[0], v[2] - v[3] / 2, v[1] - v[0], v[3]);
    case OpKind::ENDING: {
      QRectF r(v[0], v[2] - v[1] / 2, v[4] - v[0], v[3] - v[2] + v[1] / 2);
      return r | textBounds(*op.text, v[5], v[6]);
    }
    case OpKind::CHORD: {
      QRectF r;
      // The children's bounds must be filled in first and stay unsqueezed; the chord's squeeze
      // v[0] is applied here about x = v[1]. With v[1] = 100 and v[0] = 0.5, ink from 110 to 180
      // becomes 105 to 140. A chord without ink keeps its null rectangle.
      for (const DrawOp& child : *op.children) r |= child.bounds;
      if (v[0] != 1.0f && !r.isNull()) {
        const double l = v[1] + (r.left() - v[1]) * v[0];
        const double rr = v[1] + (r.right() - v[1]) * v[0];
        r = QRectF(l, r.top(), rr - l, r.height());
      }
      return r;
    }
    case OpKind::GLYPH_FLAT: return flatBounds(v[0], v[1], 1.29f * v[2]);
    case OpKind::GLYPH_SHARP: return sharpBounds(v[0], v[1] + 0.26f * v[2], 1.27f * v[2]);
    case OpKind::ROOT_ACCIDENTAL:
      return op.flag ? flatBounds(v[0], v[1] - 0.56f * v[2], v[2])
                     : sharpBounds(v[0], v[1] - 0.44f * v[2], v[2]);
    case OpKind::MINUS_BAR: return QRectF(v[0], v[1] - v[2] / 2, 0.36f * v[3], v[2]);
    case OpKind::RING: return QRectF(v[0] - v[2] / 2, v[1] - v[2] / 2, v[2], v[2]);
    case OpKind::RING_SLASH:
      return lineBounds(QPointF(v[0] - v[2], v[1] + v[2]), QPointF(v[0] + v[2], v[1] - v[2]), 0.8f * v[3]);
    case OpKind::BASS_SLASH:
      return lineBounds(QPointF(v[0] + 0.23f * v[1], v[2] + 0.43f * v[1]),
                        QPointF(v[0] + 0.74f * v[1], v[2] + 0.05f * v[1]), v[3]);
  }
  return QRectF();
}

}  // namespace internal

namespace {

QColor roleColor(ColorRole role, const ChartColors& colors) {
  switch (role) {
    case ColorRole::PAPER: return toQColor(colors.paper);
    case ColorRole::MUTED: return toQColor(colors.muted);
    case ColorRole::INK: break;
  }
  return toQColor(colors.ink);
}

void strokeLine(QPainter& painter, const QColor& color, QPointF a, QPointF b, float width) {
  painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(a, b);
}

// Cases that change the transform or clip restore it, but pen and brush stay as the last drawing
// left them, so a case that needs either must set it first. A chord recurses into its children
// with the same palette.
void replayOne(QPainter& painter, const DrawOp& op, const ChartColors& colors) {
  const float* v = op.v;
  const QColor color = roleColor(op.color, colors);
  switch (op.kind) {
    case OpKind::TEXT:
      if (v[2] != 1.0f) {
        painter.save();
        painter.translate(v[0], 0);
        painter.scale(v[2], 1.0);
        op.text->draw(painter, 0, v[1], color);
        painter.restore();
        break;
      }
      op.text->draw(painter, v[0], v[1], color);
      break;
    case OpKind::GLYPH_TEXT: op.text->draw(painter, v[0], v[1], color); break;
    case OpKind::LINE: strokeLine(painter, color, QPointF(v[0], v[1]), QPointF(v[0], v[2]), v[3]); break;
    case OpKind::BRACE: {
      painter.save();
      // The spine is cut beside the dots.
      QPainterPath clip;
      clip.addRect(op.bounds.adjusted(-1, -1, 1, 1));
      QPainterPath notch;
      notch.addRect(QRectF(v[0], v[2] - v[3], v[1], 2 * v[3]));
      painter.setClipPath(clip.subtracted(notch));
      QPen pen(color, v[5], Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      pen.setMiterLimit(4);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(*op.path);
      // The clip has to go before the dots are drawn, or the notch could cut into them.
      painter.restore();
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawEllipse(QPointF(v[4], v[2] - v[7]), v[6], v[6]);
      painter.drawEllipse(QPointF(v[4], v[2] + v[7]), v[6], v[6]);
      break;
    }
    case OpKind::SECTION_BOX: {
      const QRectF box(v[0], v[1], v[2], v[3]);
      painter.fillRect(box, toQColor(colors.ink));
      const TextBox& t = *op.text;
      const float x = v[0] + (v[2] - t.width) / 2;
      // Centres the text's full height, then goes down by the ascent to the baseline: a box 20
      // high at y = 0 with text 14 high and ascent 11 gives 3 + 11 = 14.
      const float baseline = v[1] + (v[3] - t.height()) / 2 + t.ascent;
      t.draw(painter, x, baseline, toQColor(colors.paper));
      break;
    }
    case OpKind::TIME_RULE:
      painter.setPen(QPen(color, v[3], Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(QPointF(v[0], v[2]), QPointF(v[1], v[2]));
      break;
    case OpKind::ENDING: {
      const float x0 = v[0], s = v[1], y0 = v[2], y1 = v[3], x1 = v[4];
      // Shifting by half a stroke puts the upright's left edge on x0 and its top level with the
      // rule's upper edge, which closes the corner despite the flat caps. With x0 = 10, y0 = 50
      // and s = 2 it fills 10 to 12, starting at y = 49.
      strokeLine(painter, color, QPointF(x0 + s / 2, y0 - s / 2), QPointF(x0 + s / 2, y1), s);
      painter.setPen(QPen(color, s, Qt::SolidLine, Qt::FlatCap));
      painter.drawLine(QPointF(x0, y0), QPointF(x1, y0));
      op.text->draw(painter, v[5], v[6], color);
      break;
    }
    case OpKind::CHORD:
      if (v[0] == 1.0f) {
        for (const DrawOp& child : *op.children) replayOne(painter, child, colors);
      } else {
        painter.save();
        // Squeezes about x = v[1], the mapping boundsOf uses: x becomes v[1] + (x - v[1]) * v[0].
        // The y shifts cancel out.
        painter.translate(v[1], v[2]);
        painter.scale(v[0], 1.0);
        painter.translate(-v[1], -v[2]);
        for (const DrawOp& child : *op.children) replayOne(painter, child, colors);
        painter.restore();
      }
      break;
    case OpKind::GLYPH_FLAT: drawFlat(painter, color, v[0], v[1], 1.29f * v[2]); break;
    case OpKind::GLYPH_SHARP: drawSharp(painter, color, v[0], v[1] + 0.26f * v[2], 1.27f * v[2]); break;
    case OpKind::ROOT_ACCIDENTAL:
      if (op.flag) {
        drawFlat(painter, color, v[0], v[1] - 0.56f * v[2], v[2]);
      } else {
        drawSharp(painter, color, v[0], v[1] - 0.44f * v[2], v[2]);
      }
      break;
    case OpKind::MINUS_BAR:
      painter.fillRect(QRectF(v[0], v[1] - v[2] / 2, 0.36f * v[3], v[2]), color);
      break;
    case OpKind::RING: {
      painter.setPen(QPen(color, v[3]));
      painter.setBrush(Qt::NoBrush);
      // Pulls the stroke's centre line inward so that the outer diameter is v[2]: with v[2] = 10
      // and a pen of 2, r is 4 and the ink ends at 5.
      const float r = (v[2] - v[3]) / 2;
      painter.drawEllipse(QPointF(v[0], v[1]), r, r);
      break;
    }
    case OpKind::RING_SLASH:
      strokeLine(painter, color, QPointF(v[0] - v[2], v[1] + v[2]), QPointF(v[0] + v[2], v[1] - v[2]),
                 0.8f * v[3]);
      break;
    case OpKind::BASS_SLASH:
      strokeLine(painter, color, QPointF(v[0] + 0.23f * v[1], v[2] + 0.43f * v[1]),
                 QPointF(v[0] + 0.74f * v[1], v[2] + 0.05f * v[1]), v[3]);
      break;
  }
}

}  // namespace

void drawFlat(QPainter& painter, const QColor& color, float x, float y, float h) {
  // The stem is 0.11h wide and the bowl starts at 0.1h, so they overlap and no seam shows.
  painter.fillRect(QRectF(x, y - 0.73f * h, 0.11f * h, 0.73f * h), color);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(flatBowl(x, y, h));
}

void drawSharp(QPainter& painter, const QColor& color, float x, float y, float h) {
  const float t = y - 0.83f * h;
  painter.fillRect(QRectF(x + 0.095f * h, t + 0.05f * h, 0.07f * h, 0.78f * h), color);
  painter.fillRect(QRectF(x + 0.285f * h, t, 0.07f * h, 0.79f * h), color);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  for (float e : {0.25f, 0.56f}) {
    // The slanted bars are 0.12h thick and rise 0.11h to the right. For e = 0.25 and h = 100 the
    // left end spans 25 to 37 below t, the right end 14 to 26.
    const QPointF quad[4] = {QPointF(x, t + e * h), QPointF(x + 0.43f * h, t + (e - 0.11f) * h),
                             QPointF(x + 0.43f * h, t + (e + 0.01f) * h),
                             QPointF(x, t + (e + 0.12f) * h)};
    painter.drawConvexPolygon(quad, 4);
  }
}

void replayOps(QPainter& painter, const std::vector<DrawOp>& ops, const ChartColors& colors) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const DrawOp& op : ops) replayOne(painter, op, colors);
}

void replayOps(QPainter& painter, const std::vector<DrawOp>& ops, const ChartColors& colors, const QRectF& part) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A pixel of margin for antialiased edges.
  const QRectF reach = part.adjusted(0, -2, 0, 2);
  for (const DrawOp& op : ops) {
    // Tests the vertical reach alone, so an operation left or right of part is still painted, and
    // one that straddles its edge is not cut here. With part from 100 to 200, ink ending at 97 is
    // skipped and ink ending at 98 is painted.
    if (op.bounds.bottom() < reach.top() || op.bounds.top() > reach.bottom()) continue;
    replayOne(painter, op, colors);
  }
}

}  // namespace pindrake::ui
