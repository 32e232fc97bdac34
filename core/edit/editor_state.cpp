/*
 * Builds, prints and normalises the editor's immutable values. The methods of History never touch
 * the list they are called on: they copy its pointers into a new list, so states that hold the old
 * one keep their steps while the snapshots themselves are shared. The toString methods nest, a
 * state printing its histories and those their snapshots. normalize sends cells through the chart
 * text and back, which makes the text the authority on what a cell holds.
 */
#include "core/edit/editor_state.h"

#include <algorithm>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/record_text.h"
#include "core/edit/internal/overloaded.h"

namespace pindrake::core::edit {

using internal::Overloaded;

// The visit needs a lambda for each alternative, so a kind added to CoalesceKey does not compile
// until it has one here.
std::string toString(const CoalesceKey& key) {
  return std::visit(
      Overloaded{
          [](const coalesce::Token& k) { return RecordText("Token").field("cell", k.cell).str(); },
          [](const coalesce::Alternate& k) {
            return RecordText("Alternate").field("cell", k.cell).str();
          },
          [](const coalesce::Comment& k) {
            return RecordText("Comment").field("cell", k.cell).str();
          },
          [](const coalesce::Over& k) { return RecordText("Over").field("cell", k.cell).str(); },
          [](const coalesce::Meta& k) { return RecordText("Meta").field("field", k.field).str(); },
      },
      key);
}

std::string Snapshot::toString() const {
  return RecordText("Snapshot")
      .field("cells", *cells)
      .field("meta", meta)
      .field("focus", focus)
      .field("anchor", anchor)
      .str();
}

std::string WordBuffer::toString() const {
  return RecordText("WordBuffer")
      .field("chars", chars)
      .field("prevChord", prevChord)
      .field("startedAt", startedAt)
      .str();
}

History History::pushed(Snapshot step, std::size_t limit) const {
  std::vector<Shared<Snapshot>> steps;
  // With limit 100 and 100 steps held, keep is 99: the oldest step drops out and the new one
  // brings the list back to 100. Limit 0 is tested first because limit - 1 would wrap round to the
  // largest size_t; the result is then an empty list.
  const std::size_t keep = limit == 0 ? 0 : std::min(steps_->size(), limit - 1);
  steps.reserve(keep + 1);
  steps.insert(steps.end(), steps_->end() - static_cast<std::ptrdiff_t>(keep), steps_->end());
  if (limit > 0) steps.emplace_back(std::move(step));
  History out;
  out.steps_ = Shared<std::vector<Shared<Snapshot>>>(std::move(steps));
  return out;
}

History History::popped() const {
  // Needed before the copy below, since end() - 1 on an empty vector is undefined.
  if (steps_->empty()) return *this;
  History out;
  out.steps_ = Shared<std::vector<Shared<Snapshot>>>(
      std::vector<Shared<Snapshot>>(steps_->begin(), steps_->end() - 1));
  return out;
}

std::string History::toString() const {
  std::string out = "[";
  for (std::size_t i = 0; i < size(); ++i) {
    if (i) out.append(", ");
    out.append((*this)[i].toString());
  }
  out.push_back(']');
  return out;
}

// The key is printed through edit::toString, qualified because the plain name would find this
// member function, which takes no argument.
std::string EditorState::toString() const {
  return RecordText("EditorState")
      .field("meta", meta)
      .field("cells", *cells)
      .field("focus", focus)
      .field("anchor", anchor)
      .field("bassPending", bassPending)
      .field("altPending", altPending)
      .field("tokenDraft", tokenDraft)
      .field("tokenInvalid", tokenInvalid)
      .field("altDraft", altDraft)
      .field("altInvalid", altInvalid)
      .field("commentDraft", commentDraft)
      .field("overDraft", overDraft)
      .field("clipboard", *clipboard)
      .field("history", history)
      .field("redo", redo)
      .field("lastCoalesceKey",
             lastCoalesceKey ? edit::toString(*lastCoalesceKey) : std::string("null"))
      .field("lastRootKeyAtMillis", lastRootKeyAtMillis)
      .field("wordBuffer", wordBuffer)
      .str();
}

StatePtr EditorState::open(const IRealChart& chart) {
  auto state = std::make_shared<EditorState>();
  state->meta = chart.meta;
  state->cells = CellList(chart.cells);
  // A chart without cells leaves the focus at none, so focusedCell returns nullptr from the start.
  if (!chart.cells.empty()) state->focus = 0;
  return state;
}

const IRealCell* EditorState::focusedCell() const {
  // The focus may lie outside the cells, so it is tested here and not assumed: with four cells,
  // both -1 and 4 give nullptr. The pointer returned refers into the shared cell list and must not
  // outlive it.
  if (!focus || *focus < 0 || static_cast<std::size_t>(*focus) >= cells->size()) return nullptr;
  return &(*cells)[static_cast<std::size_t>(*focus)];
}

std::optional<int32_t> EditorState::focusedIndex() const {
  if (!focusedCell()) return std::nullopt;
  return focus;
}

std::ostream& operator<<(std::ostream& os, const EditorState& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Snapshot& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const WordBuffer& v) { return os << v.toString(); }

std::vector<IRealCell> normalize(const std::vector<IRealCell>& cells) {
  return IReal::parseCells(IRealExport::musicString(cells));
}

}  // namespace pindrake::core::edit
