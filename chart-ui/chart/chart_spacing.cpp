// Keeping a chart's drawings apart: the ink of each operation, the room rows need
// between them, and the squeeze of chords and texts that would run into a later cell.
#include <algorithm>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/internal/painter_helpers.h"

namespace pindrake::ui {

using internal::boundsOf;
using internal::textBounds;

namespace {

// What a chord or comment keeps clear of: everything but barlines (chords are squeezed up
// to them) and what the chart itself moves with an offset.
bool isObstacle(OpRole role) {
  return role != OpRole::BARLINE && role != OpRole::RAISED_COMMENT && role != OpRole::ALTERATION;
}

}  // namespace

std::vector<InkBox> inkBoxes(const std::vector<DrawOp>& ops) {
  std::vector<InkBox> out;
  out.reserve(ops.size() * 2);
  for (const DrawOp& op : ops) {
    if (op.kind == OpKind::ENDING) {
      // The bracket's two lines and its label.
      const float* v = op.v;
      out.push_back({QRectF(v[0], v[2] - v[1] / 2, v[1], v[3] - v[2] + v[1] / 2), op.cell, op.role, op.kind});
      out.push_back({QRectF(v[0], v[2] - v[1] / 2, v[4] - v[0], v[1]), op.cell, op.role, op.kind});
      out.push_back({textBounds(*op.text, v[5], v[6]), op.cell, op.role, op.kind});
      continue;
    }
    if (op.kind == OpKind::BRACE) {
      // The brace's strokes, its slanted tips in a few segments, and its two dots: its
      // bounds would cover the whole corner between its tips.
      const QPainterPath& path = *op.path;
      const float* v = op.v;
      for (int i = 1; i < path.elementCount(); ++i) {
        const QPointF a = path.elementAt(i - 1);
        const QPointF b = path.elementAt(i);
        const int segments = a.x() == b.x() ? 1 : 4;
        for (int p = 0; p < segments; ++p) {
          const QRectF segment = QRectF(a + (b - a) * p / segments, a + (b - a) * (p + 1) / segments).normalized();
          out.push_back({segment.adjusted(-v[5] / 2, -v[5] / 2, v[5] / 2, v[5] / 2), op.cell, op.role, op.kind});
        }
      }
      for (const float dy : {-v[7], v[7]}) {
        out.push_back({QRectF(v[4] - v[6], v[2] + dy - v[6], 2 * v[6], 2 * v[6]), op.cell, op.role, op.kind});
      }
      continue;
    }
    if (op.kind != OpKind::CHORD) {
      if (!op.bounds.isEmpty()) {
        out.push_back({op.bounds, op.cell, op.role, op.kind, op.kind == OpKind::TEXT ? op.v[2] : 1.0f});
      }
      continue;
    }
    const float k = op.v[0];
    const float ox = op.v[1];
    for (const DrawOp& child : *op.children) {
      if (child.bounds.isEmpty()) continue;
      const QRectF& b = child.bounds;
      const double l = ox + (b.left() - ox) * k;
      const double r = ox + (b.right() - ox) * k;
      out.push_back({QRectF(l, b.top(), r - l, b.height()), op.cell, op.role, child.kind, k});
    }
  }
  return out;
}

std::vector<float> rowClearances(const ChartGeometry& g, const std::vector<DrawOp>& ops) {
  const std::size_t rows = g.rowTops.size();
  std::vector<float> gaps(rows, 0.0f);
  if (rows < 2) return gaps;
  std::vector<std::vector<QRectF>> hanging(rows);
  std::vector<std::vector<QRectF>> standing(rows);
  for (const InkBox& ink : inkBoxes(ops)) {
    if (ink.cell < 0 || ink.cell >= g.count || ink.role == OpRole::BARLINE || ink.role == OpRole::ALTERATION) {
      continue;
    }
    const std::size_t row = static_cast<std::size_t>(ink.cell / g.columns);
    const BandRect band = g.cellBand(ink.cell);
    if (ink.box.bottom() > band.bottom) hanging[row].push_back(ink.box);
    // A comment raised above its row stands where its offset puts it.
    if (ink.box.top() < band.top && ink.role != OpRole::RAISED_COMMENT) standing[row].push_back(ink.box);
  }
  const float clear = 0.05f * g.cellW;
  for (std::size_t r = 1; r < rows; ++r) {
    for (const QRectF& h : hanging[r - 1]) {
      for (const QRectF& s : standing[r]) {
        if (h.right() <= s.left() || s.right() <= h.left()) continue;
        gaps[r] = std::max(gaps[r], static_cast<float>(h.bottom() + clear - s.top()));
      }
    }
  }
  return gaps;
}

void ChartPainter::keepApart() {
  // Ink of each row, sorted by its left edge.
  const std::size_t rows = g_.rowTops.size();
  struct Ink {
    QRectF box;
    int32_t cell;
  };
  std::vector<std::vector<Ink>> byRow(rows);
  for (const InkBox& ink : inkBoxes(ops_)) {
    if (ink.cell < 0 || ink.cell >= g_.count || !isObstacle(ink.role)) continue;
    byRow[static_cast<std::size_t>(ink.cell / g_.columns)].push_back({ink.box, ink.cell});
  }
  for (std::vector<Ink>& row : byRow) {
    std::sort(row.begin(), row.end(), [](const Ink& a, const Ink& b) { return a.box.left() < b.box.left(); });
  }
  const float gap = 0.04f * u_;
  constexpr double kEps = 0.5;
  for (DrawOp& op : ops_) {
    const bool chord = op.kind == OpKind::CHORD;
    if (op.cell < 0 || op.cell >= g_.count || !(chord || (op.kind == OpKind::TEXT && op.flag))) continue;
    float& squeeze = chord ? op.v[0] : op.v[2];
    const float ox = chord ? op.v[1] : op.v[0];
    // The op's parts, unsqueezed.
    std::vector<QRectF> parts;
    if (chord) {
      for (const DrawOp& child : *op.children) {
        if (!child.bounds.isEmpty()) parts.push_back(child.bounds);
      }
    } else {
      parts.push_back(textBounds(*op.text, op.v[0], op.v[1]));
    }
    float fit = squeeze;
    const std::vector<Ink>& row = byRow[static_cast<std::size_t>(op.cell / g_.columns)];
    for (const QRectF& p : parts) {
      if (p.right() <= ox) continue;
      const auto from = std::upper_bound(row.begin(), row.end(), ox + kEps,
                                         [](double x, const Ink& ink) { return x < ink.box.left(); });
      for (auto it = from; it != row.end() && it->box.left() < p.right() + gap; ++it) {
        if (it->cell == op.cell) continue;
        if (p.bottom() <= it->box.top() + kEps || it->box.bottom() <= p.top() + kEps) continue;
        if (ox + (p.right() - ox) * fit <= it->box.left() - gap) continue;
        fit = std::min(fit, static_cast<float>((it->box.left() - gap - ox) / (p.right() - ox)));
      }
    }
    fit = std::max(fit, std::min(kMinSqueeze, squeeze));
    if (fit >= squeeze) continue;
    squeeze = fit;
    op.bounds = boundsOf(op);
  }
}

}  // namespace pindrake::ui
