/*
 * Applies one action to a shared state and returns the next state. Control goes from dispatch to
 * route, which runs the actions that can do without a focused cell and hands the others to
 * onFocusedCell with an index already looked up. The rules receive the state they start from and
 * return either that pointer or a new state. Undo and redo data travel inside the state, so
 * nothing is kept here between calls.
 */
#include "core/edit/dispatch.h"

#include "core/edit/internal/history.h"
#include "core/edit/internal/overloaded.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit {
namespace {

using namespace internal;

// Flips the requested flags on a copy and leaves the cells, history and merge key as they were, so
// a mode switch adds no undo step. Applying the same toggle twice gives a state equal to the
// first.
StatePtr toggledModes(const StatePtr& s, bool bass, bool alt) {
  auto next = copyOf(*s);
  if (bass) next->bassPending = !next->bassPending;
  if (alt) next->altPending = !next->altPending;
  return next;
}

// Actions that work on the focused cell; `index` names a cell.
StatePtr onFocusedCell(const StatePtr& s, int32_t index, const EditAction& a) {
  // The generic lambda at the end is chosen only when no named overload fits, because a plain
  // function beats a template on an equal match. A kind added to EditAction therefore compiles
  // without an entry here and is silently ignored until one is added.
  return std::visit(
      Overloaded{
          [&](const action::Root& x) { return applyRoot(s, index, x.letter()); },
          [&](const action::ToggleAccidental& x) { return applyAccidental(s, index, x.accidental); },
          [&](const action::Quality& x) { return applyQuality(s, index, x.value); },
          [&](const action::BassMode&) { return toggledModes(s, true, false); },
          [&](const action::AltMode&) { return toggledModes(s, false, true); },
          [&](const action::Marker& x) { return applyMarker(s, index, x.marker); },
          [&](const action::Clear&) { return applyClear(s, index); },
          [&](const action::Cut&) { return applyCut(s, index); },
          [&](const action::Paste&) { return applyPaste(s, index); },
          [&](const action::Space&) { return applySpace(s, index); },
          [&](const action::Backspace&) { return applyBackspace(s, index); },
          [&](const action::PhysicalBackspace&) { return applyPhysicalBackspace(s, index); },
          [&](const action::LeftBar& x) { return applyLeftBar(s, index, x.bar); },
          [&](const action::RightBar& x) { return applyRightBar(s, index, x.bar); },
          [&](const action::CycleLeftBar&) { return applyCycleLeftBar(s, index); },
          [&](const action::CycleRightBar&) { return applyCycleRightBar(s, index); },
          [&](const action::Section& x) { return applySection(s, index, x.letter); },
          [&](const action::Volta& x) { return applyVolta(s, index, x.number); },
          [&](const action::Mark& x) { return applyMark(s, index, x.mark); },
          [&](const action::Size& x) { return applySize(s, index, x.size); },
          [&](const action::TimeSig& x) { return applyTimeSig(s, index, x.timeSignature); },
          [&](const action::Spacer& x) { return applySpacer(s, index, x.lines); },
          [&](const action::CommentOffset& x) { return applyCommentOffset(s, index, x.delta); },
          [&](const action::DeleteMeasure&) { return applyDeleteMeasure(s, index); },
          [&](const action::DeleteRow&) { return applyDeleteRow(s, index); },
          [&](const action::InsertCell&) { return applyInsertCell(s, index); },
          [&](const action::DeleteCell&) { return applyDeleteCell(s, index); },
          [&](const auto&) { return s; },
      },
      a);
}

// Naming a kind in this list keeps it from reaching onFocusedCell. Copy is named and works out its
// own selection, while Cut and Paste fall through to the last branch and need a focused cell.
StatePtr route(const StatePtr& s, const EditAction& a) {
  // NavRow widens its delta before multiplying: INT32_MAX rows of 16 cells make 34359738352, which
  // does not fit in 32 bits.
  return std::visit(
      Overloaded{
          [&](const action::Undo&) { return undo(s); },
          [&](const action::Redo&) { return redo(s); },
          [&](const action::Nav& x) { return moveBy(s, x.delta, x.extend); },
          [&](const action::NavRow& x) { return moveBy(s, int64_t{x.delta} * ROW_CELLS, x.extend); },
          [&](const action::SelectRange& x) { return selectRange(s, x.anchor, x.focus); },
          [&](const action::SelectCell& x) { return selectCell(s, x.index); },
          [&](const action::ExtendSelection& x) { return extendSelection(s, x.index); },
          [&](const action::HomeRow&) { return homeRow(s); },
          [&](const action::EndRow&) { return endRow(s); },
          [&](const action::AppendRow&) { return applyAppendRow(s); },
          [&](const action::SetToken& x) { return applyTokenDraft(s, x.text); },
          [&](const action::SetAlternate& x) { return applyAlternateDraft(s, x.text); },
          [&](const action::SetComment& x) { return applyCommentDraft(s, x.text); },
          [&](const action::Meta& x) { return applyMeta(s, x.edit); },
          [&](const action::KeyTyped& x) { return applyKeyTyped(s, x.character, x.atMillis); },
          [&](const action::Copy&) { return applyCopy(s); },
          [&](const auto&) {
            // The index is checked once here, so the cell rules can take a plain number. Without
            // one the same pointer goes back, which callers read as no change.
            const std::optional<int32_t> index = s->focusedIndex();
            return index ? onFocusedCell(s, *index, a) : s;
          },
      },
      a);
}

// Cheap fields first: most results differ from their input in the history.
bool sameValue(const EditorState& a, const EditorState& b) {
  // The final a == b decides the result; the comparisons before it only let differing states fail
  // early. Dropping it would hide changes in other fields, such as the drafts or the pending
  // modes.
  return a.history == b.history && a.redo == b.redo && a.focus == b.focus &&
         a.anchor == b.anchor && a == b;
}

}  // namespace

StatePtr dispatch(const StatePtr& state, const EditAction& action) {
  // The rules and the comparison below dereference the state, so null has to leave before routing.
  if (!state) return state;
  // The pointers are compared first, so the value comparison is skipped when a rule returned its
  // input. Otherwise next is dereferenced, so a rule must not return null.
  StatePtr next = route(state, action);
  // A rule may rebuild a state equal to the one it was given; hand back the
  // original so that "nothing changed" shows as identity.
  return next != state && sameValue(*next, *state) ? state : next;
}

}  // namespace pindrake::core::edit
