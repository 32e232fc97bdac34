// The painter's frame: its primitives, a cell's parts in the order they are recorded,
// and the chart's layout. Each kind of mark is drawn in a file of its own:
// chart_barlines.cpp, chart_marks.cpp, chart_chords.cpp, chart_texts.cpp; the ops'
// bounds and replay in chart_replay.cpp, keeping things apart in chart_spacing.cpp.
#include "chart-ui/chart/chart_painter.h"

#include <algorithm>

#include "chart-ui/chart/internal/painter_helpers.h"

namespace pindrake::ui {

using core::GlyphRun;
using internal::boundsOf;
using internal::contains;
using internal::startsWith;

namespace {

bool isSlotToken(const std::string& t) { return t == "x" || t == "r" || t == "n" || t == "p"; }

QString runText(const std::vector<GlyphRun>& runs) {
  std::string text;
  for (const GlyphRun& r : runs) text += r.text;
  return QString::fromStdString(text);
}

}  // namespace

ChartLayout layoutChart(const std::vector<core::IRealCell>& cells, float width, int32_t columns, float topInset,
                        std::optional<float> fitHeight, ChartTextMeasurer& measurer,
                        core::Transposition transposition, const ChartColors& colors) {
  ChartLayout layout;
  layout.geometry = std::make_unique<ChartGeometry>(cells, width, columns, topInset, fitHeight);
  layout.ops = ChartPainter(*layout.geometry, measurer, transposition, colors).build();
  std::vector<float> gaps = rowClearances(*layout.geometry, layout.ops);
  if (std::all_of(gaps.begin(), gaps.end(), [](float gap) { return gap <= 0; })) return layout;
  // The rows keep their drawing; only their distances change, so one more pass is enough.
  layout.geometry = std::make_unique<ChartGeometry>(cells, width, columns, topInset, fitHeight, std::move(gaps));
  layout.ops = ChartPainter(*layout.geometry, measurer, transposition, colors).build();
  return layout;
}

ChartPainter::ChartPainter(const ChartGeometry& geometry, ChartTextMeasurer& measurer,
                           core::Transposition transposition, ChartColors colors)
    : g_(geometry),
      measurer_(measurer),
      transposition_(transposition),
      colors_(colors),
      capEm_(measurer.fonts().chordCapEm),
      u_(geometry.cellW),
      thin_(std::max(0.035f * geometry.cellW, 1.0f)),
      thick_(0.1f * geometry.cellW) {
  ops_.reserve(10);
}

void ChartPainter::push(std::vector<DrawOp>& list, DrawOp op) {
  op.cell = cell_;
  op.role = role_;
  op.bounds = boundsOf(op);
  list.push_back(std::move(op));
}

TextBoxPtr ChartPainter::measure(const QString& t, ColorRole, float size) {
  return measurer_.layout(ChartFont::TEXT_SEMIBOLD, t, size);
}

TextBoxPtr ChartPainter::music(const QString& t, float size) {
  return measurer_.layout(ChartFont::MUSIC, t, size);
}

TextBoxPtr ChartPainter::chordText(const std::vector<GlyphRun>& runs, float size) {
  return measurer_.layout(ChartFont::CHORD, runText(runs), size);
}

float ChartPainter::onChart(const TextBoxPtr& box, float left) const {
  // A text that would run past the rows' right end (the last barline) is moved left to
  // end there, clear of whatever borders the chart.
  const float overflow = left + static_cast<float>(box->ink.right()) - g_.gridRight();
  return overflow > 0 ? std::max(g_.margin, left - overflow) : left;
}

void ChartPainter::text(const TextBoxPtr& box, float x, float top, ColorRole color, float squeeze) {
  DrawOp op{OpKind::TEXT};
  op.color = color;
  op.v[0] = x;
  op.v[1] = top + box->ascent;
  op.v[2] = squeeze;
  op.text = box;
  push(ops_, std::move(op));
}

void ChartPainter::drawCell(int32_t i) {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const int32_t col = i % g_.columns;
  const int32_t row = i / g_.columns;
  const float x = g_.left + static_cast<float>(col) * u_;
  const float rowTop = g_.rowTops[static_cast<std::size_t>(row)];
  const BandRect band = g_.cellBand(i);
  cell_ = i;
  role_ = OpRole::BARLINE;
  const float offset = drawBarlines(cell.bars(), x, band);

  float cursor = col == 0 ? x - 0.37f * u_ : x - 0.12f * u_;
  role_ = OpRole::SECTION;
  cursor = drawSection(cell, band, cursor);

  role_ = OpRole::MARK;
  drawMarks(cell, band, cursor);

  const float yb = band.bottom - 0.28f * u_;
  const float k = cell.small() ? kSmallSize : 1.0f;
  const bool fermata = std::find(cell.annots().begin(), cell.annots().end(), "f") != cell.annots().end();

  role_ = OpRole::TIME_SIGNATURE;
  const float cs = drawTimeSignature(i, x, band, x + offset);

  role_ = OpRole::FERMATA;
  if (fermata) drawFermata(cs, yb, k);

  role_ = OpRole::END_MARK;
  if (std::find(cell.annots().begin(), cell.annots().end(), "U") != cell.annots().end()) {
    drawEndMark(x, rowTop, fermata, contains(cell.bars(), '}'), cs, yb, k);
  }

  role_ = OpRole::ALTERNATE;
  drawAlternate(cell, cs, band);

  std::optional<ChordBox> chordBox;
  if (cell.chord()) chordBox = drawSlot(i, cs, yb, k);

  drawComments(i, band, x, chordBox);
}

float ChartPainter::roomEnd(int32_t i, bool crowded) const {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const int32_t row = i / g_.columns;
  const int32_t rowEnd = row * g_.columns + g_.columns;
  const int32_t limit = std::min(rowEnd, g_.count);
  for (int32_t j = i + 1; j < limit; ++j) {
    const core::IRealCell& n = g_.cells[static_cast<std::size_t>(j)];
    const float xj = g_.cellLeft(j);
    const std::string token = n.chord().value_or("");
    const bool blankBass = n.chord() && startsWith(token, "W/");
    const bool occupied = n.parsed() || (n.chord() && isSlotToken(token)) || blankBass;
    if (blankBass && n.bars().empty()) return g_.cellLeft(j) + 0.1f * u_;
    if (occupied || contains(n.bars(), '[') || contains(n.bars(), '{') || contains(n.bars(), '(')) {
      return xj - 0.12f * u_;
    }
    if (contains(n.bars(), '}') || contains(n.bars(), 'Z')) return xj + 0.6f * u_;
    if (contains(n.bars(), ']') || contains(n.bars(), ')')) return xj + 0.75f * u_;
  }
  const float last = g_.cellLeft(limit - 1);
  // Crowded, it stops short of the brace's lower tip or the final barline's thin line.
  if (crowded && contains(cell.bars(), '}')) return last + 0.6f * u_;
  if (crowded && contains(cell.bars(), 'Z')) return last + 0.72f * u_;
  const bool closes = contains(cell.bars(), '}') || contains(cell.bars(), 'Z');
  return last + (closes ? 0.4f : 0.8f) * u_;
}

ChartPainter::Fit ChartPainter::fitInRoom(float width, float room, float least) {
  Fit fit;
  if (!(room > 0) || width <= room) return fit;
  fit.squeeze = std::max(room / width, kMinSqueeze);
  // What the narrowest squeeze cannot fit is drawn smaller as well.
  if (kMinSqueeze * width > room) fit.size = std::max(room / (kMinSqueeze * width), least);
  return fit;
}

ChartPainter::Fit ChartPainter::fitInCell(int32_t i, float width, float cs, float k) const {
  const float least = std::min(1.0f, kSmallSize / k);
  const float room = roomEnd(i) - cs;
  // One that would have to be smaller still takes what room its row has left.
  if (room > 0 && room < kMinSqueeze * least * width) return fitInRoom(width, roomEnd(i, true) - cs, least);
  return fitInRoom(width, room, least);
}

std::vector<DrawOp> ChartPainter::build() {
  for (int32_t i = 0; i < g_.count; ++i) drawCell(i);
  keepApart();
  drawVoltas();
  cell_ = -1;
  return std::move(ops_);
}

}  // namespace pindrake::ui
