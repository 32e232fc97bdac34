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
  text(box, onChart(box, x - 0.08f * u_),
       band.bottom + 0.04f * u_ - 0.027f * u_ * static_cast<float>(std::clamp(steps, 0, kMaxRise)) +
           0.54f * u_ * 0.727f - box->ascent);
  if (role_ == OpRole::COMMENT) ops_.back().flag = true;
}

}  // namespace pindrake::ui
