// The editor's reducer: one action applied to one state gives the next state.
//
//   StatePtr next = dispatch(state, action::Quality{"-7"});
//   if (next == state) { /* nothing changed */ }
//
// Pure and total: no clock, no input or output, no failure for any action on any
// state. Each rule that changes cells records an undo step (or merges into the
// newest one) and normalises the cells through the chart text.
#pragma once

#include "core/edit/edit_action.h"
#include "core/edit/editor_state.h"

namespace pindrake::core::edit {

// The state after `action`. When the action changes nothing, the very pointer
// `state` is returned, so a caller can tell by identity. Actions on the focused
// cell are ignored while no cell is focused (focus absent or outside the cells).
// `state` must not be null (a null state is handed back as it is).
StatePtr dispatch(const StatePtr& state, const EditAction& action);

}  // namespace pindrake::core::edit
