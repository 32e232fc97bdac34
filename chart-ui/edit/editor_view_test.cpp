/*
 * Drives the editor window with synthetic keys, clicks and drags, then checks the session, the
 * chart item and the named items of the view. The largest test runs one typing script twice,
 * through the window and straight into a ChartEditSession, and requires both to end in the same
 * state. The others cover the layout by width, the title, the buttons, saving, selection and the
 * song dialog. Each test builds its own window, so nothing carries over between them.
 */
#include <QtTest/QTest>

#include "chart-ui/edit/editor_tables.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/chart-ui/chart_test_window.h"
#include "testing/chart-ui/editor_session_access.h"
#include "testing/chart-ui/editor_test_window.h"
#include "testing/corpus.h"
#include "testing/qt/qt_test.h"

using namespace pindrake::ui;
using namespace pindrake::ui::edit;
using namespace pindrake::core;
using namespace pindrake::core::edit;

namespace {

// A cell without a chord gives the empty string. The index is not checked, so it must lie within
// the session's cells.
std::string tokenAt(EditorSession* s, std::size_t i) {
  return (*s->state().cells)[i].chord().value_or("");
}

// Characters outside this set are left out of the script: "W/C" is typed as W and C. That does no
// harm, because the result is compared with the engine fed the same keys and not with the chart
// the script came from.
bool typeable(QChar c) {
  return c.isLetterOrNumber() || QStringLiteral("#^-+").contains(c);
}

// One step of a typing script: the key a person presses and the action it stands for.
struct Step {
  enum Kind { Char, Right, SpaceKey, Back, ShiftRight, CtrlC, CtrlV, CtrlZ, CtrlShiftZ } kind;
  // Set for Char steps; the other kinds leave it null.
  QChar c;
};

// How a person types a chart over an empty copy of its cells: each chord's typeable
// characters and then the right arrow; Space over an empty cell; now and then a
// slip taken back with Backspace, a copy and paste of two cells, an undo and a redo.
std::vector<Step> scriptFor(const std::vector<IRealCell>& cells) {
  std::vector<Step> steps;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto& chord = cells[i].chord();
    if (!chord) {
      // An empty cell gets Space alone: the continue skips the slips below and also the Right that
      // ends a typed chord.
      steps.push_back({Step::SpaceKey, {}});
      continue;
    }
    const QString token = QString::fromStdString(*chord);
    for (QChar c : token)
      if (typeable(c)) steps.push_back({Step::Char, c});
    // The three remainders spread the slips over the chart: this one falls on cells 3, 10, 17, the
    // undo on 5, 16, 27 and the copy on 8, 21, 34, wherever those hold a chord. They can meet, as
    // the first two do at cell 38. The extra 9 and its Backspace come before Right, while the
    // chord is still being typed.
    if (i % 7 == 3) {
      steps.push_back({Step::Char, QChar(u'9')});
      steps.push_back({Step::Back, {}});
    }
    // Undo and redo come as a pair, so the step taken back is restored before the typing goes on.
    if (i % 11 == 5) {
      steps.push_back({Step::CtrlZ, {}});
      steps.push_back({Step::CtrlShiftZ, {}});
    }
    steps.push_back({Step::Right, {}});
    // This comes after Right, so the selection starts from where the arrow led and not from the
    // chord just typed.
    if (i % 13 == 8) {
      steps.push_back({Step::ShiftRight, {}});
      steps.push_back({Step::CtrlC, {}});
      steps.push_back({Step::CtrlV, {}});
    }
  }
  return steps;
}

// The cells without chords: what a person starts typing over.
std::vector<IRealCell> withoutChords(std::vector<IRealCell> cells) {
  // The cells were taken by value, so clearing them leaves the caller's chart whole; the script is
  // still to be made from its chords.
  for (IRealCell& c : cells) {
    c.setToken(nullptr);
  }
  return normalize(cells);
}

}  // namespace

class EditorViewTest : public QObject {
  Q_OBJECT
 private slots:
  // Typing charts of the corpus key by key on the screen gives what the same keys
  // give through the engine.
  void typingMatchesTheEngine() {
    const auto charts = IReal::parse(pindrake::testing::corpusFile("jazz-1460-standards.txt").text);
    QVERIFY(charts.size() >= 3);
    EditorWindow w(1100, 700);
    QVERIFY(w.show());
    int typedCharts = 0;
    for (std::size_t n : {std::size_t(0), std::size_t(7), std::size_t(42)}) {
      IRealChart start = charts[n];
      start.cells = withoutChords(charts[n].cells);
      // One clock serves both sessions through the reference to now, so behaviour that depends on
      // time cannot differ between them. It moves only when the loop adds 40 per step.
      int64_t now = 1'000'000;
      w.session->open(start, [&now] { return now; });
      // The comma expression asks for the focus and yields false, so the macro polls again until
      // the chart slot really has it. Keys sent earlier could go to another item.
      QTRY_VERIFY(w.chartSlot()->hasActiveFocus() || (w.chartSlot()->forceActiveFocus(), false));
      ChartEditSession engine(start, [&now] { return now; });
      for (const Step& step : scriptFor(charts[n].cells)) {
        // Time advances before the key is sent, so both sides see the same new moment: the first
        // step happens at 1,000,040.
        now += 40;
        switch (step.kind) {
          case Step::Char:
            w.type(step.c);
            engine.dispatch(action::KeyTyped{step.c.unicode(), now});
            break;
          case Step::Right:
            w.key(Qt::Key_Right, scan::RIGHT);
            engine.dispatch(action::Nav{1, false});
            break;
          case Step::ShiftRight:
            w.key(Qt::Key_Right, scan::RIGHT, Qt::ShiftModifier);
            engine.dispatch(action::Nav{1, true});
            break;
          case Step::SpaceKey:
            w.key(Qt::Key_Space, scan::SPACE, {}, " ");
            engine.dispatch(action::Space{});
            break;
          case Step::Back:
            w.key(Qt::Key_Backspace, scan::BACKSPACE, {}, "\b");
            engine.dispatch(action::PhysicalBackspace{});
            break;
          case Step::CtrlC:
            // With Control held, a letter key carries a control character as its text, numbered by
            // the letter's place in the alphabet: 3 for C, 22 for V, 26 for Z and 19 for S.
            w.key(Qt::Key_C, scan::C, Qt::ControlModifier, QString(QChar(3)));
            engine.dispatch(action::Copy{});
            break;
          case Step::CtrlV:
            w.key(Qt::Key_V, scan::V, Qt::ControlModifier, QString(QChar(22)));
            engine.dispatch(action::Paste{});
            break;
          case Step::CtrlZ:
            w.key(Qt::Key_Z, scan::Z, Qt::ControlModifier, QString(QChar(26)));
            engine.dispatch(action::Undo{});
            break;
          case Step::CtrlShiftZ:
            w.key(Qt::Key_Z, scan::Z, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(26)));
            engine.dispatch(action::Redo{});
            break;
        }
      }
      const std::string expected = IRealExport::musicString(*engine.state()->cells);
      // The session and the chart item are checked apart, so a chart that missed an update is
      // caught even when the session is right. The state comparison that follows covers what the
      // music text does not show.
      QCOMPARE(w.session->musicString().toStdString(), expected);
      QCOMPARE(w.chart()->musicString().toStdString(), expected);
      QCOMPARE(w.session->state(), *engine.state());
      // The typing did reach the cells: most chords are back.
      int chords = 0;
      for (const IRealCell& c : *engine.state()->cells) chords += c.chord().has_value();
      // Without this, two sides that had both ignored every key would compare equal and pass.
      QVERIFY2(chords > 10, expected.c_str());
      ++typedCharts;
    }
    QCOMPARE(typedCharts, 3);
  }

  void arrangementByWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("compact");
    QTest::newRow("759") << 759 << true;
    // 760 is the first width with the wide arrangement, and 759 the last compact one.
    QTest::newRow("760") << 760 << false;
    QTest::newRow("400") << 400 << true;
  }
  void arrangementByWidth() {
    QFETCH(int, width);
    QFETCH(bool, compact);
    EditorWindow w(width, 700);
    QVERIFY(w.show());
    QCOMPARE(w.view->property("compact").toBool(), compact);
    QCOMPARE(w.find("toolbar")->isVisible(), !compact);
    QCOMPARE(w.find("phoneTopBar")->isVisible(), compact);
    // The two bars exist at either width and only change visibility, but the chord field is not
    // there at all in the compact arrangement.
    QCOMPARE(w.find("chordField") != nullptr, !compact);
  }

  void blankTitleShowsUntitled() {
    EditorWindow w(900, 600);
    // A title of blanks alone counts as no title. The property can be read without showing the
    // window.
    w.session->open(testChart("C", "   "));
    QCOMPARE(w.find("toolbarTitle")->property("text").toString(), QStringLiteral("Untitled"));
  }

  void toolbarButtonsFollowTheState() {
    EditorWindow w(1000, 700);
    w.session->open(testChart("C,F,G"));
    QVERIFY(w.show());
    QQuickItem* undo = w.find("undoButton");
    QQuickItem* redo = w.find("redoButton");
    QQuickItem* save = w.find("saveButton");
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QVERIFY(!save->isEnabled());
    QVERIFY(w.find("doneButton")->isEnabled());
    w.type(u'7');
    QVERIFY(undo->isEnabled());
    QVERIFY(save->isEnabled());
    w.click(undo);
    QCOMPARE(tokenAt(w.session, 0), std::string("C"));
    QVERIFY(redo->isEnabled());
    // Undoing the only edit turns saving off again, so what counts is whether the chart differs
    // from the opened one, not whether anything was typed.
    QVERIFY(!save->isEnabled());
    // The button gave the keyboard back to the chart.
    QVERIFY(w.chartSlot()->hasActiveFocus());
    w.click(w.find("doneButton"));
    QCOMPARE(w.root->property("dones").toInt(), 1);
  }

  void controlSSavesEvenWhenClean() {
    EditorWindow w(1000, 700);
    w.session->open(testChart("C"));
    QVERIFY(w.show());
    QTRY_VERIFY(w.chartSlot()->hasActiveFocus());
    w.key(Qt::Key_S, scan::S, Qt::ControlModifier, QString(QChar(19)));
    w.key(Qt::Key_S, scan::S, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(19)));
    QCOMPARE(w.root->property("saves").toInt(), 2);
    // The shortcut must not reach the editing engine as a typed S, so no action may have been
    // dispatched.
    QCOMPARE(EditorSessionTestAccess::dispatchCount(*w.session), 0);
  }

  void clicksAndDragsSelect() {
    EditorWindow w(1000, 700);
    w.session->open(testChart("C,D,E,F,G,A,B,C,D,E,F,G"));
    QVERIFY(w.show());
    CellChart* chart = w.chart();
    // The geometry is null until the chart has been laid out, so it is awaited before the
    // reference below is taken.
    QTRY_VERIFY(chart->geometry() != nullptr);
    const ChartGeometry& g = *chart->geometry();
    auto cellPoint = [&](int i) {
      const BandRect b = g.cellBand(i);
      // The middle of the cell's band; drawnY turns the geometry's height into the one where the
      // chart is drawn.
      return QPointF((b.left + b.right) / 2, g.drawnY((b.top + b.bottom) / 2));
    };
    w.click(chart, {}, cellPoint(3));
    QCOMPARE(w.session->focusCell(), 3);
    // -1 means no range is selected; a plain click moves the focus alone.
    QCOMPARE(w.session->selectionFirst(), -1);
    // The earlier click on 3 is the anchor, so Shift extends from there to 6 with both ends
    // included.
    w.click(chart, Qt::ShiftModifier, cellPoint(6));
    QCOMPARE(w.session->selectionFirst(), 3);
    QCOMPARE(w.session->selectionLast(), 6);
    QCOMPARE(chart->selectionFirst(), 3);
    QCOMPARE(chart->selectionLast(), 6);
    // A drag from 9 to 5 and back to 9 selects 9 alone.
    QTest::mousePress(w.window.get(), Qt::LeftButton, {}, chart->mapToScene(cellPoint(9)).toPoint());
    QTest::mouseMove(w.window.get(), chart->mapToScene(cellPoint(5)).toPoint());
    // The drag runs backwards, yet the range is reported in ascending order.
    QCOMPARE(w.session->selectionFirst(), 5);
    QCOMPARE(w.session->selectionLast(), 9);
    QTest::mouseMove(w.window.get(), chart->mapToScene(cellPoint(9)).toPoint());
    QTest::mouseRelease(w.window.get(), Qt::LeftButton, {}, chart->mapToScene(cellPoint(9)).toPoint());
    QCOMPARE(w.session->focusCell(), 9);
    QCOMPARE(w.session->selectionFirst(), -1);
    QVERIFY(w.chartSlot()->hasActiveFocus());
  }

  void compactBarAndSongDialog() {
    // 420 lies below the 760 limit, so the phone bar is in use.
    EditorWindow w(420, 800);
    w.session->open(testChart("C,F", ""));
    QVERIFY(w.show());
    QQuickItem* dialog = w.find("songDialog");
    QVERIFY(!dialog->isVisible());
    w.click(w.find("infoButton"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(w.find("phoneSave")->isEnabled(), false);
    // The dialog is known here only as an item, so its method is called by name. Within one thread
    // the call runs at once, and the next line already sees the result.
    QMetaObject::invokeMethod(dialog, "dismiss");
    QVERIFY(!dialog->isVisible());
    w.click(w.find("phoneDone"));
    QCOMPARE(w.root->property("dones").toInt(), 1);
  }
};

PINDRAKE_QT_TEST(EditorViewTest)
#include "editor_view_test.moc"
