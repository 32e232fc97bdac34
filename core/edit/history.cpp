/*
 * Records, merges and restores undo steps. Cell edits go through mutateCells, which calls
 * pushHistory first, so the step holds the state before the change. undo and redo are one
 * operation with the two lists swapped.
 */
#include "core/edit/internal/history.h"

#include <algorithm>
#include <limits>

#include "core/edit/internal/indices.h"

namespace pindrake::core::edit::internal {
namespace {

std::optional<int32_t> atMost(std::optional<int32_t> index, int32_t last) {
  if (!index) return std::nullopt;
  return std::min(*index, last);
}

// Drafts, clipboard and pending modes stay as they are. Clearing the key makes the next edit
// record a step instead of merging into a restored one.
void restore(EditorState& state, const Snapshot& step) {
  state.cells = step.cells;
  state.meta = step.meta;
  state.focus = step.focus;
  state.anchor = step.anchor;
  state.lastCoalesceKey.reset();
}

}  // namespace

Snapshot snapshot(const EditorState& state) {
  return Snapshot{state.cells, state.meta, state.focus, state.anchor};
}

EditorState pushHistory(const EditorState& state, const std::optional<CoalesceKey>& key) {
  EditorState next = state;
  // A matching key is not enough: with an empty history there is no step to merge into, and the
  // edit could not be undone.
  const bool merge = key && key == state.lastCoalesceKey && !state.history.empty();
  if (!merge) next.history = state.history.pushed(snapshot(state), History::LIMIT);
  next.redo = History();
  next.lastCoalesceKey = key;
  return next;
}

StatePtr mutateCells(const EditorState& state, const std::optional<CoalesceKey>& key,
                     const CellChange& change) {
  auto next = std::make_shared<EditorState>(pushHistory(state, key));
  std::vector<IRealCell> cells = *next->cells;
  const std::optional<int32_t> focus = change(cells);
  next->cells = CellList(normalize(cells));
  // A focus returned by the change is taken unclamped and ends merging. Otherwise focus and anchor
  // are pulled back to the last cell.
  if (focus) {
    next->focus = focus;
    next->anchor.reset();
    next->lastCoalesceKey.reset();
  } else {
    const int32_t last = cellCount(*next->cells) - 1;
    next->focus = atMost(next->focus, last);
    next->anchor = atMost(next->anchor, last);
  }
  return next;
}

namespace {

// The newest step of `from` restored, the state before it kept as the newest of `to`.
StatePtr restoreNewest(const StatePtr& state, History EditorState::*from, History EditorState::*to) {
  const History& steps = (*state).*from;
  if (steps.empty()) return state;
  auto next = copyOf(*state);
  // No limit is needed for the receiving list, as steps only move across: 100 and 0 become 99 and
  // 1.
  restore(*next, steps.back());
  (*next).*from = steps.popped();
  (*next).*to = ((*state).*to).pushed(snapshot(*state), std::numeric_limits<std::size_t>::max());
  return next;
}

}  // namespace

StatePtr undo(const StatePtr& state) {
  return restoreNewest(state, &EditorState::history, &EditorState::redo);
}

StatePtr redo(const StatePtr& state) {
  return restoreNewest(state, &EditorState::redo, &EditorState::history);
}

}  // namespace pindrake::core::edit::internal
