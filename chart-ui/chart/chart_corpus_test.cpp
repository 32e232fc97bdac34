#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <map>
#include <set>

#include "chart-ui/chart/chart_painter.h"
#include "core/chart/bar_grouping.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/regex.h"
#include "testing/chart-ui/chart_test_window.h"
#include "testing/corpus.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui {
namespace {

using core::IRealCell;
using core::IRealChart;

// Every chart of every link in a corpus file, in order.
std::vector<IRealChart> chartsOf(const std::string& file) {
  static const core::Regex link(R"(irealb(?:ook)?://[^"'<>\s]+)");
  const std::string& text = testing::corpusFile(file).text;
  std::vector<IRealChart> charts;
  std::size_t at = 0;
  while (true) {
    const std::optional<core::Regex::Match> m = link.search(text, at);
    if (!m) break;
    at = m->end();
    std::string found(m->group(0));
    for (std::size_t p; (p = found.find("&amp;")) != std::string::npos;) found.replace(p, 5, "&");
    for (IRealChart& c : core::IReal::parsePlaylist(found)) charts.push_back(std::move(c));
  }
  return charts;
}

const std::vector<std::string>& corpusPages() {
  static const std::vector<std::string> files{"jazz-1460-standards.txt", "test-page-chord-qualities.html",
                                              "test-pages-multilink.html"};
  return files;
}

// What a musician expects to see of a cell: its chord or slot token, barlines,
// section, marks, time signature, ending and comments. An invisible "W" alone shows
// nothing.
std::string expectedMarks(const IRealCell& cell) {
  std::string marks;
  if (cell.chord() && *cell.chord() != "W" && !cell.chord()->empty()) marks += "chord " + *cell.chord() + "; ";
  if (cell.alternate()) marks += "alternate; ";
  if (!cell.bars().empty()) marks += "bars " + std::string(cell.bars()) + "; ";
  for (const std::string& a : cell.annots()) {
    const bool section = a.size() >= 2 && a[0] == '*';
    const bool mark = a == "S" || a == "Q" || a == "U" || a == "f";
    const bool ending = a.size() >= 2 && a[0] == 'N' && a[1] >= '0' && a[1] <= '9';
    if (section || mark || ending || core::IReal::decodeTimeSig(a)) marks += "annotation " + a + "; ";
  }
  for (const std::string& c : cell.comments()) {
    if (!QString::fromStdString(core::stripCommentOffset(c)).trimmed().isEmpty()) marks += "comment; ";
  }
  return marks;
}

// Every distinct chart of every corpus file, each with the file it was first found in.
struct CorpusChart {
  std::string file;
  IRealChart chart;
};
const std::vector<CorpusChart>& allCorpusCharts() {
  static const std::vector<CorpusChart> charts = [] {
    std::vector<CorpusChart> out;
    std::set<std::string> seen;
    for (const testing::CorpusFile& f : testing::corpusFiles()) {
      for (IRealChart& c : chartsOf(f.name)) {
        if (!seen.insert(core::IRealExport::musicString(c.cells)).second) continue;
        out.push_back({f.name, std::move(c)});
      }
    }
    return out;
  }();
  return charts;
}

const char* roleName(OpRole role) {
  switch (role) {
    case OpRole::BARLINE: return "barline";
    case OpRole::SECTION: return "section";
    case OpRole::MARK: return "mark";
    case OpRole::END_MARK: return "end";
    case OpRole::TIME_SIGNATURE: return "time";
    case OpRole::FERMATA: return "fermata";
    case OpRole::ALTERNATE: return "alternate";
    case OpRole::CHORD: return "chord";
    case OpRole::BASS: return "bass";
    case OpRole::SLOT: return "slot";
    case OpRole::COMMENT: return "comment";
    case OpRole::RAISED_COMMENT: return "raised-comment";
    case OpRole::ALTERATION: return "alteration";
    case OpRole::ENDING: return "ending";
  }
  return "?";
}

struct Collision {
  InkBox a;
  InkBox b;
};

// Pairs of ink boxes that overlap by more than half a pixel both ways: of two cells, or
// of two different roles within one cell. Barlines count only within their own cell
// (chords of the next cell are squeezed up to them by design).
std::vector<Collision> collisions(const std::vector<DrawOp>& ops) {
  std::vector<InkBox> boxes = inkBoxes(ops);
  std::sort(boxes.begin(), boxes.end(), [](const InkBox& x, const InkBox& y) { return x.box.left() < y.box.left(); });
  constexpr double kEps = 0.5;
  std::vector<Collision> found;
  std::set<std::pair<int64_t, int64_t>> pairs;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      if (boxes[j].box.left() >= boxes[i].box.right() - kEps) break;
      const InkBox& a = boxes[i];
      const InkBox& b = boxes[j];
      if (a.cell == b.cell ? a.role == b.role : a.role == OpRole::BARLINE || b.role == OpRole::BARLINE) continue;
      const QRectF x = a.box.intersected(b.box);
      if (x.width() <= kEps || x.height() <= kEps) continue;
      const int64_t ka = int64_t(a.cell) * 64 + int64_t(a.role);
      const int64_t kb = int64_t(b.cell) * 64 + int64_t(b.role);
      if (pairs.insert({std::min(ka, kb), std::max(ka, kb)}).second) found.push_back({a, b});
    }
  }
  return found;
}

// The collisions the corpus test lets pass, each a case where the chart itself puts two
// things in one place; the name says which.
const char* allowedCollision(const ChartGeometry& g, const Collision& x) {
  const std::vector<IRealCell>& cells = g.cells;
  auto either = [&](auto test) { return test(x.a, x.b) || test(x.b, x.a); };
  const bool sameCell = x.a.cell == x.b.cell;
  // Sections, marks, endings, time signatures, alternates, chords and comments stand at
  // their bar's edge, where its barline or the tips of its repeat brace are. The END mark
  // is set clear of them.
  if (sameCell && either([](const InkBox& p, const InkBox& q) {
        return p.role == OpRole::BARLINE && q.role != OpRole::END_MARK;
      })) {
    return "a mark at its bar's edge touching the barline or brace there";
  }
  // An ending bracket spans its bar above the chords, over what the cell has there.
  if (sameCell && either([](const InkBox& p, const InkBox&) { return p.role == OpRole::ENDING; })) {
    return "an ending bracket over a mark or comment of its first cell";
  }
  // A segno, coda or fermata is set where the cell's section box or chord stands too.
  if (sameCell && either([](const InkBox& p, const InkBox& q) {
        return (p.role == OpRole::MARK || p.role == OpRole::FERMATA) &&
               (q.role == OpRole::SECTION || q.role == OpRole::CHORD);
      })) {
    return "a segno, coda or fermata over its cell's section box or chord";
  }
  // An alternate chord stands above the chord, and a slash bass or raised accidental of
  // one can reach the other.
  if (sameCell && either([](const InkBox& p, const InkBox& q) {
        return p.role == OpRole::ALTERNATE && q.role == OpRole::CHORD;
      })) {
    return "an alternate chord touching its cell's chord";
  }
  // A comment moved past its cell's chord or marks that then has no room before the
  // rows' right end, where it ends.
  if (sameCell && either([&](const InkBox& p, const InkBox&) {
        return (p.role == OpRole::COMMENT || p.role == OpRole::RAISED_COMMENT) && p.box.right() > g.gridRight() - 1;
      })) {
    return "a comment with no room left past its cell's chord or marks";
  }
  // The chart moves a comment with an explicit offset onto a spot of another cell, and an
  // extra alteration written as a comment to its chord.
  if (either([&](const InkBox& p, const InkBox&) {
        return (p.role == OpRole::RAISED_COMMENT && !sameCell) || p.role == OpRole::ALTERATION;
      })) {
    return "a comment the chart moves with an offset";
  }
  // A bar-repeat sign is centred on its bar (or on the barline of its two bars), and the
  // chart writes a chord or slash into that bar too.
  if (either([&](const InkBox& p, const InkBox&) {
        const std::optional<std::string>& token = cells[static_cast<std::size_t>(p.cell)].chord();
        return p.role == OpRole::SLOT && token && (*token == "x" || *token == "r");
      })) {
    return "a bar-repeat sign in a bar that holds a chord too";
  }
  // A comment longer than the cells up to the next chord or comment of its row, even at
  // the narrowest squeeze (lyrics, long directions).
  if (either([](const InkBox& p, const InkBox&) {
        return p.role == OpRole::COMMENT && p.squeeze <= ChartPainter::kMinSqueeze + 1e-6f;
      })) {
    return "a comment too long for its room";
  }
  // A segno or coda, then a section in the very next cell, with no chord in either.
  if (either([&](const InkBox& p, const InkBox& q) {
        return p.role == OpRole::MARK && q.role == OpRole::SECTION && q.cell == p.cell + 1 &&
               !cells[static_cast<std::size_t>(p.cell)].chord();
      })) {
    return "a mark crowded by a section in the next empty cell";
  }
  return nullptr;
}

// Whether ink lies on the chart: between its side margins, and from a little above the
// first row to a little below the last (what the drawing layer holds).
bool insideChart(const ChartGeometry& g, const QRectF& ink) {
  const float above = CellChart::OVERHANG_TOP_CELLS * g.cellW;
  const QRectF chart(g.margin, -above, g.width - 2 * g.margin, above + g.height + CellChart::OVERHANG_CELLS * g.cellW);
  return chart.adjusted(-0.01, -0.01, 0.01, 0.01).contains(ink);
}

struct Problem {
  std::string chart;
  std::string what;
};

void checkChart(const IRealChart& chart, ChartTextMeasurer& measurer, float width,
                core::Transposition t, std::vector<Problem>& problems, bool paint) {
  const ChartLayout layout = layoutChart(chart.cells, width, 16, 0, std::nullopt, measurer, t, ChartColors::light());
  const ChartGeometry& g = *layout.geometry;
  const std::vector<DrawOp>& ops = layout.ops;
  if (paint) {
    // Replayed with the software rasteriser, as the chart layer paints it.
    QImage image(static_cast<int>(width), static_cast<int>(std::ceil(g.height + g.cellW)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    replayOps(painter, ops, ChartColors::light());
  }
  std::set<int32_t> drawn;
  for (const DrawOp& op : ops) {
    drawn.insert(op.cell);
    if (!op.bounds.isEmpty() && !insideChart(g, op.bounds)) {
      const QRectF& b = op.bounds;
      problems.push_back({chart.meta.title, "cell " + std::to_string(op.cell) + " op " +
                                                std::to_string(static_cast<int>(op.kind)) + " at " +
                                                std::to_string(b.left()) + "," + std::to_string(b.top()) + " " +
                                                std::to_string(b.right()) + "," + std::to_string(b.bottom()) +
                                                " outside"});
    }
  }
  for (int32_t i = 0; i < g.count; ++i) {
    const std::string marks = expectedMarks(chart.cells[static_cast<std::size_t>(i)]);
    if (!marks.empty() && !drawn.count(i)) {
      problems.push_back({chart.meta.title, "cell " + std::to_string(i) + " draws nothing for " + marks});
    }
  }
}

}  // namespace

class ChartCorpusTest : public QObject {
  Q_OBJECT

 private slots:
  // Every distinct chart of every corpus file, as written at 1200 px and a semitone up at
  // 480 px: no ink outside the chart or in its side margins, and nothing draws over
  // anything else, of its own cell or of another, but in the cases `allowedCollision`
  // names.
  void nothingCollides() {
    ChartTextMeasurer measurer(rememberChartFonts());
    const std::vector<CorpusChart>& charts = allCorpusCharts();
    QVERIFY(charts.size() > 3000);
    std::size_t withinCell = 0;
    std::size_t betweenCells = 0;
    std::size_t pastEdges = 0;
    std::size_t withAllowed = 0;
    std::vector<std::string> problems;
    std::map<std::string, std::size_t> allowed;
    for (const CorpusChart& c : charts) {
      bool within = false;
      bool between = false;
      bool past = false;
      bool allowedOnly = false;
      for (const auto& [width, t] : {std::pair{1200.0f, core::Transposition::IDENTITY},
                                     std::pair{480.0f, core::Transposition{1, false}}}) {
        const ChartLayout layout =
            layoutChart(c.chart.cells, width, 16, 0, std::nullopt, measurer, t, ChartColors::light());
        const ChartGeometry& g = *layout.geometry;
        const std::string where = c.file + " | " + c.chart.meta.title + " | " + std::to_string(int(width)) + " px: ";
        for (const InkBox& b : inkBoxes(layout.ops)) {
          if (!insideChart(g, b.box)) {
            past = true;
            problems.push_back(where + "cell " + std::to_string(b.cell) + " " + roleName(b.role) + " outside");
          }
        }
        for (const Collision& x : collisions(layout.ops)) {
          if (const char* reason = allowedCollision(g, x)) {
            ++allowed[reason];
            allowedOnly = true;
            continue;
          }
          (x.a.cell == x.b.cell ? within : between) = true;
          problems.push_back(where + "cells " + std::to_string(x.a.cell) + " " + roleName(x.a.role) + " and " +
                             std::to_string(x.b.cell) + " " + roleName(x.b.role));
        }
      }
      withinCell += within;
      betweenCells += between;
      pastEdges += past;
      if (allowedOnly && !within && !between) ++withAllowed;
    }
    qInfo("%zu charts: %zu with a collision within a cell, %zu between cells, %zu with ink past the edges, "
          "%zu with allowed collisions only",
          charts.size(), withinCell, betweenCells, pastEdges, withAllowed);
    for (const auto& [reason, n] : allowed) qInfo("  allowed, %s: %zu", reason.c_str(), n);
    for (std::size_t i = 0; i < std::min<std::size_t>(problems.size(), 40); ++i) qWarning("%s", problems[i].c_str());
    QCOMPARE(problems.size(), std::size_t(0));
  }

  // Every chart of the playlist and of the test pages, as written and moved up a
  // semitone with sharps, at two widths (the narrow one painted): every chord and mark
  // draws something, and nothing is drawn outside the chart.
  void everyMarkIsDrawnInsideTheChart() {
    ChartTextMeasurer measurer(rememberChartFonts());
    std::vector<Problem> problems;
    std::size_t charts = 0;
    for (const std::string& file : corpusPages()) {
      for (const IRealChart& chart : chartsOf(file)) {
        ++charts;
        checkChart(chart, measurer, 1200, core::Transposition::IDENTITY, problems, false);
        checkChart(chart, measurer, 480, core::Transposition{1, false}, problems, true);
      }
    }
    QVERIFY(charts >= 1460);
    for (std::size_t i = 0; i < std::min<std::size_t>(problems.size(), 40); ++i) {
      qWarning("%s: %s", problems[i].chart.c_str(), problems[i].what.c_str());
    }
    QCOMPARE(problems.size(), std::size_t(0));
  }

  // Real charts drawn to images for a person to look at: repeats, endings, codas,
  // time signatures, alterations, slash chords and both palettes.
  void renderRealCharts() {
    const std::vector<IRealChart> charts = chartsOf("jazz-1460-standards.txt");
    const std::vector<std::pair<std::string, bool>> wanted{
        {"Autumn Leaves", false}, {"Take Five", false}, {"Giant Steps", false},
        {"A Night In Tunisia", true}, {"All The Things You Are", false}, {"Alone Together", false},
        {"Stella By Starlight", false}, {"Footprints", true}};
    int rendered = 0;
    for (const auto& [title, dark] : wanted) {
      auto it = std::find_if(charts.begin(), charts.end(),
                             [&](const IRealChart& c) { return c.meta.title == title; });
      if (it == charts.end()) continue;
      ChartWindow w(1200);
      w.chart->setCells(it->cells);
      w.chart->setDark(dark);
      w.chart->setPlaying(18);
      const QImage image = w.grab();
      QVERIFY(!image.isNull());
      QString name = QString::fromStdString(title).replace(' ', '-').toLower();
      QVERIFY(image.save(testOutputPath("chart-" + name + ".png")));
      ++rendered;
    }
    QVERIFY(rendered >= 6);
    // Every chord quality of the test page: stacked alterations, slashes, N.C., repeats.
    const std::vector<IRealChart> page = chartsOf("test-page-chord-qualities.html");
    QVERIFY(!page.empty());
    ChartWindow w(1200);
    w.chart->setCells(page.front().cells);
    const QImage image = w.grab();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(testOutputPath("chart-test-page-chord-qualities.png")));
  }

  // Charts that are hard to draw cleanly, light and dark, for a person to compare (only
  // on request: they take a while to paint in a sanitizer build).
  void renderHardCharts() {
    if (!qEnvironmentVariableIsSet("PINDRAKE_CHART_SHOTS")) QSKIP("set PINDRAKE_CHART_SHOTS to draw them");
    const std::vector<std::string> titles{
        "Coal Miner's Daughter", "Test Page", "Build Me Up Buttercup", "Butterfly", "Strange Times",
        "Bat, The", "Cute", "H & H", "Can't Help Falling In Love", "Ain't Nothing Like The Real Thing", "ABC"};
    int rendered = 0;
    for (const CorpusChart& c : allCorpusCharts()) {
      const std::string& title = c.chart.meta.title;
      if (std::find(titles.begin(), titles.end(), title) == titles.end()) continue;
      for (bool dark : {false, true}) {
        ChartWindow w(1200);
        w.chart->setCells(c.chart.cells);
        w.chart->setDark(dark);
        const QImage image = w.grab();
        QVERIFY(!image.isNull());
        QString name = QString::fromStdString(title + "-" + c.file.substr(0, c.file.find('-'))).toLower();
        name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        QVERIFY(image.save(testOutputPath("hard-" + name + "-" + QString::number(rendered) + (dark ? "-dark.png" : "-light.png"))));
      }
      ++rendered;
    }
    QVERIFY(rendered >= 10);
  }
};

}  // namespace pindrake::ui

PINDRAKE_QT_TEST(pindrake::ui::ChartCorpusTest)
#include "chart_corpus_test.moc"
