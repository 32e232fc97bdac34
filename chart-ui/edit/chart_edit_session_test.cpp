/*
 * Checks how an open chart editor's session responds to dispatched actions: what its text fields
 * hold after a move or an edit, when the chart counts as changed, and when a half-typed word is
 * dropped. Charts come from short music strings through testChart and are opened in a fresh
 * session. Actions go in through dispatch, and results are read anew through state(), because a
 * change replaces the stored pointer.
 */
#include <QtTest/QTest>

#include "chart-ui/edit/chart_edit_session.h"
#include "core/chart/ireal.h"
#include "core/edit/editor_state.h"
#include "testing/chart-ui/editor_test_window.h"
#include "testing/qt/qt_test.h"

using namespace pindrake::ui;
using namespace pindrake::ui::edit;
using namespace pindrake::core;
using namespace pindrake::core::edit;

namespace {

int64_t fixedClock() { return 1000; }

// Reads the stored chord, not the text field, so a test can tell the two apart. A cell without a
// chord gives an empty string; i must be below the cell count.
std::string tokenAt(const ChartEditSession& s, std::size_t i) {
  return (*s.state()->cells)[i].chord().value_or("");
}

}  // namespace

class ChartEditSessionTest : public QObject {
  Q_OBJECT
 private slots:
  // The constructor sets the focus but leaves the drafts alone; dispatch fills them once the focus
  // or the cells change. So tokenDraft is empty here although cell 0 holds C^7.
  void opensOnCellZeroWithEmptyFields() {
    ChartEditSession s(testChart("[C^7 |D-7 G7 Z"), fixedClock);
    QCOMPARE(s.state()->focus, std::optional<int32_t>(0));
    QCOMPARE(s.state()->tokenDraft, std::string());
    QCOMPARE(s.state()->commentDraft, std::string());
    QVERIFY(!s.dirty());
    QVERIFY(s.state()->cells.sameAs(s.state()->cells));
    IRealChart none = testChart("");
    none.cells.clear();
    ChartEditSession empty(none, fixedClock);
    QVERIFY(!(empty.state()->focus).has_value());
    QVERIFY(!empty.dirty());
  }

  void focusMovesSeedTheFields_data() {
    QTest::addColumn<QString>("music");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("comment");
    QTest::newRow("all parts") << "C,Ab^7*x*/Eb(Ab7)" << "Ab^7*x*/Eb(Ab7)" << "Ab7" << "x" << "";
    // Just the outermost pair of asterisks is stripped: *a**b* becomes a**b.
    QTest::newRow("two over segments") << "C,C7*a**b*" << "C7*a**b*" << "" << "a**b" << "";
    QTest::newRow("repeat marker") << "C,x" << "x" << "" << "" << "";
    QTest::newRow("invisible with bass") << "C,W/C(Ab)" << "W/C(Ab)" << "" << "" << "";
    QTest::newRow("no token") << "C, ,D" << "" << "" << "" << "";
    QTest::newRow("comment offset dropped") << "C,<*72Fine>F" << "F" << "" << "" << "Fine";
  }
  void focusMovesSeedTheFields() {
    QFETCH(QString, music);
    ChartEditSession s(testChart(music.toStdString()), fixedClock);
    s.dispatch(action::SetAlternate{"junk("});  // leaves a flag to clear
    // The step from cell 0 to cell 1 makes dispatch refill the four drafts and reset both invalid
    // flags.
    QVERIFY(s.dispatch(action::Nav{1, false}));
    QFETCH(QString, token);
    QCOMPARE(QString::fromStdString(s.state()->tokenDraft), token);
    QFETCH(QString, alt);
    QCOMPARE(QString::fromStdString(s.state()->altDraft), alt);
    QFETCH(QString, over);
    QCOMPARE(QString::fromStdString(s.state()->overDraft), over);
    QFETCH(QString, comment);
    QCOMPARE(QString::fromStdString(s.state()->commentDraft), comment);
    QVERIFY(!s.state()->tokenInvalid);
    QVERIFY(!s.state()->altInvalid);
  }

  void clearingTheFocusEmptiesTheFields() {
    ChartEditSession s(testChart("C7(Db7),<Fine>F"), fixedClock);
    s.dispatch(action::Nav{1, false});
    QCOMPARE(s.state()->commentDraft, std::string("Fine"));
    // Going from cell 1 to no cell is a focus change too, so the drafts are refilled, this time
    // with empty strings.
    QVERIFY(s.dispatch(action::SelectCell{std::nullopt}));
    QVERIFY(!(s.state()->focus).has_value());
    QCOMPARE(s.state()->tokenDraft, std::string());
    QCOMPARE(s.state()->commentDraft, std::string());
  }

  void invalidTextStaysInTheField() {
    ChartEditSession s(testChart("C7,F"), fixedClock);
    // A rejected token changes neither the focus nor the cells, so dispatch does not refill the
    // drafts and the typed text keeps its flag. The call still returns true, as the state differs
    // by value.
    QVERIFY(s.dispatch(action::SetToken{"Hmaj"}));
    QVERIFY(s.state()->tokenInvalid);
    QCOMPARE(s.state()->tokenDraft, std::string("Hmaj"));
    QCOMPARE(tokenAt(s, 0), std::string("C7"));
  }

  void storedTokenReplacesTheTypedText() {
    ChartEditSession s(testChart("F,C7"), fixedClock);
    s.dispatch(action::SetToken{" c7 "});
    QCOMPARE(tokenAt(s, 0), std::string("C7"));
    QCOMPARE(s.state()->tokenDraft, std::string("C7"));
    s.dispatch(action::Nav{1, false});
    s.dispatch(action::SetToken{" c7 "});  // the cell holds C7 already
    // The cells are equal before and after, so no refill happens and the typed spaces and lower
    // case remain.
    QCOMPARE(s.state()->tokenDraft, std::string(" c7 "));
  }

  void dirtyFollowsTheContent() {
    ChartEditSession s(testChart("C,F"), fixedClock);
    QVERIFY(s.dispatch(action::Quality{"7"}));
    QVERIFY(s.dirty());
    // Undo brings back equal content, and dirty compares by value, so the edits made in between do
    // not count.
    s.dispatch(action::Undo{});
    QVERIFY(!s.dirty());
    s.dispatch(action::Meta{meta::Title{"Other"}});
    QVERIFY(s.dirty());
  }

  void nothingChangedStoresNothing() {
    IRealChart none = testChart("");
    none.cells.clear();
    ChartEditSession s(none, fixedClock);
    const StatePtr before = s.state();
    QVERIFY(!s.dispatch(action::Quality{"7"}));
    // Pointer equality holds because dispatch returns before assigning state_ when the new state
    // equals the old one.
    QVERIFY(s.state() == before);
  }

  // A save whose stored chart reads back different leaves the editor dirty; one that
  // reads back equal clears it.
  void savedStateIsTheChartReadBack() {
    ChartEditSession s(testChart("C,F"), fixedClock);
    s.dispatch(action::Quality{"7"});
    IRealChart lost = testChart("C,F");
    // Replaces the chart compared against and leaves the edited state alone, so C7 in the editor
    // now differs from the C read back.
    s.markSaved(lost);
    QVERIFY(s.dirty());
    IRealChart same;
    same.meta = s.state()->meta;
    same.cells = *s.state()->cells;
    s.markSaved(same);
    QVERIFY(!s.dirty());
  }

  // "s" typed on C7 begins the word sus; after the focus has moved to F, the rest of
  // the word must not write C7sus over F.
  void wordFinishedAfterAFocusMoveLeavesTheNewCell() {
    int64_t t = 1000;
    ChartEditSession s(testChart("C7,F,G"), [&t] { return t; });
    s.dispatch(action::KeyTyped{u's', t});
    t += 20;
    s.dispatch(action::Nav{1, false});
    t += 20;
    s.dispatch(action::KeyTyped{u'u', t});
    t += 20;
    s.dispatch(action::KeyTyped{u's', t});
    QCOMPARE(tokenAt(s, 0), std::string("C7"));
    QCOMPARE(tokenAt(s, 1), std::string("F"));
  }

  // Without a focus change the word buffer is kept, even when an edit of the cell refills the
  // drafts.
  void wordOnOneCellStillFinishes() {
    ChartEditSession s(testChart("C7,F"), fixedClock);
    for (char16_t c : std::u16string(u"sus")) s.dispatch(action::KeyTyped{c, 1000});
    QCOMPARE(tokenAt(s, 0), std::string("C7sus"));
  }

  void epochMillisIsNow() {
    const int64_t a = epochMillis();
    // A count in seconds instead of milliseconds would fall about a thousand times short of this
    // bound.
    QVERIFY(a > 1'600'000'000'000);
    QVERIFY(epochMillis() >= a);
  }
};

PINDRAKE_QT_TEST(ChartEditSessionTest)
#include "chart_edit_session_test.moc"
