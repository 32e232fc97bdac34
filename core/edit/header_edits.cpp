// Edits of the chart's header: consecutive edits of one field merge into one undo
// step; the cells are not touched.
#include "core/edit/internal/history.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {

StatePtr applyMeta(const StatePtr& s, const MetaEdit& edit) {
  auto next = std::make_shared<EditorState>(pushHistory(*s, coalesce::Meta{kindOf(edit)}));
  next->meta = applyTo(edit, next->meta);
  return next;
}

}  // namespace pindrake::core::edit::internal
