// The hardware keys of the editor and the main screen: which physical key an event is
// (by the platform's key code, so the layout does not matter), and what the chart and
// the panel's text fields make of a key press.
//
//   ChartKey k = chartKey(*event, session.now());
//   if (k.save) emit saveRequested(); else if (k.action) session.dispatch(*k.action);
#pragma once

#include <QtGui/QKeyEvent>

#include <cstdint>
#include <optional>

#include "core/edit/edit_action.h"

namespace pindrake::ui::edit {

enum class PhysicalKey {
  Other, Right, Left, Down, Up, Home, End, Return, KeypadEnter, Space, ForwardDelete,
  Backspace, S, Period, E
};

// The key by its scan code (X11/Wayland key code on Linux, virtual key code on macOS).
// Events that carry no code (synthesised ones) fall back to their Qt::Key.
PhysicalKey physicalKey(const QKeyEvent& event);
// The same from an event's parts, for callers that hold no QKeyEvent (QML's key events):
// its key code (0 for none), Qt::Key and modifiers.
PhysicalKey physicalKey(quint32 code, int qtKey, Qt::KeyboardModifiers modifiers);

// Command (macOS) or Control held: Qt reports Command as Control on macOS.
bool commandHeld(const QKeyEvent& event);
bool commandHeld(Qt::KeyboardModifiers modifiers);

// What a key press on the chart does: call save, dispatch an action, or nothing
// (the event is left to others).
struct ChartKey {
  bool save = false;
  std::optional<core::edit::EditAction> action;
  bool handled() const { return save || action.has_value(); }
};
ChartKey chartKey(const QKeyEvent& event, int64_t nowMillis);

// Return and keypad Enter, and the arrows (Shift extends): the chart's cursor moves
// that a text field of the editor passes on. None for any other key.
std::optional<core::edit::EditAction> navKey(const QKeyEvent& event);

}  // namespace pindrake::ui::edit
