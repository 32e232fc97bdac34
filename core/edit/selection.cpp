// Focus and selection moves: none records an undo step; each ends the merging of
// edits into the newest step.
#include <algorithm>

#include "core/edit/internal/history.h"
#include "core/edit/internal/indices.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {
namespace {

// Stores both indices unchecked in a new state, even when neither differs. Dropping the last key
// makes the next edit start its own undo step, even one to the same cell.
StatePtr withSelection(const StatePtr& s, std::optional<int32_t> focus,
                       std::optional<int32_t> anchor) {
  auto next = copyOf(*s);
  next->focus = focus;
  next->anchor = anchor;
  next->lastCoalesceKey.reset();
  return next;
}

}  // namespace

// The clamp needs at least one cell, which a focused cell implies. With 8 cells, anchor 100 and
// focus 6 give the range 6 to 7.
std::optional<IndexRange> selectionRange(const EditorState& s) {
  const std::optional<int32_t> focus = s.focusedIndex();
  if (!focus) return std::nullopt;
  if (!s.anchor) return IndexRange{*focus, *focus};
  // A drag may leave the anchor outside the cells; it selects up to the nearest.
  const int32_t anchor = std::clamp(*s.anchor, 0, cellCount(*s.cells) - 1);
  return IndexRange{std::min(anchor, *focus), std::max(anchor, *focus)};
}

StatePtr moveBy(const StatePtr& s, int64_t delta, bool extend) {
  const int32_t n = cellCount(*s->cells);
  if (n == 0) return s;
  // Without a focus the target is cell 0, whatever `delta` is. The sum is 64-bit, so focus 40 plus
  // INT32_MAX does not overflow before it is clamped.
  const int64_t wanted = s->focus ? *s->focus + delta : 0;
  const int32_t target = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, n - 1));
  return extend ? extendSelection(s, target) : selectCell(s, target);
}

StatePtr selectCell(const StatePtr& s, std::optional<int32_t> index) {
  return withSelection(s, index, std::nullopt);
}

StatePtr extendSelection(const StatePtr& s, int32_t index) {
  // An existing anchor stays, so repeated extensions grow from one point; otherwise the old focus
  // becomes the anchor, or `index` itself when there was none.
  const std::optional<int32_t> anchor = s->anchor ? s->anchor : s->focus ? s->focus : index;
  return withSelection(s, index, anchor);
}

StatePtr selectRange(const StatePtr& s, int32_t anchor, int32_t focus) {
  return withSelection(s, focus, anchor);
}

StatePtr homeRow(const StatePtr& s) {
  if (!s->focus) return s;
  return selectCell(s, *s->focus / ROW_CELLS * ROW_CELLS);
}

StatePtr endRow(const StatePtr& s) {
  if (!s->focus) return s;
  // Adding ROW_CELLS comes before taking 1 away, which could pass the 32-bit limit for a very
  // large focus.
  const int64_t rowEnd = int64_t{*s->focus} / ROW_CELLS * ROW_CELLS + ROW_CELLS - 1;
  const int64_t last = int64_t{cellCount(*s->cells)} - 1;
  return selectCell(s, static_cast<int32_t>(std::min(rowEnd, last)));
}

}  // namespace pindrake::core::edit::internal
