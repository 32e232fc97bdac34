#include <QtTest/QTest>

#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "chart-ui/chart/chart_painter.h"
#include "core/chart/ireal.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui {
namespace {

using core::Chord;
using core::GlyphRun;

std::string runsText(const std::vector<GlyphRun>& runs) {
  std::string s;
  for (const GlyphRun& r : runs) s += (r.music ? "[" + r.text + "]" : r.text) + "|";
  return s;
}

// Operations of one kind, looked for inside chords too.
void collect(const std::vector<DrawOp>& ops, OpKind kind, std::vector<const DrawOp*>& out) {
  for (const DrawOp& op : ops) {
    if (op.kind == kind) out.push_back(&op);
    if (op.children) collect(*op.children, kind, out);
  }
}
std::vector<const DrawOp*> find(const std::vector<DrawOp>& ops, OpKind kind) {
  std::vector<const DrawOp*> out;
  collect(ops, kind, out);
  return out;
}

// Whether ink of role `a` and ink of role `b` (of other cells, unless `sameCell`) overlap
// by more than half a pixel both ways.
bool overlap(const std::vector<DrawOp>& ops, OpRole a, OpRole b, bool sameCell = false) {
  const std::vector<InkBox> inks = inkBoxes(ops);
  for (const InkBox& x : inks) {
    for (const InkBox& y : inks) {
      if (x.role != a || y.role != b || (!sameCell && x.cell == y.cell)) continue;
      const QRectF r = x.box.intersected(y.box);
      if (r.width() > 0.5 && r.height() > 0.5) return true;
    }
  }
  return false;
}

QRectF inkOf(const std::vector<DrawOp>& ops, OpRole role, int32_t cell = -1) {
  QRectF r;
  for (const InkBox& b : inkBoxes(ops)) {
    if (b.role == role && (cell < 0 || b.cell == cell)) r |= b.box;
  }
  return r;
}

// Sixteen cells of C, the last one replaced and standing after a barline.
std::string rowEndingWith(const std::string& last) {
  std::string music = "[";
  for (int i = 0; i < 14; ++i) music += "C,";
  return music + "C|" + last + "]";
}

struct Fixture {
  explicit Fixture(const std::string& music, core::Transposition t = core::Transposition::IDENTITY)
      : Fixture(core::IReal::parseCells(music), t) {}
  Fixture(std::vector<core::IRealCell> cells, core::Transposition t)
      : geometry(std::move(cells), 1024, 16, 0, std::nullopt),
        measurer(rememberChartFonts()),
        painter(geometry, measurer, t, ChartColors::light()) {}
  // The recorded operations, kept here so that pointers into them stay valid.
  const std::vector<DrawOp>& build() {
    built = painter.build();
    return built;
  }
  std::vector<DrawOp> built;
  ChartGeometry geometry;
  ChartTextMeasurer measurer;
  ChartPainter painter;
};

}  // namespace

class ChartPainterTest : public QObject {
  Q_OBJECT

 private slots:
  void displayForm_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("bass");
    QTest::addColumn<QString>("rootRuns");
    QTest::addColumn<QString>("qualityRuns");
    QTest::addColumn<QString>("bassRuns");
    QTest::newRow("major seventh") << "C" << "C^7" << "" << "C|" << "∆7|" << "";
    QTest::newRow("diminished") << "C" << "Co7" << "" << "C|" << "°7|" << "";
    QTest::newRow("half-diminished flat nine") << "C" << "Ch7b9" << "" << "C|" << "ø7|[♭]|9|" << "";
    QTest::newRow("stacked") << "C" << "C7#11b13" << "" << "C|" << "7|[♯]|11|[♭]|13|" << "";
    QTest::newRow("sharp without digit stays text") << "C" << "C7#" << "" << "C|" << "7#|" << "";
    QTest::newRow("flat root with bass") << "Bb" << "Bb-7" << "Eb" << "B|[♭]|" << "-7|" << "/|E|[♭]|";
    QTest::newRow("sus is text") << "G" << "Gsus" << "" << "G|" << "sus|" << "";
    QTest::newRow("no quality") << "F#" << "F#" << "" << "F|[♯]|" << "" << "";
  }
  void displayForm() {
    QFETCH(QString, root);
    QFETCH(QString, symbol);
    QFETCH(QString, bass);
    QFETCH(QString, rootRuns);
    QFETCH(QString, qualityRuns);
    QFETCH(QString, bassRuns);
    const Chord chord{root.toStdString(), symbol.toStdString(),
                      bass.isEmpty() ? std::nullopt : std::optional(bass.toStdString())};
    const core::ChordDisplay d = displayChord(chord);
    QCOMPARE(QString::fromStdString(runsText(d.root)), rootRuns);
    QCOMPARE(QString::fromStdString(runsText(d.quality)), qualityRuns);
    QCOMPARE(QString::fromStdString(d.bass ? runsText(*d.bass) : ""), bassRuns);
  }

  // What each quality draws as shapes and where the quality starts.
  void qualitySigns() {
    Fixture f("C");
    const float d = 50;
    auto chordOps = [&](const std::string& symbol, const std::string& root = "C") {
      f.painter.drawChord(Chord{root, symbol, std::nullopt}, 100, 200, d);
      return f.painter.ops().back();
    };
    DrawOp minus = chordOps("C-7");
    QCOMPARE(find(*minus.children, OpKind::MINUS_BAR).size(), std::size_t(1));
    DrawOp dim = chordOps("Co7");
    QCOMPARE(find(*dim.children, OpKind::RING).size(), std::size_t(1));
    QCOMPARE(find(*dim.children, OpKind::RING_SLASH).size(), std::size_t(0));
    DrawOp half = chordOps("Ch7");
    QCOMPARE(find(*half.children, OpKind::RING_SLASH).size(), std::size_t(1));
    DrawOp major = chordOps("C^7");
    QCOMPARE(find(*major.children, OpKind::MINUS_BAR).size(), std::size_t(0));
    QCOMPARE(find(*major.children, OpKind::GLYPH_TEXT).size(), std::size_t(2));  // C, ∆7

    // Bb-7: the flat stands raised after the B; the minus bar starts at the same x.
    DrawOp bbm = chordOps("Bb-7", "Bb");
    const auto acc = find(*bbm.children, OpKind::ROOT_ACCIDENTAL);
    const auto bar = find(*bbm.children, OpKind::MINUS_BAR);
    QCOMPARE(acc.size(), std::size_t(1));
    QVERIFY(acc[0]->flag);
    QCOMPARE(acc[0]->v[0], bar[0]->v[0]);
    QVERIFY(acc[0]->bounds.bottom() < 200);           // raised above the baseline
    QVERIFY(bar[0]->v[1] > acc[0]->bounds.center().y());  // the bar is lower
  }

  void alterationsStackOnlyFromTwoPairs() {
    Fixture f("C");
    auto flats = [&](const std::string& symbol) {
      f.painter.drawChord(Chord{"C", symbol, std::nullopt}, 100, 200, 50);
      std::vector<float> ys;
      for (const DrawOp& o : *f.painter.ops().back().children) {
        if (o.kind == OpKind::GLYPH_FLAT || o.kind == OpKind::GLYPH_SHARP) ys.push_back(o.v[1]);
      }
      return ys;
    };
    // One pair stays on the quality line.
    const std::vector<float> one = flats("C7b9");
    QCOMPARE(one.size(), std::size_t(1));
    QCOMPARE(one[0], 200 + 0.09f * 50);
    // Two pairs: flat nine above, sharp eleven below.
    const std::vector<float> two = flats("C7b9#11");
    QCOMPARE(two.size(), std::size_t(2));
    QCOMPARE(two[0], 200 + 0.09f * 50 - 0.25f * 50);
    QCOMPARE(two[1], 200 + 0.09f * 50 + 0.3f * 50);
    // Three pairs: two above, one below.
    const std::vector<float> three = flats("C7b9#11b13");
    QCOMPARE(three.size(), std::size_t(3));
    QCOMPARE(three[0], three[1]);
    QCOMPARE(three[2], 200 + 0.09f * 50 + 0.3f * 50);
  }

  void bassAndBassOnly() {
    Fixture f("C");
    const ChordBox slash = f.painter.drawChord(Chord{"C", "C", "E"}, 100, 200, 50);
    const DrawOp& op = f.painter.ops().back();
    const auto bassSlash = find(*op.children, OpKind::BASS_SLASH);
    QCOMPARE(bassSlash.size(), std::size_t(1));
    const auto texts = find(*op.children, OpKind::GLYPH_TEXT);
    QCOMPARE(texts.size(), std::size_t(2));
    QCOMPARE(texts[1]->v[0], 100 + 0.65f * 50);   // the bass right of the root...
    QCOMPARE(texts[1]->v[1], 200 + 0.74f * 50);   // ...and below it
    QVERIFY(slash.width > 0.65f * 50);

    f.painter.drawChord(Chord{"E", "E", std::nullopt}, 100, 200, 50, 1.0f, true);
    const DrawOp& only = f.painter.ops().back();
    const auto onlyTexts = find(*only.children, OpKind::GLYPH_TEXT);
    QCOMPARE(onlyTexts.size(), std::size_t(1));
    QCOMPARE(onlyTexts[0]->v[0], 100 + 0.65f * 50);
    QCOMPARE(find(*only.children, OpKind::BASS_SLASH).size(), std::size_t(1));
  }

  void dryRunAndSqueeze() {
    Fixture f("C");
    const Chord chord{"Bb", "Bb-7b5", "Ab"};
    const std::size_t before = f.painter.ops().size();
    const ChordBox dry = f.painter.drawChord(chord, 100, 200, 50, 1.0f, false, true);
    QCOMPARE(f.painter.ops().size(), before);
    const ChordBox real = f.painter.drawChord(chord, 100, 200, 50);
    QCOMPARE(dry, real);
    const ChordBox half = f.painter.drawChord(chord, 100, 200, 50, 0.5f);
    QCOMPARE(half.width, 0.5f * real.width);
    QCOMPARE(half.altX - 100, 0.5f * (real.altX - 100));
    QCOMPARE(half.altY, real.altY);
    // The squeezed chord paints within half its natural extent.
    QVERIFY(f.painter.ops().back().bounds.right() < f.painter.ops()[f.painter.ops().size() - 2].bounds.right());
  }

  void barlines_data() {
    QTest::addColumn<QString>("bars");
    QTest::addColumn<int>("braces");
    QTest::addColumn<int>("lines");
    QTest::newRow("brace wins over double") << "{[" << 1 << 0;
    QTest::newRow("final wins over double") << "]Z" << 0 << 2;
    QTest::newRow("closing brace") << "}" << 1 << 0;
    QTest::newRow("single") << ")" << 0 << 1;
    QTest::newRow("double opening and closing") << "[]" << 0 << 4;
    QTest::newRow("none") << "" << 0 << 0;
  }
  void barlines() {
    QFETCH(QString, bars);
    QFETCH(int, braces);
    QFETCH(int, lines);
    core::IRealCell cell;
    cell.setChord("C");
    cell.setParsed(Chord{"C", "C", std::nullopt});
    cell.setBars(bars.toStdString());
    Fixture f({cell}, core::Transposition::IDENTITY);
    const std::vector<DrawOp> ops = f.build();
    QCOMPARE(static_cast<int>(find(ops, OpKind::BRACE).size()), braces);
    QCOMPARE(static_cast<int>(find(ops, OpKind::LINE).size()), lines);
  }

  void finalBarlinePositions() {
    Fixture f("C,Z");
    const std::vector<DrawOp> ops = f.build();
    const auto lines = find(ops, OpKind::LINE);
    QCOMPARE(lines.size(), std::size_t(2));
    const float u = f.geometry.cellW, r = f.geometry.left + u;
    QCOMPARE(lines[0]->v[0], r - 0.2f * u);
    QCOMPARE(lines[1]->v[0], r - 0.5f * 0.1f * u);
    QCOMPARE(lines[1]->v[3], 0.1f * u);
  }

  void sections_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<int>("boxes");
    QTest::newRow("two sections one box") << "*A*B[C ]" << 1;
    QTest::newRow("intro") << "*i[C ]" << 1;
    QTest::newRow("a lone star is no section") << "[C ]" << 0;
  }
  void sections() {
    QFETCH(QString, music);
    QFETCH(int, boxes);
    Fixture f(music.toStdString());
    QCOMPARE(static_cast<int>(find(f.build(), OpKind::SECTION_BOX).size()), boxes);
  }

  void sectionLabels() {
    // "In" is wider than "A"; V is upper-cased from v.
    Fixture intro("*i[C ]");
    Fixture a("*A[C ]");
    Fixture v("*v[C ]");
    const float wIntro = find(intro.build(), OpKind::SECTION_BOX)[0]->v[2];
    const float wA = find(a.build(), OpKind::SECTION_BOX)[0]->v[2];
    const auto vBox = find(v.build(), OpKind::SECTION_BOX);
    QVERIFY(wIntro > wA);
    QCOMPARE(vBox[0]->text->width, a.measurer.layout(ChartFont::TEXT_SEMIBOLD, "V", 0.44f * a.geometry.cellW)->width);
  }

  void timeSignatureMovesTheChordOnlyOutsideColumnZero() {
    Fixture first("T44[C ]");
    const std::vector<DrawOp> ops = first.build();
    const float u = first.geometry.cellW, x = first.geometry.left;
    const auto chord = find(ops, OpKind::CHORD);
    QCOMPARE(chord[0]->v[1], x + 0.26f * u);  // unchanged content start
    const auto rule = find(ops, OpKind::TIME_RULE);
    QVERIFY(rule[0]->v[0] < x);
    QVERIFY(rule[0]->v[1] < x);  // clear of the double barline at the cell's edge

    Fixture later("[C|T34D]");
    const std::vector<DrawOp> ops2 = later.build();
    const auto chords = find(ops2, OpKind::CHORD);
    const auto rule2 = find(ops2, OpKind::TIME_RULE);
    const float w = rule2[0]->v[1] - rule2[0]->v[0];
    QCOMPARE(chords[1]->v[1], x + u + 0.14f * u + w + 0.12f * u);
  }

  void chordRoom() {
    // Alone in its row after empty cells, a chord may reach 0.8u into the last cell.
    std::string music = "[C7b9#11b13/Bb";
    for (int i = 0; i < 15; ++i) music += ", ";
    Fixture f(music + ",D");
    const std::vector<DrawOp> ops = f.build();
    const auto chord = find(ops, OpKind::CHORD);
    QCOMPARE(chord[0]->v[0], 1.0f);
    // Crowded by the next chord it is squeezed, never below 0.4.
    Fixture g("[C7b9#11b13/Bb,D7b9#11b13/Ab]");
    const auto squeezed = find(g.build(), OpKind::CHORD);
    QVERIFY(squeezed[0]->v[0] < 1.0f);
    QVERIFY(squeezed[0]->v[0] >= 0.4f);
    // A small cell with room is drawn at 0.62 of the size, both ways, unsqueezed.
    Fixture s("[sC, , , ]");
    const auto small = find(s.build(), OpKind::CHORD);
    QCOMPARE(small[0]->v[0], 1.0f);
    const DrawOp* root = find(*small[0]->children, OpKind::GLYPH_TEXT)[0];
    QCOMPARE(float(root->text->runs[0].rawFont().pixelSize()),
             0.86f * s.geometry.cellW * 0.62f / rememberChartFonts().chordCapEm);
  }

  void alterationComments() {
    // An offset comment #11 after a chord of the row stands at that chord's anchor.
    Fixture f("[C7 <*12#11>x ]");
    const std::vector<DrawOp> ops = f.build();
    const auto chord = find(ops, OpKind::CHORD);
    QCOMPARE(find(ops, OpKind::GLYPH_SHARP).size(), std::size_t(1));
    // Without the prefix it is an ordinary comment.
    Fixture plain("[C7 <#11>x ]");
    const auto plainOps = plain.build();
    QCOMPARE(find(plainOps, OpKind::GLYPH_SHARP).size(), std::size_t(0));
    // With the prefix but no chord before it in the row: a comment raised by 12 steps.
    Fixture alone("[<*12#11>x ]");
    const auto aloneOps = alone.build();
    QCOMPARE(find(aloneOps, OpKind::GLYPH_SHARP).size(), std::size_t(0));
    Fixture flat("[<#11>x ]");
    const auto flatOps = flat.build();
    const float raised = find(aloneOps, OpKind::TEXT).back()->v[1];
    const float level = find(flatOps, OpKind::TEXT).back()->v[1];
    QCOMPARE(level - raised, 12 * 0.027f * alone.geometry.cellW);
    // An offset too large for 32 bits still draws, at offset 0.
    Fixture huge("[<*99999999999 text>C ]");
    QCOMPARE(find(huge.build(), OpKind::TEXT).size(), std::size_t(1));
  }

  void textsStayOnTheChart() {
    // An offset typed with an extra digit rises one row pitch at most, not off the chart.
    std::string music = "[C|C|C|C|C|C|C|C|C|C|C|C|C|C|C|C|<*624x>D]";
    Fixture raised(music);
    const auto texts = find(raised.build(), OpKind::TEXT);
    QCOMPARE(texts.size(), std::size_t(1));
    QVERIFY(texts[0]->bounds.top() >= 0);
    QVERIFY(texts[0]->bounds.top() > raised.geometry.rowTops[1] - 2.1f * raised.geometry.cellW);
    // A long comment, or N.C., in the last column ends on the rows' right end.
    std::string last = "[";
    for (int i = 0; i < 15; ++i) last += "C,";
    Fixture comment(last + "<D.C. al 3rd End.>D]");
    QVERIFY(find(comment.build(), OpKind::TEXT)[0]->bounds.right() <= comment.geometry.gridRight() + 0.01);
    Fixture noChord(last + "n]");
    QVERIFY(find(noChord.build(), OpKind::TEXT)[0]->bounds.right() <= noChord.geometry.gridRight() + 0.01);
    // A two-digit time signature in the first column stops at the side margin.
    Fixture wide("T12[C]");
    for (const DrawOp* op : find(wide.build(), OpKind::TEXT)) QVERIFY(op->bounds.left() >= wide.geometry.margin);
  }

  // Long texts at the end of a row (a dashed comment, a jump at the last bar) end where
  // the rows end, the last barline, clear of whatever borders the chart; a short one
  // keeps its place.
  void longTextsEndWhereTheRowsEnd_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<bool>("moved");
    QTest::newRow("dashes in the last column") << QString::fromStdString(rowEndingWith("<------ 8 bars ------>D")) << true;
    QTest::newRow("jump in the last bar") << "[C   |C   |C   |D-7 G7<D.S. al Coda> ]" << true;
    QTest::newRow("room enough") << "[C, , , |C, , , |C, , , |C,<Fine>D, , ]" << false;
  }
  void longTextsEndWhereTheRowsEnd() {
    QFETCH(QString, music);
    QFETCH(bool, moved);
    Fixture f(music.toStdString());
    const auto& ops = f.build();
    const auto comment = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) { return op.role == OpRole::COMMENT; });
    QVERIFY(comment != ops.end());
    const float right = f.geometry.gridRight();
    QVERIFY(comment->bounds.right() <= right + 0.01);
    QVERIFY(right < 1024 - f.geometry.margin - 5);
    const float x = f.geometry.cellLeft(comment->cell) - 0.08f * f.geometry.cellW;
    QCOMPARE(comment->v[0] < x, moved);
    if (moved) QVERIFY(comment->bounds.right() > right - 1);
  }

  // The grid keeps a margin on both sides: the first column's time signature and the
  // final barline stay off whatever borders the chart.
  void sideMargins() {
    Fixture f("T44[C, , , |D, , , |E, , , |F, , , |C, , , |D, , , |E, , , |F, , , Z");
    const auto& ops = f.build();
    const float margin = f.geometry.margin;
    QCOMPARE(margin, ChartGeometry::SIDE_MARGIN);
    QVERIFY(inkOf(ops, OpRole::TIME_SIGNATURE).left() >= margin);
    QVERIFY(inkOf(ops, OpRole::BARLINE).right() <= 1024 - margin - 5);
  }

  void twoBarRepeatGlyph() {
    // Two bars on a row: centred on the barline between them.
    Fixture f("[C|r|D|E]");
    std::vector<DrawOp> ops = f.build();
    const float u = f.geometry.cellW;
    const auto texts = find(ops, OpKind::TEXT);
    QCOMPARE(texts.size(), std::size_t(1));
    const float centre = texts[0]->v[0] + std::trunc(std::ceil(texts[0]->text->width) / 2);
    QCOMPARE(centre, f.geometry.cellLeft(1) + u);
    // On the row's last bar: centred on that bar.
    std::string music = "[";
    for (int i = 0; i < 15; ++i) music += "C|";
    Fixture last(music + "r]");
    const auto lastTexts = find(last.build(), OpKind::TEXT);
    const float lastCentre = lastTexts[0]->v[0] + std::trunc(std::ceil(lastTexts[0]->text->width) / 2);
    QCOMPARE(lastCentre, last.geometry.cellLeft(15) + u / 2);
  }

  void blankChordForms() {
    // "W/" alone: only the slash.
    std::vector<core::IRealCell> cells = core::IReal::parseCells("[C,W/C]");
    cells[1].setChord("W/");
    Fixture slashOnly(cells, core::Transposition::IDENTITY);
    const auto ops = slashOnly.build();
    const auto chords = find(ops, OpKind::CHORD);
    QCOMPARE(chords.size(), std::size_t(2));
    QCOMPARE(find(*chords[1]->children, OpKind::GLYPH_TEXT).size(), std::size_t(0));
    QCOMPARE(find(*chords[1]->children, OpKind::BASS_SLASH).size(), std::size_t(1));

    // "W/Bb" up two semitones with flats: C.
    Fixture moved("[C W/Bb ]", core::Transposition{2, true});
    Fixture written("[C W/C ]");
    auto bassWidth = [](Fixture& f) {
      const auto c = find(f.build(), OpKind::CHORD);
      return find(*c[1]->children, OpKind::GLYPH_TEXT)[0]->text->width;
    };
    QCOMPARE(bassWidth(moved), bassWidth(written));

    // Untransposed, a sharp bass stays as written (not respelled as a flat).
    Fixture sharp("[C W/A# ]");
    const auto sharpChords = find(sharp.build(), OpKind::CHORD);
    QCOMPARE(find(*sharpChords[1]->children, OpKind::GLYPH_SHARP).size(), std::size_t(1));

    // Only a note name is a bass: the alternate after it is not drawn as bass text.
    Fixture alternate("[C W/E(G7) ]");
    const auto altChords = find(alternate.build(), OpKind::CHORD);
    const auto bassTexts = find(*altChords.back()->children, OpKind::GLYPH_TEXT);
    Fixture plainE("[C W/E ]");
    const auto eChords = find(plainE.build(), OpKind::CHORD);
    QCOMPARE(bassTexts.back()->text->width,
             find(*eChords[1]->children, OpKind::GLYPH_TEXT)[0]->text->width);

    // Every "p" form shows the slash.
    for (const std::string token : {"p", "p/E", "p(D7)"}) {
      Fixture p("[C," + token + "]");
      const auto pOps = p.build();
      const bool slash = std::any_of(pOps.begin(), pOps.end(), [](const DrawOp& op) {
        return op.kind == OpKind::TEXT && op.cell == 1;
      });
      QVERIFY2(slash, token.c_str());
    }
  }

  void endingBrackets() {
    // An ending never reaches past 2.6u from its start nor onto the next row.
    Fixture f("N1C , , , , , , , , , , , , , , , , , , }");
    const auto ops = f.build();
    const auto endings = find(ops, OpKind::ENDING);
    QCOMPARE(endings.size(), std::size_t(1));
    QCOMPARE(endings[0]->v[4] - endings[0]->v[0], 2.6f * f.geometry.cellW);
    Fixture empty("");
    QCOMPARE(empty.build().size(), std::size_t(0));
  }

  // A "W/" bass with a sharp in the last column keeps to the chart, squeezed like a chord.
  void bassOnlyFormKeepsToTheChart() {
    Fixture f(rowEndingWith("W/C#"));
    const auto& ops = f.build();
    const QRectF bass = inkOf(ops, OpRole::BASS);
    QVERIFY(!bass.isEmpty());
    QVERIFY(bass.right() <= f.geometry.cellLeft(15) + f.geometry.cellW);
    QVERIFY(find(ops, OpKind::CHORD).back()->v[0] < 1.0f);
    // With room it is drawn as the format writes it.
    Fixture roomy("[C,W/C#, , ]");
    for (const DrawOp* c : find(roomy.build(), OpKind::CHORD)) QCOMPARE(c->v[0], 1.0f);
  }

  // N.C. fits its cell like a chord: not moved onto its own barline in the last column,
  // not run into the next cell's chord.
  void noChordFitsItsCell() {
    Fixture last(rowEndingWith("n"));
    const auto& ops = last.build();
    const float barline = last.geometry.cellLeft(15);
    const QRectF nc = inkOf(ops, OpRole::SLOT, 15);
    QVERIFY(nc.left() > barline + 0.1f * last.geometry.cellW);
    QVERIFY(nc.right() <= barline + last.geometry.cellW);
    Fixture next("[C,n,A7#9#5, ]");
    const auto& nextOps = next.build();
    QVERIFY(inkOf(nextOps, OpRole::SLOT, 1).right() < inkOf(nextOps, OpRole::CHORD, 2).left());
  }

  // A chord's own text stands as its quality.
  void customTextIsTheQuality_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("custom");
    QTest::newRow("minor") << "Gb*m*" << "m";
    QTest::newRow("word") << "A*N2*" << "N2";
    QTest::newRow("after a quality") << "C7*alt*" << "alt";
  }
  void customTextIsTheQuality() {
    QFETCH(QString, token);
    QFETCH(QString, custom);
    Fixture f("[" + token.toStdString() + " ]");
    const auto chords = find(f.build(), OpKind::CHORD);
    QCOMPARE(chords.size(), std::size_t(1));
    const auto texts = find(*chords[0]->children, OpKind::GLYPH_TEXT);
    const float q = 0.52f * (0.86f * f.geometry.cellW) / rememberChartFonts().chordCapEm;
    const TextBoxPtr expected = f.measurer.layout(ChartFont::CHORD, custom, q);
    QVERIFY(std::any_of(texts.begin(), texts.end(), [&](const DrawOp* t) { return t->text == expected; }));
    // An empty text ("G**") shows no quality.
    Fixture empty("[G** ]");
    QCOMPARE(find(*find(empty.build(), OpKind::CHORD)[0]->children, OpKind::GLYPH_TEXT).size(), std::size_t(1));
  }

  // What hangs below a row (a slash bass, a comment) moves the next row down as far as
  // that row's marks need, and no further; rows with nothing in the way keep their pitch.
  void rowsMoveApartForWhatHangsBelow_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<int>("hanging");  // OpRole
    QTest::addColumn<int>("standing");
    const std::string fill = ", , , |C, , , |C, , , |C, , , |";
    QTest::newRow("bass over an ending") << QString::fromStdString("[C,F#/E, , |C, , , |C, , , |C, , , ]N1G" + fill)
                                         << int(OpRole::CHORD) << int(OpRole::ENDING);
    QTest::newRow("bass over a coda") << QString::fromStdString("[C/D" + fill.substr(0, fill.size() - 1) + "][C,QD" + fill.substr(2))
                                      << int(OpRole::CHORD) << int(OpRole::MARK);
    QTest::newRow("comment over a section")
        << QString::fromStdString("[<A Solos:>C" + fill.substr(0, fill.size() - 1) + "]*BC" + fill)
        << int(OpRole::COMMENT) << int(OpRole::SECTION);
    QTest::newRow("lowered comment over an ending")
        << QString::fromStdString("[<*18Stu>F#^" + fill.substr(0, fill.size() - 1) + "]N1G" + fill)
        << int(OpRole::RAISED_COMMENT) << int(OpRole::ENDING);
  }
  void rowsMoveApartForWhatHangsBelow() {
    QFETCH(QString, music);
    QFETCH(int, hanging);
    QFETCH(int, standing);
    const std::vector<core::IRealCell> cells = core::IReal::parseCells(music.toStdString());
    ChartTextMeasurer measurer(rememberChartFonts());
    const ChartLayout plain = layoutChart(cells, 1024, 16, 0, std::nullopt, measurer, {}, ChartColors::light());
    const ChartGeometry parts(cells, 1024, 16, 0, std::nullopt);
    QVERIFY(plain.geometry->rowTops[1] > parts.rowTops[1]);
    QVERIFY(plain.geometry->rowTops[1] - parts.rowTops[1] < 0.6f * parts.cellW);
    QVERIFY(!overlap(plain.ops, OpRole(hanging), OpRole(standing)));
    QRectF above, below;
    for (const InkBox& b : inkBoxes(plain.ops)) {
      if (b.role == OpRole(hanging) && b.cell < 16) above |= b.box;
      if (b.role == OpRole(standing) && b.cell >= 16) below |= b.box;
    }
    QVERIFY(above.bottom() < below.top());
    // Without the mark below, the rows stand as the grid lays them out.
    std::vector<core::IRealCell> bare = cells;
    for (std::size_t i = 16; i < bare.size(); ++i) bare[i].setAnnots({});
    const ChartLayout free = layoutChart(bare, 1024, 16, 0, std::nullopt, measurer, {}, ChartColors::light());
    QCOMPARE(free.geometry->rowTops, parts.rowTops);
  }

  // The bass and the bracket of the first case, as painted: paper between them.
  void hangingBassClearsTheEndingBelow() {
    const std::vector<core::IRealCell> cells =
        core::IReal::parseCells("[C,F#/E, , |C, , , |C, , , |C, , , ]N1G, , , |C, , , |C, , , |C, , , |");
    ChartTextMeasurer measurer(rememberChartFonts());
    const ChartLayout layout = layoutChart(cells, 1024, 16, 0, std::nullopt, measurer, {}, ChartColors::light());
    QImage image(1024, static_cast<int>(layout.geometry->height) + 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    replayOps(painter, layout.ops, ChartColors::light());
    painter.end();
    const QRectF bass = inkOf(layout.ops, OpRole::CHORD, 1);
    const QRectF ending = inkOf(layout.ops, OpRole::ENDING);
    int paperRows = 0;
    for (int y = static_cast<int>(bass.bottom()) + 1; y < static_cast<int>(ending.top()); ++y) {
      bool paper = true;
      for (int x = static_cast<int>(bass.left()); x < static_cast<int>(bass.right()); ++x) {
        paper = paper && qRed(image.pixel(x, y)) > 240;
      }
      paperRows += paper ? 1 : 0;
    }
    QVERIFY(paperRows >= 2);
  }

  // "W/" and "p" forms in a small cell are small too.
  void smallFormsAreSmall() {
    Fixture f("[sC,W/E,p, ]");
    const auto& ops = f.build();
    const float c = 0.86f * f.geometry.cellW;
    const float capEm = rememberChartFonts().chordCapEm;
    const auto chords = find(ops, OpKind::CHORD);
    const DrawOp* bassText = find(*chords[1]->children, OpKind::GLYPH_TEXT)[0];
    QCOMPARE(float(bassText->text->runs[0].rawFont().pixelSize()), 0.58f * (c * 0.62f) / capEm);
    const auto slash = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) { return op.cell == 2; });
    QCOMPARE(float(slash->text->runs[0].rawFont().pixelSize()), c * 0.62f / capEm);
  }

  // END and a fermata on one cell stand side by side.
  void endMarkBesideAFermata() {
    Fixture f("[C, , , |UfEb, , , Z");
    const auto& ops = f.build();
    QVERIFY(!inkOf(ops, OpRole::END_MARK).isEmpty());
    QVERIFY(!overlap(ops, OpRole::END_MARK, OpRole::FERMATA, true));
    // Alone, END stays at the cell's start.
    Fixture alone("[C, , , |UEb, , , Z");
    QCOMPARE(find(alone.build(), OpKind::TEXT)[0]->v[0], alone.geometry.cellLeft(4) + 0.1f * alone.geometry.cellW);
  }

  // A comment keeps clear of what its own cell draws: raised above the band it moves
  // right past the cell's section box, segno, coda or time signature, at the height its
  // offset gives; below the band it moves past the chord's slash bass. Without the mark
  // it stands where it always did.
  void aCommentKeepsClearOfItsCellsMarks_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<QString>("bare");  // the same without the mark
    QTest::addColumn<int>("mark");      // OpRole
    QTest::newRow("coda") << "[Q<*69     Ending>D-7, , , ]" << "[<*69     Ending>D-7, , , ]" << int(OpRole::MARK);
    QTest::newRow("section") << "[*A<*69 Solos:>C, , , ]" << "[<*69 Solos:>C, , , ]" << int(OpRole::SECTION);
    QTest::newRow("section and segno") << "[*AS<*66Intro>C, , , ]" << "[<*66Intro>C, , , ]" << int(OpRole::MARK);
    QTest::newRow("time signature") << "[C, , , |T34<*66 Open>D, , ]" << "[C, , , |<*66 Open>D, , ]"
                                    << int(OpRole::TIME_SIGNATURE);
    QTest::newRow("slash bass") << "[<Fine>C7/E, , , ]" << "[<Fine>C7, , , ]" << int(OpRole::CHORD);
  }
  void aCommentKeepsClearOfItsCellsMarks() {
    QFETCH(QString, music);
    QFETCH(QString, bare);
    QFETCH(int, mark);
    Fixture f(music.toStdString());
    const auto& ops = f.build();
    Fixture plain(bare.toStdString());
    const auto& plainOps = plain.build();
    auto commentOf = [](const std::vector<DrawOp>& list) {
      return std::find_if(list.begin(), list.end(), [](const DrawOp& op) {
        return op.role == OpRole::COMMENT || op.role == OpRole::RAISED_COMMENT;
      });
    };
    const auto comment = commentOf(ops);
    const auto plainComment = commentOf(plainOps);
    QVERIFY(comment != ops.end() && plainComment != plainOps.end());
    QVERIFY(!overlap(ops, comment->role, OpRole(mark), true));
    QVERIFY(!overlap(ops, comment->role, OpRole::SECTION, true));
    QCOMPARE(comment->v[1], plainComment->v[1]);  // at the height it was given
    QVERIFY(comment->v[0] > plainComment->v[0]);
    QCOMPARE(plainComment->v[0], plain.geometry.cellLeft(plainComment->cell) - 0.08f * plain.geometry.cellW);
  }

  // A comment raised onto its own cell's chord stands just above or just below it,
  // whichever is nearer, in its own cell; raised where no chord is, it keeps its height.
  void aRaisedCommentKeepsOffItsChord_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<QString>("alone");  // the comment without the chord
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("lowered");
    QTest::newRow("into the quality") << "[<*18Stu>F#^, , , ]" << "[<*18Stu> , , , ]" << 18 << true;
    QTest::newRow("across the root") << "[<*33Vwx>Gb-, , , ]" << "[<*33Vwx> , , , ]" << 33 << true;
    QTest::newRow("onto a raised flat") << "[<*57Yxz>Gb*m*, , , ]" << "[<*57Yxz> , , , ]" << 57 << false;
  }
  void aRaisedCommentKeepsOffItsChord() {
    QFETCH(QString, music);
    QFETCH(QString, alone);
    QFETCH(int, steps);
    QFETCH(bool, lowered);
    Fixture f(music.toStdString());
    const auto& ops = f.build();
    QVERIFY(!overlap(ops, OpRole::RAISED_COMMENT, OpRole::CHORD, true));
    const QRectF comment = inkOf(ops, OpRole::RAISED_COMMENT);
    const QRectF chord = inkOf(ops, OpRole::CHORD);
    QVERIFY(!comment.isEmpty());
    QCOMPARE(comment.top() > chord.bottom(), lowered);
    QCOMPARE(comment.bottom() < chord.top(), !lowered);
    const float u = f.geometry.cellW;
    QCOMPARE(find(ops, OpKind::TEXT).back()->v[0], f.geometry.cellLeft(0) - 0.08f * u);
    // Where no chord is, the offset alone decides.
    Fixture bare(alone.toStdString());
    Fixture level("[<" + alone.toStdString().substr(5));
    const float raised = find(bare.build(), OpKind::TEXT).back()->v[1];
    const float unraised = find(level.build(), OpKind::TEXT).back()->v[1];
    QVERIFY(qAbs(unraised - raised - steps * 0.027f * u) < 1e-3f);
  }

  // END keeps off the tip of its cell's closing repeat brace and off its cell's coda.
  void theEndMarkKeepsOffItsCellsMarks_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<int>("mark");  // OpRole
    QTest::newRow("closing brace") << "{C, , ,U }" << int(OpRole::BARLINE);
    QTest::newRow("coda") << "[C, , , |UQD, , , Z" << int(OpRole::MARK);
  }
  void theEndMarkKeepsOffItsCellsMarks() {
    QFETCH(QString, music);
    QFETCH(int, mark);
    Fixture f(music.toStdString());
    const auto& ops = f.build();
    const QRectF end = inkOf(ops, OpRole::END_MARK);
    QVERIFY(!end.isEmpty());
    QVERIFY(!overlap(ops, OpRole::END_MARK, OpRole(mark), true));
    // It stays at its cell, moved no more than it must.
    const auto op = std::find_if(ops.begin(), ops.end(), [](const DrawOp& o) { return o.role == OpRole::END_MARK; });
    QVERIFY(end.left() > f.geometry.cellLeft(op->cell) - 0.1f * f.geometry.cellW);
  }

  // How a width fits a room: squeezed down to 0.4, then smaller both ways, but never
  // below the least size given (a small chord's size, or no smaller for a small chord).
  void fitInRoom_data() {
    QTest::addColumn<float>("room");
    QTest::addColumn<float>("least");
    QTest::addColumn<float>("squeeze");
    QTest::addColumn<float>("size");
    QTest::newRow("fits") << 12.0f << 0.62f << 1.0f << 1.0f;
    QTest::newRow("squeezed") << 6.0f << 0.62f << 0.6f << 1.0f;
    QTest::newRow("smaller too") << 3.0f << 0.62f << 0.4f << 0.75f;
    QTest::newRow("no smaller than a small chord") << 1.0f << 0.62f << 0.4f << 0.62f;
    QTest::newRow("a small chord no smaller") << 3.0f << 1.0f << 0.4f << 1.0f;
    QTest::newRow("no room to fit") << 0.0f << 0.62f << 1.0f << 1.0f;
  }
  void fitInRoom() {
    QFETCH(float, room);
    QFETCH(float, least);
    QFETCH(float, squeeze);
    QFETCH(float, size);
    const ChartPainter::Fit fit = ChartPainter::fitInRoom(10.0f, room, least);
    QCOMPARE(fit.squeeze, squeeze);
    QCOMPARE(fit.size, size);
  }

  // A crowded small chord at the end of its row (Strange Times) keeps the small size and
  // takes the room its cell has up to the closing brace, clear of the brace.
  void aCrowdedChordKeepsTheSmallSize() {
    Fixture f("{T54sD-7,A7,D7,G7,C^7|D7,G7,W/A,C^7,p,p|p, , ,G7,C^7}");
    const auto& ops = f.build();
    const auto chords = find(ops, OpKind::CHORD);
    const DrawOp* last = chords.back();
    QCOMPARE(last->cell, 15);
    const float small = 0.86f * f.geometry.cellW * ChartPainter::kSmallSize / rememberChartFonts().chordCapEm;
    QCOMPARE(float(find(*last->children, OpKind::GLYPH_TEXT)[0]->text->runs[0].rawFont().pixelSize()), small);
    QVERIFY(last->v[0] > 0.5f);
    QVERIFY(!overlap(ops, OpRole::CHORD, OpRole::BARLINE, true));
    QVERIFY(last->bounds.right() < f.geometry.cellLeft(15) + 0.8f * f.geometry.cellW);
  }

  // A time signature in the first column keeps clear of the brace after it; inside a row
  // one that crowds its chord is set smaller, so the chord keeps clear of the next one.
  void timeSignaturesKeepClear() {
    Fixture first("T54{C, , , }");
    const auto& ops = first.build();
    QVERIFY(inkOf(ops, OpRole::TIME_SIGNATURE).right() < inkOf(ops, OpRole::BARLINE).left());
    QVERIFY(inkOf(ops, OpRole::TIME_SIGNATURE).left() >= 0);
    Fixture inside("[C, , , |sD7,A7,E-7,C|T34lG,A-, , ]");
    const auto& insideOps = inside.build();
    QVERIFY(!overlap(insideOps, OpRole::CHORD, OpRole::CHORD));
    QVERIFY(inkOf(insideOps, OpRole::TIME_SIGNATURE).right() < inkOf(insideOps, OpRole::CHORD, 8).left());
  }

  // A bar of two endings names both.
  void twoEndingsInOneBar() {
    Fixture f("{C, , , |N1N2D, , , }");
    const auto endings = find(f.build(), OpKind::ENDING);
    QCOMPARE(endings.size(), std::size_t(1));
    QCOMPARE(endings[0]->text, f.measurer.layout(ChartFont::CHORD, "1., 2.", 0.33f * f.geometry.cellW /
                                                                          rememberChartFonts().chordCapEm));
  }

  // An alternate that only sets a bass shows that bass above the cell.
  void alternateOnlyBass() {
    std::vector<core::IRealCell> cells = core::IReal::parseCells("[C,D, , ]");
    cells[1].setChord(" (W/A)");
    cells[1].setParsed(std::nullopt);
    Fixture f(cells, core::Transposition::IDENTITY);
    const auto& ops = f.build();
    const auto alt = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) {
      return op.role == OpRole::ALTERNATE && op.kind == OpKind::CHORD;
    });
    QVERIFY(alt != ops.end());
    QCOMPARE(find(*alt->children, OpKind::BASS_SLASH).size(), std::size_t(1));
    QCOMPARE(find(*alt->children, OpKind::GLYPH_TEXT).size(), std::size_t(1));
    QVERIFY(alt->bounds.bottom() < f.geometry.cellBand(1).top + 0.5f * f.geometry.cellW);
  }

  void recordingOrderFollowsTheCell() {
    Fixture f("*AT44S{C7}");
    const std::vector<DrawOp> ops = f.build();
    std::vector<OpKind> kinds;
    for (const DrawOp& op : ops) kinds.push_back(op.kind);
    const std::vector<OpKind> expected{OpKind::BRACE, OpKind::BRACE, OpKind::SECTION_BOX, OpKind::TEXT,
                                       OpKind::TEXT, OpKind::TEXT, OpKind::TIME_RULE, OpKind::CHORD};
    QCOMPARE(kinds, expected);
  }

  void bundledMusicFont() {
    // The music glyphs come from the bundled Noto Music file, which holds them all.
    ChartTextMeasurer measurer(rememberChartFonts());
    const QRawFont& music = measurer.rawFont(ChartFont::MUSIC, 40);
    QCOMPARE(music.familyName(), QStringLiteral("Noto Music"));
    QVERIFY(chartFontFile(measurer.fonts(), ChartFont::MUSIC).startsWith(":/pindrake/fonts/"));
    for (char32_t c : {U'\U0001D10B', U'\U0001D10C', U'\U0001D110', U'\U0001D10E', U'\U0001D10F'}) {
      QVERIFY(music.supportsCharacter(c));
      const TextBoxPtr box = measurer.layout(ChartFont::MUSIC, QString::fromUcs4(&c, 1), 40);
      QCOMPARE(box->runs.size(), std::size_t(1));
      QCOMPARE(box->runs[0].rawFont().familyName(), QStringLiteral("Noto Music"));
      QVERIFY(box->runs[0].glyphIndexes()[0] != 0);
      QVERIFY(!box->ink.isEmpty());
    }
    QFile file(QStringLiteral(":/pindrake/fonts/NotoMusic-Regular.ttf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(music.fontTable("head"), QRawFont(file.readAll(), 40).fontTable("head"));
    QCOMPARE(measurer.rawFont(ChartFont::CHORD, 20).familyName(), QStringLiteral("Liberation Sans Narrow"));
    QCOMPARE(measurer.rawFont(ChartFont::TEXT_SEMIBOLD, 20).styleName(), QStringLiteral("Semi Bold"));
    QCOMPARE(measurer.rawFont(ChartFont::TEXT_REGULAR, 20).styleName(), QStringLiteral("Regular"));
    // Fractional sizes are kept.
    QCOMPARE(measurer.rawFont(ChartFont::CHORD, 20.5f).pixelSize(), 20.5);
  }

  void colours() {
    QCOMPARE(ChartColors::light(), ChartColors(ChartColors::light()));
    QCOMPARE(hashValue(ChartColors::light()), hashValue(ChartColors(ChartColors::light())));
    const ChartColors& l = ChartColors::light();
    const ChartColors& d = ChartColors::dark();
    QVERIFY(l.paper != d.paper && l.ink != d.ink && l.muted != d.muted && l.playingBar != d.playingBar &&
            l.selectionRange != d.selectionRange && l.selectionFocus != d.selectionFocus);
    QCOMPARE(l.paper, 0xFFFFFFFFu);
    for (const ChartColors* c : {&l, &d}) {
      for (uint32_t h : {c->playingBar, c->selectionRange, c->selectionFocus}) QVERIFY((h >> 24) < 0xFF);
      QVERIFY((c->selectionFocus >> 24) > (c->selectionRange >> 24));
    }
    QCOMPARE(QString::fromStdString(l.toString()),
             QStringLiteral("ChartColors(paper=FFFFFFFF, ink=FF18181B, muted=FF71717A, playingBar=29F59E0B, "
                            "selectionRange=4D2563EB, selectionFocus=662563EB)"));
    const ChartFonts fonts = rememberChartFonts();
    QCOMPARE(std::bit_cast<uint32_t>(fonts.chordCapEm), 0x3F302000u);
    QCOMPARE(fonts.chordCapEm, 0.68798828125f);
  }
};

}  // namespace pindrake::ui

PINDRAKE_QT_TEST(pindrake::ui::ChartPainterTest)
#include "chart_painter_test.moc"
