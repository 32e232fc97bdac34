#include "chart-ui/chart/chart_painter.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "core/chart/ireal.h"
#include "core/chart/regex.h"

namespace pindrake::ui {
namespace {

using core::GlyphRun;

const QString kFlat = QStringLiteral("♭");
const QString kSharp = QStringLiteral("♯");
const std::string kFlatText = "♭";
const std::string kSharpText = "♯";

const core::Regex& commentOffsetRegex() {
  static const core::Regex re(R"(^\*(\d+)\s*(.*)$)");
  return re;
}
const core::Regex& alterationRegex() {
  static const core::Regex re(R"(^[#b♯♭+]\d+$)");
  return re;
}
const core::Regex& voltaRegex() {
  static const core::Regex re(R"(^N\d)");
  return re;
}
// The bass of an invisible chord: only a note name after the slash.
const core::Regex& blankBassRegex() {
  static const core::Regex re(R"(^W/([A-G][#b]?))");
  return re;
}

// The text of a token's alternate: what stands in the final parentheses.
std::string_view alternateText(std::string_view token) {
  const std::size_t close = token.find_last_not_of(" \t");
  if (close == std::string_view::npos || token[close] != ')') return {};
  const std::size_t open = token.rfind('(', close);
  if (open == std::string_view::npos) return {};
  return token.substr(open + 1, close - open - 1);
}

// The chord's own texts, each between two stars before the bass and the alternate.
std::vector<std::string> customTexts(std::string_view token) {
  std::vector<std::string> texts;
  const std::size_t alt = token.find('(');
  const std::string_view main = token.substr(0, alt);
  std::size_t at = main.find('*');
  while (at != std::string_view::npos && at + 1 < main.size()) {
    // "**" is an empty text (old charts write "G**" for a plain G).
    const std::size_t end = main[at + 1] == '*' ? at + 1 : main.find('*', at + 2);
    if (end == std::string_view::npos) break;
    if (end > at + 1) texts.emplace_back(main.substr(at + 1, end - at - 1));
    at = main.find('*', end + 1);
  }
  return texts;
}

// What a chord or comment keeps clear of: everything but barlines (chords are squeezed up
// to them) and what the chart itself moves with an offset.
bool isObstacle(OpRole role) {
  return role != OpRole::BARLINE && role != OpRole::RAISED_COMMENT && role != OpRole::ALTERATION;
}

// What stands in the strip above the chords, where ending brackets run.
bool inTheStrip(OpRole role) {
  return role == OpRole::ALTERNATE || role == OpRole::MARK || role == OpRole::FERMATA ||
         role == OpRole::SECTION || role == OpRole::END_MARK;
}

bool isSlotToken(const std::string& t) { return t == "x" || t == "r" || t == "n" || t == "p"; }
bool startsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}
bool contains(const std::string& s, char c) { return s.find(c) != std::string::npos; }

QString runText(const std::vector<GlyphRun>& runs) {
  std::string text;
  for (const GlyphRun& r : runs) text += r.text;
  return QString::fromStdString(text);
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digit test on the code point that starts at `s[i]` (any Unicode digit).
bool digitAt(const std::string& s, std::size_t i) {
  if (i >= s.size()) return false;
  const QString rest = QString::fromUtf8(s.data() + i, static_cast<qsizetype>(std::min<std::size_t>(4, s.size() - i)));
  if (rest.isEmpty()) return false;
  const char32_t c = rest.at(0).isHighSurrogate() && rest.size() > 1
                         ? QChar::surrogateToUcs4(rest.at(0), rest.at(1))
                         : rest.at(0).unicode();
  return QChar::isDigit(c);
}

std::size_t utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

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

QRectF flatBounds(float x, float y, float h) { return QRectF(x, y - 0.73f * h, 0.43f * h, 0.73f * h); }
QRectF sharpBounds(float x, float y, float h) { return QRectF(x, y - 0.83f * h, 0.43f * h, 0.83f * h); }

QRectF lineBounds(QPointF a, QPointF b, float width) {
  return QRectF(a, b).normalized().adjusted(-width / 2, -width / 2, width / 2, width / 2);
}

QRectF textBounds(const TextBox& box, float x, float baseline) {
  return box.ink.translated(x, baseline);
}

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

core::ChordDisplay displayChord(const core::Chord& chord) {
  core::ChordDisplay display;
  display.root = core::accidentals(chord.root);
  std::string quality = startsWith(chord.symbol, chord.root) ? chord.symbol.substr(chord.root.size())
                                                            : chord.symbol;
  std::string buffer;
  for (std::size_t i = 0; i < quality.size();) {
    const char c = quality[i];
    if ((c == '#' || c == 'b') && digitAt(quality, i + 1)) {
      core::flushGlyphRun(buffer, display.quality);
      display.quality.push_back(GlyphRun{c == '#' ? kSharpText : kFlatText, true});
      ++i;
      continue;
    }
    if (c == 'o') {
      buffer += "°";
    } else if (c == 'h') {
      buffer += "ø";
    } else if (c == '^') {
      buffer += "∆";
    } else {
      const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(c)), quality.size() - i);
      buffer.append(quality, i, n);
      i += n;
      continue;
    }
    ++i;
  }
  core::flushGlyphRun(buffer, display.quality);
  if (chord.bass) {
    std::vector<GlyphRun> bass{GlyphRun{"/", false}};
    for (GlyphRun& r : core::accidentals(*chord.bass)) bass.push_back(std::move(r));
    display.bass = std::move(bass);
  }
  return display;
}

void drawFlat(QPainter& painter, const QColor& color, float x, float y, float h) {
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
    const QPointF quad[4] = {QPointF(x, t + e * h), QPointF(x + 0.43f * h, t + (e - 0.11f) * h),
                             QPointF(x + 0.43f * h, t + (e + 0.01f) * h),
                             QPointF(x, t + (e + 0.12f) * h)};
    painter.drawConvexPolygon(quad, 4);
  }
}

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
    if (ink.cell < 0 || ink.cell >= g.count || ink.role == OpRole::BARLINE ||
        ink.role == OpRole::RAISED_COMMENT || ink.role == OpRole::ALTERATION) {
      continue;
    }
    const std::size_t row = static_cast<std::size_t>(ink.cell / g.columns);
    const BandRect band = g.cellBand(ink.cell);
    if (ink.box.bottom() > band.bottom) hanging[row].push_back(ink.box);
    if (ink.box.top() < band.top) standing[row].push_back(ink.box);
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

void replayOps(QPainter& painter, const std::vector<DrawOp>& ops, const ChartColors& colors) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const DrawOp& op : ops) replayOne(painter, op, colors);
}

void replayOps(QPainter& painter, const std::vector<DrawOp>& ops, const ChartColors& colors, const QRectF& part) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A pixel of margin for antialiased edges.
  const QRectF reach = part.adjusted(0, -2, 0, 2);
  for (const DrawOp& op : ops) {
    if (op.bounds.bottom() < reach.top() || op.bounds.top() > reach.bottom()) continue;
    replayOne(painter, op, colors);
  }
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
  // A text that would run past the chart's right edge is moved left to end on it.
  const float overflow = left + static_cast<float>(box->ink.right()) - g_.width;
  return overflow > 0 ? std::max(0.0f, left - overflow) : left;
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

void ChartPainter::line(float x, float y1, float y2, float width) {
  DrawOp op{OpKind::LINE};
  op.v[0] = x;
  op.v[1] = y1;
  op.v[2] = y2;
  op.v[3] = width;
  push(ops_, std::move(op));
}

void ChartPainter::repeatBrace(bool open, float x, float top, float bottom) {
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

void ChartPainter::drawCell(int32_t i) {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const int32_t col = i % g_.columns;
  const int32_t row = i / g_.columns;
  const float x = g_.left + static_cast<float>(col) * u_;
  const float rowTop = g_.rowTops[static_cast<std::size_t>(row)];
  const BandRect band = g_.cellBand(i);
  const std::string& bars = cell.bars;
  cell_ = i;
  role_ = OpRole::BARLINE;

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

  float cursor = col == 0 ? x - 0.37f * u_ : x - 0.12f * u_;
  role_ = OpRole::SECTION;
  for (const std::string& a : cell.annots) {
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

  float cs = x + offset;
  const float c = 0.86f * u_;

  role_ = OpRole::MARK;
  for (const std::string& a : cell.annots) {
    if (a != "S" && a != "Q") continue;
    const float s = a == "S" ? 1.15f * c : 1.34f * c;
    const TextBoxPtr box = music(a == "S" ? QStringLiteral("\U0001D10B") : QStringLiteral("\U0001D10C"), s);
    text(box, cursor, band.top - 0.04f * u_ + 0.27f * s - box->ascent);
    cursor += 0.06f * u_ + box->width;
  }

  const float yb = band.bottom - 0.28f * u_;
  const float k = cell.small ? 0.62f : 1.0f;
  const bool fermata = std::find(cell.annots.begin(), cell.annots.end(), "f") != cell.annots.end();

  role_ = OpRole::TIME_SIGNATURE;
  for (const std::string& a : cell.annots) {
    const std::optional<core::TimeSignature> sig = core::IReal::decodeTimeSig(a);
    if (!sig) continue;
    float f = 0.58f * u_ / 0.727f;
    TextBoxPtr top = measure(QString::number(sig->beats), ColorRole::INK, f);
    TextBoxPtr bottom = measure(QString::number(sig->unit), ColorRole::INK, f);
    // In the first column the signature stands in the margin, clear of the barline or
    // brace at the cell's edge; one too wide for the margin is set smaller.
    const float marginEnd = x - 0.06f * u_ - 0.5f * thin_;
    const float wide = std::max(top->width, bottom->width);
    float scale = 1.0f;
    if (col == 0 && wide > marginEnd && marginEnd > 0) scale = marginEnd / wide;
    // Inside a row, a signature that would leave its chord too little room is set
    // smaller, so that the chord keeps clear of the next cell's.
    const bool crowded = col + 1 < g_.columns && i + 1 < g_.count && g_.cells[static_cast<std::size_t>(i) + 1].chord;
    if (col != 0 && cell.chord && crowded && roomEnd(i) - (cs + wide + 0.12f * u_) < 0.5f * u_) scale = 0.6f;
    if (scale != 1.0f) {
      f *= scale;
      top = measure(QString::number(sig->beats), ColorRole::INK, f);
      bottom = measure(QString::number(sig->unit), ColorRole::INK, f);
    }
    // Widths in whole pixels, as the layouts report them.
    const int32_t wTop = static_cast<int32_t>(std::ceil(top->width));
    const int32_t wBottom = static_cast<int32_t>(std::ceil(bottom->width));
    const int32_t w = std::max(wTop, wBottom);
    const float xs = col == 0 ? std::max(0.0f, marginEnd - static_cast<float>(w)) : cs;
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

  role_ = OpRole::FERMATA;
  if (fermata) {
    const float t = 1.28f * c * k;
    const TextBoxPtr box = music(QStringLiteral("\U0001D110"), t);
    const float half = std::trunc(std::ceil(box->width) / 2);
    text(box, cs + 0.3f * c * k - half, yb - 1.26f * c + 0.54f * t - box->ascent);
  }

  role_ = OpRole::END_MARK;
  if (std::find(cell.annots.begin(), cell.annots.end(), "U") != cell.annots.end()) {
    const TextBoxPtr box = measure(QStringLiteral("END"), ColorRole::MUTED, 0.3f * u_);
    float endX = x + 0.1f * u_;
    // Beside a fermata of the same cell the mark stands right of it, not across it.
    if (fermata) endX = std::max(endX, static_cast<float>(fermataInk(cs, yb, k).right()) + 0.06f * u_);
    text(box, endX, rowTop + 0.28f * u_, ColorRole::MUTED);
  }

  role_ = OpRole::ALTERNATE;
  const float altY = band.top - 0.04f * u_;
  if (cell.alternate) {
    drawChord(transposition_.chord(*cell.alternate), cs, altY, 0.57f * c);
  } else if (cell.chord) {
    // An alternate that only sets a bass ("(W/A)") shows that bass.
    const std::string_view alt = alternateText(*cell.chord);
    if (startsWith(std::string(alt), "W/")) {
      const std::string name = blankBass(std::string(alt));
      drawChord(core::Chord{name, name, std::nullopt}, cs, altY, 0.57f * c, 1.0f, true);
    }
  }

  std::optional<ChordBox> chordBox;
  if (cell.chord) {
    const std::string& token = *cell.chord;
    role_ = OpRole::SLOT;
    if (token == "x") {
      glyphAcrossBar(i, QStringLiteral("\U0001D10E"), 1);
    } else if (token == "r") {
      glyphAcrossBar(i, QStringLiteral("\U0001D10F"), 2);
    } else if (token == "n") {
      // N.C. keeps to its room like a chord, squeezed when it must be.
      const TextBoxPtr box = chordText({GlyphRun{"N.C.", false}}, 0.66f * c * k / capEm_);
      const Fit fit = fitInRoom(box->width, roomEnd(i) - cs);
      const TextBoxPtr sized =
          fit.size == 1.0f ? box : chordText({GlyphRun{"N.C.", false}}, 0.66f * c * k * fit.size / capEm_);
      text(sized, cs, yb - 0.16f * c * k - sized->ascent, ColorRole::INK, fit.squeeze);
      ops_.back().flag = true;
    } else if (startsWith(token, "p")) {
      // Every "p" form, with or without a bass or an alternate, shows its slash.
      const TextBoxPtr box = chordText({GlyphRun{"/", false}}, c * k / capEm_);
      text(box, cs, yb - box->ascent);
    } else if (startsWith(token, "W/")) {
      role_ = OpRole::BASS;
      const core::Chord bassChord{blankBass(token), blankBass(token), std::nullopt};
      const ChordBox natural = drawChord(bassChord, cs, yb, c * k, 1.0f, true, true);
      const Fit fit = fitInRoom(natural.width, roomEnd(i) - cs);
      drawChord(bassChord, cs, yb, c * k * fit.size, fit.squeeze, true);
    } else if (cell.parsed) {
      role_ = OpRole::CHORD;
      drawMainChord(i, cs, yb, k);
      chordBox = lastChord_;
    }
  }

  for (const std::string& raw : cell.comments) {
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

std::string ChartPainter::blankBass(const std::string& token) const {
  // Only a note name after the slash is a bass; it is respelled only when the chart is
  // moved.
  std::string name;
  if (auto m = blankBassRegex().search(token)) {
    name = std::string(m->group(1));
    if (transposition_.semitones != 0) {
      if (auto p = core::pitchClass(name)) {
        name = std::string(core::noteName(*p + transposition_.semitones, transposition_.flats));
      }
    }
  }
  return name;
}

QRectF ChartPainter::fermataInk(float cs, float yb, float k) {
  const float c = 0.86f * u_;
  const float t = 1.28f * c * k;
  const TextBoxPtr box = music(QStringLiteral("\U0001D110"), t);
  const float half = std::trunc(std::ceil(box->width) / 2);
  return textBounds(*box, cs + 0.3f * c * k - half, yb - 1.26f * c + 0.54f * t);
}

float ChartPainter::roomEnd(int32_t i) const {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const int32_t row = i / g_.columns;
  const int32_t rowEnd = row * g_.columns + g_.columns;
  const int32_t limit = std::min(rowEnd, g_.count);
  for (int32_t j = i + 1; j < limit; ++j) {
    const core::IRealCell& n = g_.cells[static_cast<std::size_t>(j)];
    const float xj = g_.cellLeft(j);
    const std::string token = n.chord.value_or("");
    const bool blankBass = n.chord && startsWith(token, "W/");
    const bool occupied = n.parsed || (n.chord && isSlotToken(token)) || blankBass;
    if (blankBass && n.bars.empty()) return g_.cellLeft(j) + 0.1f * u_;
    if (occupied || contains(n.bars, '[') || contains(n.bars, '{') || contains(n.bars, '(')) {
      return xj - 0.12f * u_;
    }
    if (contains(n.bars, '}') || contains(n.bars, 'Z')) return xj + 0.6f * u_;
    if (contains(n.bars, ']') || contains(n.bars, ')')) return xj + 0.75f * u_;
  }
  const bool closes = contains(cell.bars, '}') || contains(cell.bars, 'Z');
  return g_.cellLeft(limit - 1) + (closes ? 0.4f : 0.8f) * u_;
}

ChartPainter::Fit ChartPainter::fitInRoom(float width, float room) {
  Fit fit;
  if (!(room > 0) || width <= room) return fit;
  fit.squeeze = std::max(room / width, kMinSqueeze);
  // What the narrowest squeeze cannot fit is drawn smaller as well.
  if (kMinSqueeze * width > room) fit.size = std::max(room / (kMinSqueeze * width), kMinSize);
  return fit;
}

void ChartPainter::drawMainChord(int32_t i, float cs, float yb, float k) {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const core::Chord chord = transposition_.chord(*cell.parsed);
  core::ChordDisplay display = displayChord(chord);
  // A chord's own text (between stars) is shown as its quality.
  for (const std::string& custom : customTexts(*cell.chord)) display.quality.push_back(GlyphRun{custom, false});
  // A small chord is smaller both ways.
  const float d = 0.86f * u_ * k;
  const ChordBox natural = drawChord(display, cs, yb, d, 1.0f, false, true);
  const Fit fit = fitInRoom(natural.width, roomEnd(i) - cs);
  lastChord_ = drawChord(display, cs, yb, d * fit.size, fit.squeeze);
  lastChordRow_ = i / g_.columns;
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

void ChartPainter::drawVoltas() {
  for (const std::vector<int32_t>& bar : g_.bars) {
    // Every ending the bar names, in order ("1., 2." for a bar of two endings).
    std::string label;
    std::vector<std::string> seen;
    int32_t at = -1;
    for (int32_t i : bar) {
      for (const std::string& a : g_.cells[static_cast<std::size_t>(i)].annots) {
        if (!voltaRegex().found(a) || std::find(seen.begin(), seen.end(), a) != seen.end()) continue;
        seen.push_back(a);
        label += (label.empty() ? "" : ", ") + a.substr(1) + ".";
        if (at < 0) at = i;
      }
    }
    if (at < 0) continue;
    const int32_t o = bar.front();
    if (o >= g_.count) continue;
    int32_t last = o;
    for (int32_t i : bar) {
      if (i / g_.columns == o / g_.columns && i < g_.count) last = i;
    }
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
      if (other.cell < 0 || other.cell / g_.columns != row || !inTheStrip(other.role)) continue;
      for (const InkBox& ink : inkBoxes({other})) {
        const QRectF& r = ink.box;
        if (r.bottom() <= y0 - stroke / 2 || r.top() >= y0 + stroke / 2) continue;
        if (r.right() <= x0 || r.left() >= x1) continue;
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

std::vector<DrawOp> ChartPainter::build() {
  for (int32_t i = 0; i < g_.count; ++i) drawCell(i);
  keepApart();
  drawVoltas();
  cell_ = -1;
  return std::move(ops_);
}

float ChartPainter::glyphLine(const std::vector<GlyphRun>& runs, std::vector<DrawOp>& target, float s,
                              float x, float y) {
  const float m = s * capEm_;
  float cursor = x;
  for (const GlyphRun& run : runs) {
    if (!run.music) {
      const TextBoxPtr box = chordText({run}, s);
      DrawOp op{OpKind::GLYPH_TEXT};
      op.v[0] = cursor;
      op.v[1] = y;
      op.text = box;
      push(target, std::move(op));
      cursor += box->width;
    } else if (run.text == kFlatText) {
      DrawOp op{OpKind::GLYPH_FLAT};
      op.v[0] = cursor + 0.08f * m;
      op.v[1] = y;
      op.v[2] = m;
      push(target, std::move(op));
      cursor += 0.08f * m + 1.29f * m * 0.45f;
    } else {
      DrawOp op{OpKind::GLYPH_SHARP};
      op.v[0] = cursor;
      op.v[1] = y;
      op.v[2] = m;
      push(target, std::move(op));
      cursor += 0.08f * m + 1.27f * m * 0.45f;
    }
  }
  return cursor - x;
}

float ChartPainter::bass(std::vector<DrawOp>& list, const std::vector<GlyphRun>& runs, float d, float x,
                         float y) {
  DrawOp slash{OpKind::BASS_SLASH};
  slash.v[0] = x;
  slash.v[1] = d;
  slash.v[2] = y;
  slash.v[3] = 0.07f * d;
  push(list, std::move(slash));
  const float advance = glyphLine(runs, list, 0.58f * d / capEm_, x + 0.65f * d, y + 0.74f * d);
  return x + 0.65f * d + advance;
}

ChordBox ChartPainter::drawChord(const core::Chord& chord, float x, float y, float d, float k,
                                 bool bassOnly, bool dryRun) {
  return drawChord(displayChord(chord), x, y, d, k, bassOnly, dryRun);
}

ChordBox ChartPainter::drawChord(const core::ChordDisplay& display, float x, float y, float d, float k,
                                 bool bassOnly, bool dryRun) {
  auto list = std::make_shared<std::vector<DrawOp>>();
  float f;
  float altX;
  if (bassOnly) {
    f = bass(*list, display.root, d, x, y);
    altX = x;
  } else {
    std::vector<GlyphRun> rootText;
    for (const GlyphRun& r : display.root) {
      if (!r.music) rootText.push_back(r);
    }
    const TextBoxPtr rootBox = chordText(rootText, d / capEm_);
    DrawOp root{OpKind::GLYPH_TEXT};
    root.v[0] = x;
    root.v[1] = y;
    root.text = rootBox;
    push(*list, std::move(root));
    const float rootEnd = x + 0.04f * d + rootBox->width;
    float accX = rootEnd;
    for (const GlyphRun& r : display.root) {
      if (!r.music) continue;
      DrawOp acc{OpKind::ROOT_ACCIDENTAL};
      acc.flag = r.text == kFlatText;
      acc.v[0] = accX;
      acc.v[1] = y;
      acc.v[2] = d;
      push(*list, std::move(acc));
      accX += 0.45f * d;
    }

    f = rootEnd;
    const float q = 0.52f * d;
    const float qy = y + 0.09f * d;
    std::vector<GlyphRun> quality = display.quality;
    if (!quality.empty() && !quality.front().music) {
      std::string& first = quality.front().text;
      auto drop = [&](std::size_t n) {
        first.erase(0, n);
        if (first.empty()) quality.erase(quality.begin());
      };
      if (startsWith(first, "-")) {
        DrawOp bar{OpKind::MINUS_BAR};
        bar.v[0] = f;
        bar.v[1] = qy - 0.5f * q;
        bar.v[2] = 0.09f * d;
        bar.v[3] = d;
        push(*list, std::move(bar));
        f = rootEnd + 0.05f * d + 0.36f * d;
        drop(1);
      } else if (startsWith(first, "°") || startsWith(first, "ø")) {
        const bool half = startsWith(first, "ø");
        const float p = (half ? 0.8f : 0.74f) * q;
        const float cx = f + p / 2;
        const float cy = qy - p / 2;
        DrawOp ring{OpKind::RING};
        ring.v[0] = cx;
        ring.v[1] = cy;
        ring.v[2] = p;
        ring.v[3] = 0.09f * d;
        push(*list, std::move(ring));
        if (half) {
          DrawOp slash{OpKind::RING_SLASH};
          slash.v[0] = cx;
          slash.v[1] = cy;
          slash.v[2] = 0.44f * p;
          slash.v[3] = 0.09f * d;
          push(*list, std::move(slash));
        }
        f = rootEnd + 0.05f * d + p;
        drop(std::string("°").size());
      }
    }

    std::vector<GlyphRun> main = quality;
    std::vector<GlyphRun> stack;
    const auto j = std::find_if(quality.begin(), quality.end(), [](const GlyphRun& r) { return r.music; });
    if (j != quality.end()) {
      const std::size_t start = static_cast<std::size_t>(j - quality.begin());
      const std::size_t rest = quality.size() - start;
      bool pairs = rest >= 4 && rest % 2 == 0;
      for (std::size_t p = start; pairs && p < quality.size(); p += 2) {
        pairs = quality[p].music && !quality[p + 1].music && allDigits(quality[p + 1].text);
      }
      if (pairs) {
        main.assign(quality.begin(), j);
        stack.assign(j, quality.end());
      }
    }
    if (!main.empty()) f += glyphLine(main, *list, q / capEm_, f, qy);
    if (!stack.empty()) {
      f += 0.08f * d;
      const std::size_t n = stack.size() / 2;
      const std::size_t upper = (n + 1) / 2;
      const std::vector<GlyphRun> top(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(2 * upper));
      const std::vector<GlyphRun> bottom(stack.begin() + static_cast<std::ptrdiff_t>(2 * upper), stack.end());
      const float size = 0.9f * q / capEm_;
      const float a = glyphLine(top, *list, size, f, qy - 0.25f * d);
      const float b = bottom.empty() ? 0.0f : glyphLine(bottom, *list, size, f, qy + 0.3f * d);
      f += std::max(a, b);
    }
    f = std::max(f, accX);
    if (display.bass) {
      const std::vector<GlyphRun> runs(display.bass->begin() + 1, display.bass->end());
      f = std::max(f, bass(*list, runs, d, x, y));
    }
    altX = accX > rootEnd ? accX + 0.3f * d : rootEnd + 0.1f * d;
  }
  if (!dryRun) {
    DrawOp op{OpKind::CHORD};
    op.v[0] = k;
    op.v[1] = x;
    op.v[2] = y;
    op.children = std::move(list);
    push(ops_, std::move(op));
  }
  return ChordBox{k * (f - x), x + k * (altX - x), y - 0.78f * d};
}

}  // namespace pindrake::ui
