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

// A chord's proportions, as parts of its cap height unless said otherwise.
constexpr float kRootGap = 0.04f;                // between the root's letters and what follows
constexpr float kRootAccidentalAdvance = 0.45f;  // one accidental beside the root
constexpr float kQualitySize = 0.52f;            // the quality's size
constexpr float kQualityDrop = 0.09f;            // its baseline below the root's
constexpr float kMarkStroke = 0.09f;             // the minus bar's height, the ring's stroke
constexpr float kMarkGap = 0.05f;                // after the minus bar or the ring
constexpr float kMinusWidth = 0.36f;
constexpr float kDiminishedRing = 0.74f;         // ring diameters, as parts of the quality's size
constexpr float kHalfDiminishedRing = 0.8f;
constexpr float kRingSlashReach = 0.44f;         // the slash's half extent, as a part of the ring
constexpr float kStackGap = 0.08f;               // before the stacked extensions
constexpr float kStackSize = 0.9f;               // their size, as a part of the quality's
constexpr float kStackRise = 0.25f;              // the upper line above the quality's baseline
constexpr float kStackDrop = 0.3f;               // the lower line below it
constexpr float kBassSlashStroke = 0.07f;
constexpr float kBassIndent = 0.65f;             // the bass note from the chord's start
constexpr float kBassSize = 0.58f;
constexpr float kBassDrop = 0.74f;               // its baseline below the chord's
constexpr float kAltAfterAccidentals = 0.3f;     // an extra alteration after a root's accidental
constexpr float kAltAfterLetters = 0.1f;         // or after its letters
constexpr float kAltRise = 0.78f;                // its baseline above the chord's

// A quality as written on its line and the extensions stacked beside it.
struct QualityLines {
  std::vector<GlyphRun> main;
  std::vector<GlyphRun> stack;
};

// From its first accidental on, a quality of two or more accidental-and-number pairs
// is stacked; any other quality stays on its line.
QualityLines splitExtensions(const std::vector<GlyphRun>& quality) {
  QualityLines lines{quality, {}};
  const auto j = std::find_if(quality.begin(), quality.end(), [](const GlyphRun& r) { return r.music; });
  if (j == quality.end()) return lines;
  const std::size_t start = static_cast<std::size_t>(j - quality.begin());
  const std::size_t rest = quality.size() - start;
  bool pairs = rest >= 4 && rest % 2 == 0;
  for (std::size_t p = start; pairs && p < quality.size(); p += 2) {
    pairs = quality[p].music && !quality[p + 1].music && allDigits(quality[p + 1].text);
  }
  if (pairs) {
    lines.main.assign(quality.begin(), j);
    lines.stack.assign(j, quality.end());
  }
  return lines;
}

// Takes n bytes off the first run's text, and the run itself once it is empty.
void dropLeading(std::vector<GlyphRun>& quality, std::size_t n) {
  std::string& first = quality.front().text;
  first.erase(0, n);
  if (first.empty()) quality.erase(quality.begin());
}

// An operation of that kind with its first four values.
DrawOp opOf(OpKind kind, float v0, float v1, float v2, float v3) {
  DrawOp op{kind};
  op.v[0] = v0;
  op.v[1] = v1;
  op.v[2] = v2;
  op.v[3] = v3;
  return op;
}

// The notes of a slash bass, without the slash.
std::vector<GlyphRun> bassNotes(const std::vector<GlyphRun>& bass) {
  return std::vector<GlyphRun>(bass.begin() + 1, bass.end());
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
  push(list, opOf(OpKind::BASS_SLASH, x, d, y, kBassSlashStroke * d));
  const float advance =
      glyphLine(runs, list, kBassSize * d / capEm_, x + kBassIndent * d, y + kBassDrop * d);
  return x + kBassIndent * d + advance;
}

ChartPainter::RootEnd ChartPainter::chordRoot(std::vector<DrawOp>& list, const std::vector<GlyphRun>& root,
                                              float d, float x, float y) {
  std::vector<GlyphRun> letters;
  for (const GlyphRun& r : root) {
    if (!r.music) letters.push_back(r);
  }
  const TextBoxPtr box = chordText(letters, d / capEm_);
  DrawOp name{OpKind::GLYPH_TEXT};
  name.v[0] = x;
  name.v[1] = y;
  name.text = box;
  push(list, std::move(name));
  const float lettersEnd = x + kRootGap * d + box->width;
  float accidentalsEnd = lettersEnd;
  for (const GlyphRun& r : root) {
    if (!r.music) continue;
    DrawOp acc{OpKind::ROOT_ACCIDENTAL};
    acc.flag = r.text == kFlatText;
    acc.v[0] = accidentalsEnd;
    acc.v[1] = y;
    acc.v[2] = d;
    push(list, std::move(acc));
    accidentalsEnd += kRootAccidentalAdvance * d;
  }
  return RootEnd{lettersEnd, accidentalsEnd};
}

float ChartPainter::qualityMark(std::vector<DrawOp>& list, std::vector<GlyphRun>& quality, float d, float x,
                                float qy) {
  if (quality.empty() || quality.front().music) return x;
  const std::string& first = quality.front().text;
  if (startsWith(first, "-")) {
    push(list, opOf(OpKind::MINUS_BAR, x, qy - 0.5f * (kQualitySize * d), kMarkStroke * d, d));
    dropLeading(quality, 1);
    return x + kMarkGap * d + kMinusWidth * d;
  }
  if (startsWith(first, "°") || startsWith(first, "ø")) {
    const bool half = startsWith(first, "ø");
    const float p = ring(list, half, d, x, qy);
    dropLeading(quality, std::string("°").size());
    return x + kMarkGap * d + p;
  }
  return x;
}

float ChartPainter::ring(std::vector<DrawOp>& list, bool half, float d, float x, float qy) {
  const float p = (half ? kHalfDiminishedRing : kDiminishedRing) * (kQualitySize * d);
  const float cx = x + p / 2;
  const float cy = qy - p / 2;
  push(list, opOf(OpKind::RING, cx, cy, p, kMarkStroke * d));
  if (half) push(list, opOf(OpKind::RING_SLASH, cx, cy, kRingSlashReach * p, kMarkStroke * d));
  return p;
}

float ChartPainter::extensionStack(std::vector<DrawOp>& list, const std::vector<GlyphRun>& stack, float d,
                                   float x, float qy) {
  // The upper line takes the odd pair when there is one.
  const std::size_t upper = (stack.size() / 2 + 1) / 2;
  const auto split = stack.begin() + static_cast<std::ptrdiff_t>(2 * upper);
  const std::vector<GlyphRun> top(stack.begin(), split);
  const std::vector<GlyphRun> bottom(split, stack.end());
  const float size = kStackSize * (kQualitySize * d) / capEm_;
  const float a = glyphLine(top, list, size, x, qy - kStackRise * d);
  const float b = bottom.empty() ? 0.0f : glyphLine(bottom, list, size, x, qy + kStackDrop * d);
  return std::max(a, b);
}

float ChartPainter::chordQuality(std::vector<DrawOp>& list, std::vector<GlyphRun> quality, float d, float x,
                                 float y) {
  const float qy = y + kQualityDrop * d;
  float f = qualityMark(list, quality, d, x, qy);
  const QualityLines lines = splitExtensions(quality);
  if (!lines.main.empty()) f += glyphLine(lines.main, list, kQualitySize * d / capEm_, f, qy);
  if (!lines.stack.empty()) {
    f += kStackGap * d;
    f += extensionStack(list, lines.stack, d, f, qy);
  }
  return f;
}

ChartPainter::ChordEnd ChartPainter::chordParts(std::vector<DrawOp>& list, const core::ChordDisplay& display,
                                                float d, float x, float y) {
  const RootEnd root = chordRoot(list, display.root, d, x, y);
  float f = chordQuality(list, display.quality, d, root.letters, y);
  f = std::max(f, root.accidentals);
  if (display.bass) f = std::max(f, bass(list, bassNotes(*display.bass), d, x, y));
  const float altX = root.accidentals > root.letters ? root.accidentals + kAltAfterAccidentals * d
                                                     : root.letters + kAltAfterLetters * d;
  return ChordEnd{f, altX};
}

ChordBox ChartPainter::drawChord(const core::Chord& chord, float x, float y, float d, float k,
                                 bool bassOnly, bool dryRun) {
  return drawChord(displayChord(chord), x, y, d, k, bassOnly, dryRun);
}

ChordBox ChartPainter::drawChord(const core::ChordDisplay& display, float x, float y, float d, float k,
                                 bool bassOnly, bool dryRun) {
  auto list = std::make_shared<std::vector<DrawOp>>();
  const ChordEnd end = bassOnly ? ChordEnd{bass(*list, display.root, d, x, y), x}
                                : chordParts(*list, display, d, x, y);
  if (!dryRun) {
    DrawOp op{OpKind::CHORD};
    op.v[0] = k;
    op.v[1] = x;
    op.v[2] = y;
    op.children = std::move(list);
    push(ops_, std::move(op));
  }
  return ChordBox{k * (end.width - x), x + k * (end.altX - x), y - kAltRise * d};
}

}  // namespace pindrake::ui
