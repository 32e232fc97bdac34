// Chords: their display form and drawing, alternates above the band, and what else
// stands in a chord's place (bar-repeat signs, N.C., the slash, a bass alone).
#include <QtCore/QString>

#include <algorithm>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/internal/painter_helpers.h"
#include "core/chart/regex.h"

namespace pindrake::ui {

using core::GlyphRun;
using internal::kFlatText;
using internal::kSharpText;
using internal::startsWith;

namespace {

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

void ChartPainter::drawAlternate(const core::IRealCell& cell, float cs, const BandRect& band) {
  const float c = 0.86f * u_;
  const float altY = band.top - 0.04f * u_;
  if (cell.alternate()) {
    drawChord(transposition_.chord(*cell.alternate()), cs, altY, 0.57f * c);
  } else if (cell.chord()) {
    // An alternate that only sets a bass ("(W/A)") shows that bass.
    const std::string_view alt = alternateText(*cell.chord());
    if (startsWith(std::string(alt), "W/")) {
      const std::string name = blankBass(std::string(alt));
      drawChord(core::Chord{name, name, std::nullopt}, cs, altY, 0.57f * c, 1.0f, true);
    }
  }
}

std::optional<ChordBox> ChartPainter::drawSlot(int32_t i, float cs, float yb, float k) {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const float c = 0.86f * u_;
  std::optional<ChordBox> chordBox;
  const std::string& token = *cell.chord();
  role_ = OpRole::SLOT;
  if (token == "x") {
    glyphAcrossBar(i, QStringLiteral("\U0001D10E"), 1);
  } else if (token == "r") {
    glyphAcrossBar(i, QStringLiteral("\U0001D10F"), 2);
  } else if (token == "n") {
    // N.C. keeps to its room like a chord, squeezed when it must be.
    const TextBoxPtr box = chordText({GlyphRun{"N.C.", false}}, 0.66f * c * k / capEm_);
    const Fit fit = fitInCell(i, box->width, cs, k);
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
    const Fit fit = fitInCell(i, natural.width, cs, k);
    drawChord(bassChord, cs, yb, c * k * fit.size, fit.squeeze, true);
  } else if (cell.parsed()) {
    role_ = OpRole::CHORD;
    drawMainChord(i, cs, yb, k);
    chordBox = lastChord_;
  }
  return chordBox;
}

void ChartPainter::drawMainChord(int32_t i, float cs, float yb, float k) {
  const core::IRealCell& cell = g_.cells[static_cast<std::size_t>(i)];
  const core::Chord chord = transposition_.chord(*cell.parsed());
  core::ChordDisplay display = displayChord(chord);
  // A chord's own text (between stars) is shown as its quality.
  for (const std::string& custom : customTexts(*cell.chord())) display.quality.push_back(GlyphRun{custom, false});
  // A small chord is smaller both ways.
  const float d = 0.86f * u_ * k;
  const ChordBox natural = drawChord(display, cs, yb, d, 1.0f, false, true);
  const Fit fit = fitInCell(i, natural.width, cs, k);
  lastChord_ = drawChord(display, cs, yb, d * fit.size, fit.squeeze);
  lastChordRow_ = i / g_.columns;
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
