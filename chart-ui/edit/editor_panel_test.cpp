/*
 * Drives the editor in a test window and checks the session's data against the items on screen. A
 * test usually opens a small chart, shows the window, clicks keys or types into fields, then reads
 * cells, song data or the draft from the session and labels and lit states from the QML items. The
 * tests up to the wide image use a wide window with the panel's fields; those after it use a
 * narrow one with the chord keyboard. Several save a grabbed image for viewing, which no test
 * compares with another.
 */
#include <QtTest/QTest>

#include "chart-ui/edit/chord_keyboard.h"
#include "core/chart/ireal.h"
#include "testing/chart-ui/chart_test_window.h"
#include "testing/chart-ui/editor_session_access.h"
#include "testing/chart-ui/editor_test_window.h"
#include "testing/qt/qt_test.h"

using namespace pindrake::ui;
using namespace pindrake::ui::edit;
using namespace pindrake::core;
using namespace pindrake::core::edit;

namespace {

// The index is not checked and must lie inside the opened chart. The tests call this afresh after
// each edit instead of holding the reference across a change of state.
const IRealCell& cellAt(EditorSession* s, std::size_t i) { return (*s->state().cells)[i]; }

// The text input inside a kit field.
QQuickItem* inputOf(QQuickItem* field) {
  // The search is recursive, since the input sits inside the field. Only the start of the class
  // name is compared, because QML can add a suffix to the names of the types it derives.
  for (QQuickItem* item : field->findChildren<QQuickItem*>())
    if (QByteArray(item->metaObject()->className()).startsWith("QQuickTextInput")) return item;
  return nullptr;
}

// Characters go out one at a time, so the field and the session react to every keystroke; the undo
// and rewriting tests rely on that.
void typeText(EditorWindow& w, const QString& text) {
  for (QChar c : text) {
    if (c == u' ') w.key(Qt::Key_Space, scan::SPACE, {}, " ");
    else w.type(c);
  }
}

// A failed check returns only from this helper: the test is marked as failed, but its caller
// carries on. The active focus is polled because it may need the event loop to run.
void focusField(QQuickItem* field) {
  QQuickItem* input = inputOf(field);
  QVERIFY(input);
  input->forceActiveFocus();
  QTRY_VERIFY(input->hasActiveFocus());
}

QStringList suggestionsOf(QQuickItem* field) { return field->property("suggestions").toStringList(); }

}  // namespace

class EditorPanelTest : public QObject {
  Q_OBJECT
 private slots:
  void noFocusedCellDisablesTheKeys() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C,D"));
    // Clearing the focus before the window is shown means that the keys are first displayed
    // without a cell.
    w.session->dispatch(action::SelectCell{std::nullopt});
    QVERIFY(w.show());
    for (const char* name : {"deleteSpace", "insertSpace", "sizeN", "sizeS", "slashW", "timeSigKey",
                             "offsetUp", "offsetDown", "symbol0_0", "symbol2_3", "symbol3_7"}) {
      QQuickItem* key = w.find(name);
      QVERIFY2(key, name);
      QVERIFY2(!key->isEnabled(), name);
      QVERIFY2(!key->property("accent").toBool(), name);
    }
    QCOMPARE(w.find("timeSigKey")->property("label").toString(), QStringLiteral("---"));
    // Only the keys depend on a focused cell; the chord field stays open for typing.
    QVERIFY(w.find("chordField")->isEnabled());
  }

  void sizeKeys() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C,D"));
    QVERIFY(w.show());
    QVERIFY(w.find("sizeN")->property("accent").toBool());
    QVERIFY(!w.find("sizeS")->property("accent").toBool());
    w.click(w.find("sizeN"));
    // The cell already has normal size, so a click on the lit key must send nothing. The count of
    // 0 also shows that opening the chart and showing the window dispatched nothing.
    QCOMPARE(EditorSessionTestAccess::dispatchCount(*w.session), 0);
    w.click(w.find("sizeS"));
    QVERIFY(cellAt(w.session, 0).small());
    QVERIFY(w.find("sizeS")->property("accent").toBool());
    QVERIFY(!w.find("sizeN")->property("accent").toBool());
    // A panel key hands the keyboard back to the chart, so that the next hardware key acts on the
    // cells.
    QVERIFY(w.chartSlot()->hasActiveFocus());
    w.click(w.find("sizeN"));
    QVERIFY(!cellAt(w.session, 0).small());
  }

  void symbolKeysLightAndAct() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C,D,E,F"));
    QVERIFY(w.show());
    QQuickItem* segno = w.find("symbol3_7");
    QVERIFY(!segno->property("accent").toBool());
    w.click(segno);
    // The segno is stored as the annotation "S" of the focused cell, and the key lights from that
    // data rather than from the click.
    QCOMPARE(cellAt(w.session, 0).annots(), std::vector<std::string>{"S"});
    QVERIFY(segno->property("accent").toBool());
    QVERIFY(w.chartSlot()->hasActiveFocus());
    // The four ending keys are as wide as the keys of a full row and fill its first half.
    QCOMPARE(w.find("symbol2_0")->width(), w.find("symbol0_0")->width());
    // Equal x for the fourth key of both rows means three equal keys and gaps before it, so the
    // shorter row has not been stretched.
    QCOMPARE(w.find("symbol2_3")->x(), w.find("symbol0_3")->x());
    QCOMPARE(w.find("symbol1_0")->property("label").toString(), QString::fromUtf8("\U0001D100 "));
  }

  void timeSignatureMenu() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C,T34D,E"));
    QVERIFY(w.show());
    // The focus starts on cell 0; one step reaches the cell whose "T34" shows as "3/4".
    w.session->dispatch(action::Nav{1, false});
    QQuickItem* key = w.find("timeSigKey");
    QCOMPARE(key->property("label").toString(), QStringLiteral("3/4"));
    QVERIFY(key->property("accent").toBool());
    QQuickItem* menu = w.find("timeSigMenu");
    w.click(key);
    QVERIFY(menu->property("expanded").toBool());
    QQuickItem* none = w.find("timeSigNone");
    // The item is looked up once and only its visibility is polled, so it must exist as soon as
    // the menu has expanded.
    QTRY_VERIFY(none && none->isVisible());
    const QImage image = w.grab();
    image.save(testOutputPath("editor-time-signature-menu.png"));
    w.click(none);
    QVERIFY(!menu->property("expanded").toBool());
    // Choosing no signature removes the "T34" annotation itself and leaves the list empty.
    QVERIFY(cellAt(w.session, 1).annots().empty());
    QCOMPARE(key->property("label").toString(), QStringLiteral("---"));
  }

  void chordFieldTypesAndSuggests() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("F,G,A"));
    QVERIFY(w.show());
    QQuickItem* field = w.find("chordField");
    // The two moves end on the first cell again, and the field must show that cell's chord.
    w.session->nav(1);
    w.session->nav(-1);
    QCOMPARE(field->property("value").toString(), QStringLiteral("F"));
    focusField(field);
    w.key(Qt::Key_Backspace, scan::BACKSPACE, {}, "\b");  // the field's own edit
    QCOMPARE(w.session->state().tokenDraft, std::string());
    // The field held "F", so Backspace had a letter to remove: the draft empties and the focus
    // stays on cell 0. The end of this test covers a Backspace with nothing to remove.
    QCOMPARE(w.session->focusCell(), 0);
    typeText(w, "C7");
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("C7"));
    QCOMPARE(suggestionsOf(field),
             (QStringList{"C7alt", "C7b9", "C7#9", "C7sus", "C7susb9", "C7#11", "C7b5", "C7#5"}));
    QVERIFY(inputOf(field)->hasActiveFocus());  // typing stayed in the field
    const QImage image = w.grab();
    image.save(testOutputPath("editor-wide-suggestions.png"));
    // Arrows move the chart's focus, the keyboard stays in the field.
    w.key(Qt::Key_Right, scan::RIGHT, Qt::ShiftModifier);
    QCOMPARE(w.session->state().focus, std::optional<int32_t>(1));
    // Shift keeps the anchor on cell 0 while the focus moves to 1, so the selection spans both
    // cells.
    QCOMPARE(w.session->state().anchor, std::optional<int32_t>(0));
    QCOMPARE(field->property("value").toString(), QStringLiteral("G"));
    // Control does not stop Return from moving on, as navKey() ignores it; the focus goes from 1
    // to 2.
    w.key(Qt::Key_Return, scan::RETURN, Qt::ControlModifier, "\r");
    QCOMPARE(w.session->state().focus, std::optional<int32_t>(2));
    QVERIFY(inputOf(field)->hasActiveFocus());
    // Backspace in an empty field deletes backwards on the chart.
    w.session->setToken("");
    const int before = EditorSessionTestAccess::dispatchCount(*w.session);
    w.key(Qt::Key_Backspace, scan::BACKSPACE, {}, "\b");
    // The same key now reaches the chart, since the field has nothing left to delete. At least one
    // dispatch is required, not an exact number.
    QVERIFY(EditorSessionTestAccess::dispatchCount(*w.session) > before);
  }

  // The engine rewrites the typed text (a capital root); the caret stays where it was.
  void caretStaysWhenTheEngineRewrites() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C7,D"));
    QVERIFY(w.show());
    QQuickItem* field = w.find("chordField");
    focusField(field);
    w.session->setToken("c7");  // the cell holds C7 already: the text stays as typed
    QQuickItem* input = inputOf(field);
    QCOMPARE(input->property("text").toString(), QStringLiteral("c7"));
    // With the caret between "c" and "7", typing "b" gives "cb7", which the engine turns into
    // "Cb7". Replacing the whole text would put the caret at 3, so the field has to restore it to
    // 2, just after the new letter.
    input->setProperty("cursorPosition", 1);
    w.type(u'b');
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("Cb7"));
    QCOMPARE(input->property("text").toString(), QStringLiteral("Cb7"));
    QCOMPARE(input->property("cursorPosition").toInt(), 2);
  }

  void alternateSwitch() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C7,D"));
    QVERIFY(w.show());
    QQuickItem* field = w.find("chordField");
    // Calls the switch's QML function by name; index 1 is the alternate chord.
    QMetaObject::invokeMethod(w.find("chordSwitch"), "select", Q_ARG(int, 1));
    QCOMPARE(field->property("placeholder").toString(), QStringLiteral("Alternate chord"));
    QVERIFY(!w.find("slashW")->isEnabled());
    focusField(field);
    typeText(w, "Db7");
    // The alternate is stored in parentheses behind the main chord, which stays untouched, and the
    // field shows only the part inside them.
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("C7(Db7)"));
    QCOMPARE(field->property("value").toString(), QStringLiteral("Db7"));
  }

  void slashKeyAndInvalidText() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C7,D"));
    QVERIFY(w.show());
    w.click(w.find("slashW"));
    QCOMPARE(w.session->state().tokenDraft, std::string("W/"));
    QVERIFY(w.find("slashW")->property("accent").toBool());
    // "W/" without a bass note is kept as a draft and flagged as an error, while the cell keeps
    // its last valid chord.
    QCOMPARE(w.find("chordField")->property("error").toString(), QStringLiteral("Not a chord iReal reads"));
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("C7"));
  }

  void textFieldAndOffsets() {
    EditorWindow w(1100, 900);
    w.session->open(testChart("C,D"));
    QVERIFY(w.show());
    QQuickItem* field = w.find("textField");
    focusField(field);
    // An empty field offers the whole list. Typing narrows it without regard to case: "d.c." finds
    // the "D.C." entries.
    QCOMPARE(suggestionsOf(field).size(), 22);
    // There is no text to shift yet, so the offset keys stay off until something has been typed.
    QVERIFY(!w.find("offsetUp")->isEnabled());
    typeText(w, "d.c.");
    QCOMPARE(suggestionsOf(field), (QStringList{"D.C. al Coda", "D.C. al Fine", "D.C. al 1st End.",
                                                "D.C. al 2nd End.", "D.C. al 3rd End."}));
    QVERIFY(w.find("offsetUp")->isEnabled());
    w.click(w.find("offsetUp"));
    // The offset is stored as a prefix of the comment itself: one step up makes "*8d.c." out of
    // "d.c.", and the typed case is kept.
    QCOMPARE(cellAt(w.session, 0).comments(), std::vector<std::string>{"*8d.c."});
    // Backspace in the empty text field does nothing to the chart.
    w.session->setComment("");
    focusField(field);
    const int before = EditorSessionTestAccess::dispatchCount(*w.session);
    // This is the counterpart to the chord field, where Backspace in an empty field acts on the
    // chart.
    w.key(Qt::Key_Backspace, scan::BACKSPACE, {}, "\b");
    QCOMPARE(EditorSessionTestAccess::dispatchCount(*w.session), before);
  }

  void songFields() {
    EditorWindow w(1100, 1200);
    w.session->open(testChart("C,D"));
    QVERIFY(w.show());
    QQuickItem* composer = w.find("composerField");
    focusField(composer);
    w.key(Qt::Key_Space, scan::SPACE, {}, " ");
    // A lone space is not accepted as a composer: the value stays unset and the input is emptied
    // again.
    QVERIFY(!(w.session->state().meta.composer).has_value());
    QCOMPARE(inputOf(composer)->property("text").toString(), QString());
    QQuickItem* style = w.find("styleField");
    focusField(style);
    typeText(w, "cu");
    QCOMPARE(suggestionsOf(style), (QStringList{"Cuba: Bolero", "Cuba: Cha Cha Cha",
                                                "Cuba: Son Montuno 2-3", "Cuba: Son montuno 3-2"}));
    QMetaObject::invokeMethod(style, "pick", Q_ARG(QString, "Cuba: Bolero"));
    QCOMPARE(w.session->state().meta.style, std::optional<std::string>("Cuba: Bolero"));
    QQuickItem* tempo = w.find("tempoField");
    focusField(tempo);
    typeText(w, "12a");
    // One letter spoils the whole entry, including the digits before it. The field ends up empty,
    // so the "140" that follows starts afresh.
    QVERIFY(!(w.session->state().meta.tempo).has_value());
    QCOMPARE(inputOf(tempo)->property("text").toString(), QString());
    typeText(w, "140");
    QCOMPARE(w.session->state().meta.tempo, std::optional<int32_t>(140));
    QMetaObject::invokeMethod(w.find("modeSwitch"), "select", Q_ARG(int, 1));
    QVERIFY(w.session->state().meta.minor);
    // The mode is a flag of its own; switching to minor leaves the key text at "C".
    QCOMPARE(w.session->state().meta.key, std::string("C"));
    QCOMPARE(w.find("modeSwitch")->property("selected").toInt(), 1);
    // Consecutive keystrokes in one field are one undo step.
    w.session->undo();
    QVERIFY(!w.session->state().meta.minor);
    // The first undo took back the mode. This one removes the digits 1, 4 and 0 together, so the
    // tempo is unset rather than 14.
    w.session->undo();
    QVERIFY(!(w.session->state().meta.tempo).has_value());
  }

  // "=" separates a link's fields: the title field shows the U+FF1D a save stores,
  // and typing goes on after it.
  void anEqualsSignTypedInTheTitleShowsAsTheStandIn() {
    EditorWindow w(1100, 1200);
    w.session->open(testChart("C,D"));
    QVERIFY(w.show());
    QQuickItem* title = w.find("titleField");
    focusField(title);
    // Empties the field directly, so that the title consists of just the typed characters.
    inputOf(title)->setProperty("text", QString());
    typeText(w, "E=MC2");
    QCOMPARE(w.session->state().meta.title, std::string("E\uFF1DMC2"));
    QCOMPARE(inputOf(title)->property("text").toString(), QStringLiteral("E\uFF1DMC2"));
    // The replacement for "=" is also a single UTF-16 unit, so five keystrokes leave the caret at
    // 5.
    QCOMPARE(inputOf(title)->property("cursorPosition").toInt(), 5);
  }

  void wideScreenImage() {
    EditorWindow w(1180, 820);
    const auto charts = IReal::parse("irealbook://Solar=Davis Miles=Medium Swing=C-=n=C-^7 |G-7 C7 |F^7 |F^7 |F-7 |Bb7 |Eb^7 |Ebh7 Ab7 |Db^7 |Dh7 G7b9 Z");
    // front() on an empty list would be undefined, so the parse is checked first.
    QVERIFY(!charts.empty());
    w.session->open(charts.front());
    QVERIFY(w.show());
    w.session->dispatch(action::Nav{1, false});
    // The plain move put the focus on cell 1; two extending moves take it to 3, so the image shows
    // a selection of three cells.
    w.session->dispatch(action::Nav{1, true});
    w.session->dispatch(action::Nav{1, true});
    const QImage image = w.grab();
    QVERIFY(image.save(testOutputPath("editor-wide.png")));
  }

  // ---- the on-screen keyboard

  void keyboardWithoutFocus() {
    EditorWindow w(420, 860);
    w.session->open(testChart("C,D"));
    QVERIFY(w.show());
    auto* keys = w.find<QQuickItem>("keyRows");
    QVERIFY(keys);
    ChordKeyboard* kb = w.root->findChild<ChordKeyboard*>();
    kb->toggle(ChordKeyboard::Popover::MARKS);
    QVERIFY(w.find("popoverPanel")->isVisible());
    w.session->dispatch(action::SelectCell{std::nullopt});
    // The panel needs both an open picker and a focused cell, so losing the cell hides it without
    // closing the picker.
    QVERIFY(!w.find("popoverPanel")->isVisible());
    QVERIFY(w.find("marksKey")->property("active").toBool());  // its picker is still the open one
    for (const char* name : {"altKey", "qualityKey", "textKey", "deleteKey", "insertKey", "rootC",
                             "sizeKey", "nextKey", "undoKey"})
      QVERIFY2(!w.find(name)->isEnabled(), name);
    QCOMPARE(w.find("spacerKey")->property("label").toString(), QString::fromUtf8("\u2193"));
    QCOMPARE(w.find("leftBarKey")->property("label").toString(), QStringLiteral("|"));
    w.session->dispatch(action::SelectCell{0});
    // The picker was never closed, so focusing a cell brings the panel back without another
    // toggle.
    QVERIFY(w.find("popoverPanel")->isVisible());
  }

  void keyboardKeysEdit() {
    EditorWindow w(420, 860);
    w.session->open(testChart("C-7,x,D"));
    QVERIFY(w.show());
    w.click(w.find("quality 9"));
    // The key appends to the quality that is there, "-7" and then "9", instead of replacing it.
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("C-79"));
    QVERIFY(w.chartSlot()->hasActiveFocus());
    QVERIFY(w.find("undoKey")->isEnabled());
    w.click(w.find("undoKey"));
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("C-7"));
    // Spacer taps cycle 1, 2, 3, 0 with their captions.
    const QStringList captions{"\u21CA", "\u21F6", "\u2193", "\u2193"};
    const std::vector<int32_t> counts{1, 2, 3, 0};
    // The taps send 1, 2, 3 and 3; the last meets a cell that already holds 3 and clears it to 0.
    for (int i = 0; i < 4; ++i) {
      w.click(w.find("spacerKey"));
      QCOMPARE(cellAt(w.session, 0).spacer(), counts[static_cast<std::size_t>(i)]);
    }
    w.click(w.find("bassKey"));
    QVERIFY(w.find("bassKey")->property("active").toBool());
    w.click(w.find("nextKey"));
    QCOMPARE(w.session->focusCell(), 1);
  }

  void keyboardPickers() {
    // The property is read once at creation, so it has to be part of the QML that builds the
    // keyboard; setting it later would not open the picker.
    EditorWindow w(420, 860, "openQualities: true");
    w.session->open(testChart("C^7,D,E"));
    QVERIFY(w.show());
    ChordKeyboard* kb = w.root->findChild<ChordKeyboard*>();
    QCOMPARE(kb->popover(), ChordKeyboard::Popover::QUALITY);
    const QVariantList rows = kb->pickerRows();
    QCOMPARE(rows.size(), 14);
    QCOMPARE(rows.last().toList().size(), 1);
    QCOMPARE(rows[3].toList().size(), 4);
    // The first key carries "^7", the quality of the focused C^7, so it is active; its caption
    // shows "^" as "Δ".
    QVERIFY(rows[0].toList()[0].toMap()["active"].toBool());
    QCOMPARE(rows[0].toList()[0].toMap()["caption"].toString(), QString::fromUtf8("Δ7"));
    QImage image = w.grab();
    QVERIFY(image.save(testOutputPath("keyboard-qualities.png")));
    // The panel scrolls; closed and opened again it starts at its top.
    QQuickItem* area = w.find("pickerArea");
    // Without content taller than the area, a position of 120 would prove nothing about the return
    // to the top.
    QVERIFY(area->property("contentHeight").toReal() > area->height());
    area->setProperty("contentY", 120);
    kb->toggle(ChordKeyboard::Popover::QUALITY);
    kb->toggle(ChordKeyboard::Popover::QUALITY);
    QCOMPARE(area->property("contentY").toReal(), 0.0);
    w.click(w.find("pick -7"));
    // A pick replaces the quality and keeps the root, so C^7 becomes C-7; the suffix keys would
    // have appended to it.
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("C-7"));
    QCOMPARE(kb->popover(), ChordKeyboard::Popover::NONE);
    // "4/4" opens the time signatures, "%" switches to the percent picker.
    w.click(w.find("timeSigKey"));
    QCOMPARE(kb->popover(), ChordKeyboard::Popover::TIME_SIG);
    // This key sits in the time signature picker and swaps one picker for the other in a single
    // click.
    w.click(w.find("percentKey"));
    QCOMPARE(kb->popover(), ChordKeyboard::Popover::PERCENT);
    image = w.grab();
    QVERIFY(image.save(testOutputPath("keyboard-percent.png")));
    w.click(w.find("pick W/"));
    QCOMPARE(w.session->state().tokenDraft, std::string("W/"));
    // "W/" goes to the draft and is no edit of the chart, so the chord stays, yet the picker still
    // closes.
    QCOMPARE(cellAt(w.session, 0).chord(), std::optional<std::string>("C-7"));
    QCOMPARE(kb->popover(), ChordKeyboard::Popover::NONE);
    // Text mode and the command list.
    w.click(w.find("textKey"));
    QVERIFY(w.find("textBar")->isVisible());
    QVERIFY(!w.find("keyRows")->isVisible());
    w.click(w.find("commandsKey"));
    QCOMPARE(kb->popover(), ChordKeyboard::Popover::TEXT_COMMANDS);
    image = w.grab();
    QVERIFY(image.save(testOutputPath("keyboard-commands.png")));
    QQuickItem* fine = w.find("pick Fine");
    QVERIFY(fine);
    // The key is named by its caption, whereas pick() takes the value behind it, here "c:Fine";
    // the comment stored in the cell lacks the prefix.
    kb->pick(QStringLiteral("c:Fine"));
    QCOMPARE(cellAt(w.session, 0).comments(), std::vector<std::string>{"Fine"});
    QCOMPARE(kb->popover(), ChordKeyboard::Popover::NONE);
    w.click(w.find("closeText"));
    QVERIFY(!w.find("textBar")->isVisible());
  }

  void keyboardMarkPickers() {
    EditorWindow w(420, 860);
    w.session->open(testChart("*AC,N2D,SQE"));
    QVERIFY(w.show());
    ChordKeyboard* kb = w.root->findChild<ChordKeyboard*>();
    QVERIFY(w.find("sectionsKey")->property("active").toBool());
    w.click(w.find("sectionsKey"));
    w.click(w.find("pick B"));
    // A cell's section mark is replaced, not added to: "*A" gives way to "*B".
    QCOMPARE(cellAt(w.session, 0).annots(), std::vector<std::string>{"*B"});
    w.session->dispatch(action::Nav{1, false});
    w.click(w.find("endingsKey"));
    // The cell's "N2" lights the second key of the first row; picking the third ending then
    // replaces it with "N3".
    QVERIFY(kb->pickerRows()[0].toList()[1].toMap()["active"].toBool());
    w.click(w.find("pick 3."));
    QCOMPARE(cellAt(w.session, 1).annots(), std::vector<std::string>{"N3"});
    w.session->dispatch(action::Nav{1, false});
    w.click(w.find("marksKey"));
    const QVariantList marks = kb->pickerRows()[0].toList();
    QVERIFY(marks[0].toMap()["active"].toBool() && marks[1].toMap()["active"].toBool());
    // Marks can stand together, and picking an active one removes it: "Q" goes and "S" stays. The
    // temporary byte array lives until the end of the full expression, so the pointer stays valid
    // during find().
    w.click(w.find(QString::fromUtf8("pick \U0001D10C").toUtf8().constData()));
    QCOMPARE(cellAt(w.session, 2).annots(), std::vector<std::string>{"S"});
  }
};

PINDRAKE_QT_TEST(EditorPanelTest)
#include "editor_panel_test.moc"
