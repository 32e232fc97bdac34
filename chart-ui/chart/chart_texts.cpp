// Comments below the band, raised by their offset, and extra alterations written as
// comments beside the chord they belong to.
#include <QtCore/QString>

#include <algorithm>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/internal/painter_helpers.h"
#include "core/chart/regex.h"

namespace pindrake::ui {

using core::GlyphRun;
using internal::kFlatText;
using internal::kSharpText;
using internal::textBounds;

namespace {

const core::Regex& commentOffsetRegex() {
  static const core::Regex re(R"(^\*(\d+)\s*(.*)$)");
  return re;
}
const core::Regex& alterationRegex() {
  static const core::Regex re(R"(^[#b♯♭+]\d+$)");
  return re;
}

}  // namespace

void ChartPainter::drawComments(int32_t i, const BandRect& band, float x, std::optional<ChordBox> chordBox) {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const int32_t row = i / g_.columns;
  const float c = 0.86f * u_;
  for (const std::string& raw : cell.comments()) {
    std::optional<core::Regex::Match> m = commentOffsetRegex().search(raw);
    std::string body = m ? std::string(m->group(2)) : raw;
    const QString trimmed = QString::fromStdString(body).trimmed();
    if (trimmed.isEmpty()) continue;
    if (!m) {
      role_ = OpRole::COMMENT;
      comment(band, trimmed, 0, x);
      continue;
    }
    std::optional<ChordBox> anchor = chordBox;
    if (!anchor && lastChordRow_ == row) anchor = lastChord_;
    const std::string text = trimmed.toStdString();
    if (anchor && alterationRegex().found(text)) {
      std::vector<GlyphRun> runs;
      for (char32_t ch : trimmed.toUcs4()) {
        if (ch == U'#' || ch == U'♯') {
          runs.push_back(GlyphRun{kSharpText, true});
        } else if (ch == U'b' || ch == U'♭') {
          runs.push_back(GlyphRun{kFlatText, true});
        } else {
          runs.push_back(GlyphRun{QString::fromUcs4(&ch, 1).toStdString(), false});
        }
      }
      role_ = OpRole::ALTERATION;
      glyphLine(runs, ops_, 0.52f * c * 0.9f / capEm_, anchor->altX, anchor->altY);
    } else {
      bool ok = false;
      const int32_t steps = QString::fromUtf8(m->group(1).data(), static_cast<qsizetype>(m->group(1).size())).toInt(&ok);
      role_ = OpRole::RAISED_COMMENT;
      comment(band, trimmed, ok ? steps : 0, x);
    }
  }
}

void ChartPainter::comment(const BandRect& band, const QString& t, int32_t steps, float x) {
  // A comment rises at most about one row pitch, so an offset typed with an extra digit
  // (such as "*624x") stays on the chart instead of vanishing above it.
  constexpr int32_t kMaxRise = 74;
  const float size = 0.54f * u_;
  const TextBoxPtr box = measurer_.layout(ChartFont::TEXT_REGULAR, t, size, 0.05f * size);
  float top = band.bottom + 0.04f * u_ - 0.027f * u_ * static_cast<float>(std::clamp(steps, 0, kMaxRise)) +
              0.54f * u_ * 0.727f - box->ascent;
  float left = x - 0.08f * u_;
  // Raised onto its cell's chord, it stands just above or below it instead (beside it,
  // it would stand on the next chord); a comment below the chords moves past a slash
  // bass. Either keeps clear of the cell's marks by moving past them.
  const bool raised = role_ == OpRole::RAISED_COMMENT;
  if (raised) top = clearOfChord(box, left, top);
  left = clearOfCell(box, left, top + box->ascent, raised ? isMark : isDrawn);
  // Past a time signature a raised comment can meet the chord after it.
  if (raised) top = clearOfChord(box, left, top);
  text(box, onChart(box, left), top);
  if (role_ == OpRole::COMMENT) ops_.back().flag = true;
}

std::vector<QRectF> ChartPainter::cellInk(bool (*keep)(OpRole)) const {
  // The cell's operations are the last ones recorded.
  std::vector<QRectF> ink;
  for (auto op = ops_.rbegin(); op != ops_.rend() && op->cell == cell_; ++op) {
    if (!keep(op->role)) continue;
    for (const InkBox& b : inkBoxes({*op})) ink.push_back(b.box);
  }
  return ink;
}

namespace {

constexpr double kEps = 0.5;

bool meet(const QRectF& a, const QRectF& b) {
  const QRectF both = a.intersected(b);
  return both.width() > kEps && both.height() > kEps;
}

}  // namespace

bool ChartPainter::isDrawn(OpRole role) { return role != OpRole::BARLINE; }
bool ChartPainter::isMark(OpRole role) { return isDrawn(role) && !isChord(role); }
bool ChartPainter::isChord(OpRole role) {
  return role == OpRole::CHORD || role == OpRole::BASS || role == OpRole::SLOT || role == OpRole::ALTERNATE;
}

float ChartPainter::clearOfCell(const TextBoxPtr& box, float left, float baseline, bool (*keep)(OpRole)) const {
  const std::vector<QRectF> ink = cellInk(keep);
  // Each move can meet one more thing, so as many moves as things at most.
  for (std::size_t moves = 0; moves <= ink.size(); ++moves) {
    const QRectF mine = textBounds(*box, left, baseline);
    double end = mine.left();
    for (const QRectF& r : ink) {
      if (meet(r, mine)) end = std::max(end, r.right());
    }
    if (end <= mine.left()) break;
    left += static_cast<float>(end - mine.left()) + 0.1f * u_;
  }
  return left;
}

float ChartPainter::clearOfChord(const TextBoxPtr& box, float left, float top) const {
  const QRectF mine = textBounds(*box, left, top + box->ascent);
  bool met = false;
  double above = mine.top();
  double below = mine.bottom();
  // Everything of the chord over the text's width, from its highest to its lowest part.
  for (const QRectF& r : cellInk(isChord)) {
    if (r.right() <= mine.left() + kEps || mine.right() <= r.left() + kEps) continue;
    met = met || meet(r, mine);
    above = std::min(above, r.top());
    below = std::max(below, r.bottom());
  }
  if (!met) return top;
  const float gap = 0.05f * u_;
  const float up = static_cast<float>(mine.bottom() - above) + gap;
  const float down = static_cast<float>(below - mine.top()) + gap;
  // Above the first row there is no chart to stand on.
  if (up <= down && mine.top() - up >= 0) return top - up;
  return top + down;
}

}  // namespace pindrake::ui
