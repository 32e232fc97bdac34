#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <map>
#include <set>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/chart_test_window.h"
#include "core/chart/bar_grouping.h"
#include "core/chart/ireal.h"
#include "core/chart/regex.h"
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
  if (cell.chord && *cell.chord != "W" && !cell.chord->empty()) marks += "chord " + *cell.chord + "; ";
  if (cell.alternate) marks += "alternate; ";
  if (!cell.bars.empty()) marks += "bars " + cell.bars + "; ";
  for (const std::string& a : cell.annots) {
    const bool section = a.size() >= 2 && a[0] == '*';
    const bool mark = a == "S" || a == "Q" || a == "U" || a == "f";
    const bool ending = a.size() >= 2 && a[0] == 'N' && a[1] >= '0' && a[1] <= '9';
    if (section || mark || ending || core::IReal::decodeTimeSig(a)) marks += "annotation " + a + "; ";
  }
  for (const std::string& c : cell.comments) {
    if (!QString::fromStdString(core::stripCommentOffset(c)).trimmed().isEmpty()) marks += "comment; ";
  }
  return marks;
}

struct Problem {
  std::string chart;
  std::string what;
};

void checkChart(const IRealChart& chart, ChartTextMeasurer& measurer, float width,
                core::Transposition t, std::vector<Problem>& problems, bool paint) {
  const ChartGeometry g(chart.cells, width, 16, 0, std::nullopt);
  const std::vector<DrawOp> ops = ChartPainter(g, measurer, t, ChartColors::light()).build();
  if (paint) {
    // Replayed with the software rasteriser, as the chart layer paints it.
    QImage image(static_cast<int>(width), static_cast<int>(std::ceil(g.height + g.cellW)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    replayOps(painter, ops, ChartColors::light());
  }
  const float above = CellChart::OVERHANG_TOP_CELLS * g.cellW;
  const QRectF bounds(0, -above, width, above + g.height + CellChart::OVERHANG_CELLS * g.cellW);
  std::set<int32_t> drawn;
  for (const DrawOp& op : ops) {
    drawn.insert(op.cell);
    if (!op.bounds.isEmpty() && !bounds.adjusted(-0.01, -0.01, 0.01, 0.01).contains(op.bounds)) {
      const QRectF& b = op.bounds;
      problems.push_back({chart.meta.title, "cell " + std::to_string(op.cell) + " op " +
                                                std::to_string(static_cast<int>(op.kind)) + " at " +
                                                std::to_string(b.left()) + "," + std::to_string(b.top()) + " " +
                                                std::to_string(b.right()) + "," + std::to_string(b.bottom()) +
                                                " outside " + std::to_string(bounds.bottom())});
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
};

}  // namespace pindrake::ui

PINDRAKE_QT_TEST(pindrake::ui::ChartCorpusTest)
#include "chart_corpus_test.moc"
