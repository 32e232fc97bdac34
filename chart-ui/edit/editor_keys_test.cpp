/*
 * Runs tables of hardware key events through the chart's and the text fields' key mapping and
 * compares the outcome as text. Each row gives a Qt key, a scan code, the modifiers and the text
 * the platform would deliver, from which the test method builds a QKeyEvent directly; no window or
 * focus is involved. The scan codes match the X11 and Wayland table, and 0 stands for an event
 * without one.
 */
#include <QtTest/QTest>

#include "chart-ui/edit/editor_keys.h"
#include "testing/qt/qt_test.h"

using namespace pindrake::ui;
using namespace pindrake::ui::edit;
using namespace pindrake::core::edit;

namespace {

constexpr auto CTRL = Qt::ControlModifier;
constexpr auto META = Qt::MetaModifier;
constexpr auto SHIFT = Qt::ShiftModifier;

// Rows fill this by position, so the order of the fields matters. The scan code and the Qt key may
// disagree on purpose, to show which of them decides.
struct Key {
  int qtKey;
  quint32 scan;
  Qt::KeyboardModifiers mods;
  QString text;
};

// The action's text includes its field values, so a row checks the step, the extension and the
// time as well as the kind of action. "-" means the event was left unhandled.
QString outcome(const ChartKey& k) {
  if (k.save) return QStringLiteral("save");
  if (k.action) return QString::fromStdString(toString(*k.action));
  return QStringLiteral("-");
}

}  // namespace

// The macro has to stand at global scope. It lets addColumn and QFETCH carry a Key inside a
// QVariant.
Q_DECLARE_METATYPE(Key)

class EditorKeysTest : public QObject {
  Q_OBJECT
 private slots:
  void chartKeys_data() {
    QTest::addColumn<Key>("key");
    QTest::addColumn<QString>("result");
    // Control with a letter delivers the letter's place in the alphabet: S is the 19th. That is
    // below 32, so it does not count as a character.
    const QString ctrlS = QString(QChar(19));
    QTest::newRow("ctrl-s") << Key{Qt::Key_S, 39, CTRL, ctrlS} << "save";
    QTest::newRow("command-s") << Key{Qt::Key_S, 39, META, "s"} << "save";
    QTest::newRow("ctrl-shift-s") << Key{Qt::Key_S, 39, CTRL | SHIFT, ctrlS} << "save";
    // The physical S key saves whatever the layout makes of it.
    QTest::newRow("ctrl on the S key of another layout") << Key{Qt::Key_O, 39, CTRL, "o"} << "save";
    // Scan code 52 is not in the table and character 26 is dropped, so the "z" comes from the Qt
    // key.
    QTest::newRow("ctrl-z") << Key{Qt::Key_Z, 52, CTRL, QString(QChar(26))} << "Undo";
    QTest::newRow("ctrl-shift-z") << Key{Qt::Key_Z, 52, CTRL | SHIFT, QString(QChar(26))} << "Redo";
    // Here the text itself is a capital "Z", which must be lowered before it can match.
    QTest::newRow("command-shift-z") << Key{Qt::Key_Z, 52, META | SHIFT, "Z"} << "Redo";
    QTest::newRow("ctrl-c") << Key{Qt::Key_C, 54, CTRL, QString(QChar(3))} << "Copy";
    QTest::newRow("ctrl-x") << Key{Qt::Key_X, 53, CTRL, QString(QChar(24))} << "Cut";
    QTest::newRow("ctrl-v") << Key{Qt::Key_V, 55, CTRL, QString(QChar(22))} << "Paste";
    QTest::newRow("ctrl-backslash") << Key{Qt::Key_Backslash, 51, CTRL, QString(QChar(28))} << "InsertCell";
    QTest::newRow("ctrl-backspace") << Key{Qt::Key_Backspace, 22, CTRL, "\b"} << "DeleteCell";
    // A command letter without a shortcut must neither act nor type a "q".
    QTest::newRow("ctrl-q") << Key{Qt::Key_Q, 24, CTRL, QString(QChar(17))} << "-";
    QTest::newRow("ctrl-right") << Key{Qt::Key_Right, 114, CTRL, ""} << "-";
    QTest::newRow("backspace") << Key{Qt::Key_Backspace, 22, {}, "\b"} << "PhysicalBackspace";
    // Character 127 is above the control range; the physical key has to win before the text is
    // considered.
    QTest::newRow("delete") << Key{Qt::Key_Delete, 119, {}, QString(QChar(127))} << "Clear";
    QTest::newRow("right") << Key{Qt::Key_Right, 114, {}, ""} << "Nav(delta=1, extend=false)";
    QTest::newRow("shift-right") << Key{Qt::Key_Right, 114, SHIFT, ""} << "Nav(delta=1, extend=true)";
    QTest::newRow("left") << Key{Qt::Key_Left, 113, {}, ""} << "Nav(delta=-1, extend=false)";
    QTest::newRow("shift-down") << Key{Qt::Key_Down, 116, SHIFT, ""} << "NavRow(delta=1, extend=true)";
    QTest::newRow("up") << Key{Qt::Key_Up, 111, {}, ""} << "NavRow(delta=-1, extend=false)";
    // HomeRow has no extend field, so Shift changes nothing.
    QTest::newRow("shift-home") << Key{Qt::Key_Home, 110, SHIFT, ""} << "HomeRow";
    QTest::newRow("end") << Key{Qt::Key_End, 115, {}, ""} << "EndRow";
    QTest::newRow("shift-return") << Key{Qt::Key_Return, 36, SHIFT, "\r"} << "Nav(delta=1, extend=false)";
    QTest::newRow("keypad enter") << Key{Qt::Key_Enter, 104, Qt::KeypadModifier, "\r"}
                                  << "Nav(delta=1, extend=false)";
    QTest::newRow("space") << Key{Qt::Key_Space, 65, {}, " "} << "Space";
    // Typed characters keep their case, unlike command letters. The 77 is the time that
    // chartKeys() passes in.
    QTest::newRow("capital A") << Key{Qt::Key_A, 38, SHIFT, "A"} << "KeyTyped(char=A, atMillis=77)";
    QTest::newRow("s types") << Key{Qt::Key_S, 39, {}, "s"} << "KeyTyped(char=s, atMillis=77)";
    QTest::newRow("#") << Key{Qt::Key_NumberSign, 12, SHIFT, "#"} << "KeyTyped(char=#, atMillis=77)";
    QTest::newRow("^") << Key{Qt::Key_AsciiCircum, 15, SHIFT, "^"} << "KeyTyped(char=^, atMillis=77)";
    QTest::newRow("-") << Key{Qt::Key_Minus, 20, {}, "-"} << "KeyTyped(char=-, atMillis=77)";
    QTest::newRow("+") << Key{Qt::Key_Plus, 21, SHIFT, "+"} << "KeyTyped(char=+, atMillis=77)";
    QTest::newRow("7") << Key{Qt::Key_7, 16, {}, "7"} << "KeyTyped(char=7, atMillis=77)";
    // With scan code 0 the Qt key decides, and it names no special key, so the character is typed.
    QTest::newRow("accented letter") << Key{Qt::Key_Eacute, 0, {}, QString::fromUtf8("é")}
                                     << QString::fromUtf8("KeyTyped(char=é, atMillis=77)");
    QTest::newRow("slash") << Key{Qt::Key_Slash, 61, {}, "/"} << "-";
    QTest::newRow("parenthesis") << Key{Qt::Key_ParenLeft, 18, SHIFT, "("} << "-";
    QTest::newRow("asterisk") << Key{Qt::Key_Asterisk, 17, SHIFT, "*"} << "-";
    QTest::newRow("escape") << Key{Qt::Key_Escape, 9, {}, QString(QChar(27))} << "-";
    // A layout whose arrow key reports another Qt key still moves by its scan code.
    QTest::newRow("scan code wins") << Key{Qt::Key_unknown, 114, {}, ""} << "Nav(delta=1, extend=false)";
    // Synthesised events without a scan code fall back to the Qt key.
    QTest::newRow("no scan code") << Key{Qt::Key_Left, 0, {}, ""} << "Nav(delta=-1, extend=false)";
  }
  void chartKeys() {
    QFETCH(Key, key);
    // The scan code is the fourth argument; the native virtual key and native modifiers stay 0.
    QKeyEvent event(QEvent::KeyPress, key.qtKey, key.mods, key.scan, 0, 0, key.text);
    QFETCH(QString, result);
    QCOMPARE(outcome(chartKey(event, 77)), result);
  }

  void keyReleasesAreLeftAlone() {
    // This key would move the cursor if pressed, so only the event type can be what stops it.
    QKeyEvent event(QEvent::KeyRelease, Qt::Key_Right, {}, 114, 0, 0, {});
    QVERIFY(!chartKey(event, 0).handled());
    QVERIFY(!navKey(event));
  }

  void navKeys_data() {
    QTest::addColumn<Key>("key");
    QTest::addColumn<QString>("result");
    // Return drops both modifiers: Control does not block the move and Shift does not extend it.
    QTest::newRow("return with modifiers") << Key{Qt::Key_Return, 36, CTRL | SHIFT, "\r"}
                                           << "Nav(delta=1, extend=false)";
    QTest::newRow("shift-left") << Key{Qt::Key_Left, 113, SHIFT, ""} << "Nav(delta=-1, extend=true)";
    // The same press gives "-" in the chart table, because only chartKey() treats Control as a
    // command.
    QTest::newRow("ctrl-right") << Key{Qt::Key_Right, 114, CTRL, ""} << "Nav(delta=1, extend=false)";
    QTest::newRow("down") << Key{Qt::Key_Down, 116, {}, ""} << "NavRow(delta=1, extend=false)";
    QTest::newRow("home") << Key{Qt::Key_Home, 110, {}, ""} << "-";
    QTest::newRow("tab") << Key{Qt::Key_Tab, 23, {}, "\t"} << "-";
    QTest::newRow("letter") << Key{Qt::Key_A, 38, {}, "a"} << "-";
  }
  void navKeys() {
    QFETCH(Key, key);
    QKeyEvent event(QEvent::KeyPress, key.qtKey, key.mods, key.scan, 0, 0, key.text);
    const auto a = navKey(event);
    QFETCH(QString, result);
    QCOMPARE(a ? QString::fromStdString(toString(*a)) : QStringLiteral("-"), result);
  }
};

PINDRAKE_QT_TEST(EditorKeysTest)
#include "editor_keys_test.moc"
