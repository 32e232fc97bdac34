/*
 * Turns Qt key events into editor actions. An event is first reduced to a physical key, from its
 * native code when it has one and from its Qt key otherwise. The chart's path then tries save, the
 * command shortcuts, the movement and deletion keys and last the typed characters, while the text
 * fields' path knows only cursor moves. No state is kept and nothing is dispatched here: the
 * caller receives a value and carries it out.
 */
#include "chart-ui/edit/editor_keys.h"

namespace pindrake::ui::edit {

using namespace core::edit;

namespace {

#if defined(Q_OS_MACOS)
// The two platform tables share a signature but not their numbers: 115 is Home here and End in the
// X11 table, so entries cannot be copied from one to the other.
PhysicalKey byCode(quint32 code) {
  switch (code) {
    case 124: return PhysicalKey::Right;
    case 123: return PhysicalKey::Left;
    case 125: return PhysicalKey::Down;
    case 126: return PhysicalKey::Up;
    case 115: return PhysicalKey::Home;
    case 119: return PhysicalKey::End;
    case 36: return PhysicalKey::Return;
    case 76: return PhysicalKey::KeypadEnter;
    case 49: return PhysicalKey::Space;
    case 117: return PhysicalKey::ForwardDelete;
    case 51: return PhysicalKey::Backspace;
    case 1: return PhysicalKey::S;
    case 47: return PhysicalKey::Period;
    case 14: return PhysicalKey::E;
    default: return PhysicalKey::Other;
  }
}
// Qt offers no usable scan code on macOS; the virtual key code there already names a key position
// rather than a character.
quint32 codeOf(const QKeyEvent& e) { return e.nativeVirtualKey(); }
#else
// X11 and Wayland key codes (evdev codes + 8).
PhysicalKey byCode(quint32 code) {
  switch (code) {
    case 114: return PhysicalKey::Right;
    case 113: return PhysicalKey::Left;
    case 116: return PhysicalKey::Down;
    case 111: return PhysicalKey::Up;
    case 110: return PhysicalKey::Home;
    case 115: return PhysicalKey::End;
    case 36: return PhysicalKey::Return;
    case 104: return PhysicalKey::KeypadEnter;
    case 65: return PhysicalKey::Space;
    case 119: return PhysicalKey::ForwardDelete;
    case 22: return PhysicalKey::Backspace;
    case 39: return PhysicalKey::S;
    case 60: return PhysicalKey::Period;
    case 26: return PhysicalKey::E;
    default: return PhysicalKey::Other;
  }
}
quint32 codeOf(const QKeyEvent& e) { return e.nativeScanCode(); }
#endif

PhysicalKey byQtKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Right: return PhysicalKey::Right;
    case Qt::Key_Left: return PhysicalKey::Left;
    case Qt::Key_Down: return PhysicalKey::Down;
    case Qt::Key_Up: return PhysicalKey::Up;
    case Qt::Key_Home: return PhysicalKey::Home;
    case Qt::Key_End: return PhysicalKey::End;
    case Qt::Key_Return: return PhysicalKey::Return;
    case Qt::Key_Enter:
      // Both results lead to the same move in chartKey() and navKey(); the distinction matters
      // only to direct callers of physicalKey().
      return modifiers & Qt::KeypadModifier ? PhysicalKey::KeypadEnter : PhysicalKey::Return;
    case Qt::Key_Space: return PhysicalKey::Space;
    case Qt::Key_Delete: return PhysicalKey::ForwardDelete;
    case Qt::Key_Backspace: return PhysicalKey::Backspace;
    case Qt::Key_S: return PhysicalKey::S;
    case Qt::Key_Period: return PhysicalKey::Period;
    case Qt::Key_E: return PhysicalKey::E;
    default: return PhysicalKey::Other;
  }
}

bool shiftHeld(const QKeyEvent& e) { return e.modifiers() & Qt::ShiftModifier; }

// The event's character: its first UTF-16 unit when 32 or above.
std::optional<char16_t> characterOf(const QKeyEvent& e) {
  const QString text = e.text();
  // Escape (27) and Backspace (8) fall below 32 and give no character. Delete's 127 passes, but
  // without a command key chartKey() handles ForwardDelete before it looks at the character.
  if (text.isEmpty() || text.at(0).unicode() < 32) return std::nullopt;
  return text.at(0).unicode();
}

}  // namespace

PhysicalKey physicalKey(const QKeyEvent& event) {
  return physicalKey(codeOf(event), event.key(), event.modifiers());
}

PhysicalKey physicalKey(quint32 code, int qtKey, Qt::KeyboardModifiers modifiers) {
  // A non-zero code that the table lacks gives Other without a second look at the Qt key. Only
  // code 0 reaches the fallback.
  return code != 0 ? byCode(code) : byQtKey(qtKey, modifiers);
}

bool commandHeld(const QKeyEvent& event) { return commandHeld(event.modifiers()); }

bool commandHeld(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

ChartKey chartKey(const QKeyEvent& event, int64_t nowMillis) {
  ChartKey out;
  if (event.type() != QEvent::KeyPress) return out;
  const PhysicalKey key = physicalKey(event);
  const bool command = commandHeld(event);
  // Save is decided by key position before any character is read, so Shift makes no difference,
  // and a layout that puts "o" on this key still saves with Control.
  if (command && key == PhysicalKey::S) {
    out.save = true;
    return out;
  }
  std::optional<char16_t> character = characterOf(event);
  const bool shift = shiftHeld(event);
  if (command) {
    if (key == PhysicalKey::Backspace) {
      out.action = action::DeleteCell{};
      return out;
    }
    // With Control held most platforms deliver a control character as text: the
    // command letter then comes from the layout's key.
    if (!character && event.key() >= 0x20 && event.key() < 0x7f)
      character = static_cast<char16_t>(event.key());
    // Ctrl+C may arrive as U+0003, which characterOf() drops; the Qt key 0x43 then supplies "C".
    // Ctrl+Right has neither text nor a Qt key in the ASCII range, so it ends here unhandled
    // instead of moving the cursor.
    if (!character) return out;
    // Qt's letter keys are upper case and Shift capitalises text, so both are lowered to match one
    // case label. Redo is told from Undo by the modifier alone.
    const char16_t lower = QChar(*character).toLower().unicode();
    switch (lower) {
      case u'c': out.action = action::Copy{}; break;
      case u'x': out.action = action::Cut{}; break;
      case u'v': out.action = action::Paste{}; break;
      case u'z':
        if (shift) out.action = action::Redo{};
        else out.action = action::Undo{};
        break;
      case u'\\': out.action = action::InsertCell{}; break;
      default: break;
    }
    // Unmatched command combinations stop here too; falling through would type their letter into
    // the chart.
    return out;
  }
  switch (key) {
    case PhysicalKey::Right: out.action = action::Nav{1, shift}; return out;
    case PhysicalKey::Left: out.action = action::Nav{-1, shift}; return out;
    case PhysicalKey::Down: out.action = action::NavRow{1, shift}; return out;
    case PhysicalKey::Up: out.action = action::NavRow{-1, shift}; return out;
    case PhysicalKey::Home: out.action = action::HomeRow{}; return out;
    case PhysicalKey::End: out.action = action::EndRow{}; return out;
    // Unlike the arrows, Return ignores Shift and never extends the selection.
    case PhysicalKey::Return:
    case PhysicalKey::KeypadEnter: out.action = action::Nav{1, false}; return out;
    case PhysicalKey::Space: out.action = action::Space{}; return out;
    case PhysicalKey::ForwardDelete: out.action = action::Clear{}; return out;
    case PhysicalKey::Backspace: out.action = action::PhysicalBackspace{}; return out;
    default: break;
  }
  if (character) {
    const QChar c(*character);
    // The letter and digit tests follow Unicode, so "é" is typed as well. "/", "(" and "*" match
    // nothing here, and the event stays unhandled.
    if (c.isLetter() || c.isDigit() || *character == u'#' || *character == u'^' ||
        *character == u'-' || *character == u'+')
      out.action = action::KeyTyped{*character, nowMillis};
  }
  return out;
}

std::optional<EditAction> navKey(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) return std::nullopt;
  // Command keys are not looked at, so Ctrl+Right is a move here although chartKey() ignores it.
  // Home and End fall to the default, which leaves them to the text field.
  const bool shift = shiftHeld(event);
  switch (physicalKey(event)) {
    case PhysicalKey::Return:
    case PhysicalKey::KeypadEnter: return action::Nav{1, false};
    case PhysicalKey::Right: return action::Nav{1, shift};
    case PhysicalKey::Left: return action::Nav{-1, shift};
    case PhysicalKey::Down: return action::NavRow{1, shift};
    case PhysicalKey::Up: return action::NavRow{-1, shift};
    default: return std::nullopt;
  }
}

}  // namespace pindrake::ui::edit
