// Undo steps and the one road by which edit rules change cells.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/edit/editor_state.h"

namespace pindrake::core::edit::internal {

// A mutable copy of a state, for a rule to change before it hands it on.
inline std::shared_ptr<EditorState> copyOf(const EditorState& state) {
  return std::make_shared<EditorState>(state);
}

// The state's cells, meta, focus and anchor as they are (the same list).
Snapshot snapshot(const EditorState& state);

// The state with an undo step recorded before an edit, or merged into the newest
// one when `key` is present, equals the last key and the history is not empty.
// Empties redo and sets the last key to `key`.
EditorState pushHistory(const EditorState& state, const std::optional<CoalesceKey>& key);

// Edits a copy of the cells in place and returns the focus to move to, if any.
using CellChange = std::function<std::optional<int32_t>(std::vector<IRealCell>& cells)>;

// The one way a rule changes cells: records the step, applies `change` to a copy
// of the cells and normalises them. A returned focus is taken as is and clears the
// anchor and the last key; otherwise focus and anchor are pulled back into the
// new cells.
StatePtr mutateCells(const EditorState& state, const std::optional<CoalesceKey>& key,
                     const CellChange& change);

// The newest undo (redo) step restored, the state before it kept as a redo (undo)
// step; `state` itself when there is none.
StatePtr undo(const StatePtr& state);
StatePtr redo(const StatePtr& state);

}  // namespace pindrake::core::edit::internal
