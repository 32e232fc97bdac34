#include "chart-ui/edit/chart_edit_session.h"

#include <chrono>
#include <limits>

#include "core/edit/cell_marks.h"
#include "core/edit/chord_token.h"

namespace pindrake::ui::edit {

using namespace core::edit;

int64_t epochMillis() {
  using namespace std::chrono;
  // floor, not a cast toward zero, so times before the epoch round down too.
  return floor<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ChartEditSession::ChartEditSession(const core::IRealChart& chart, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(epochMillis)), saved_(chart) {
  auto s = std::make_shared<EditorState>();
  s->meta = chart.meta;
  s->cells = CellList(chart.cells);
  if (!chart.cells.empty()) s->focus = 0;
  state_ = std::move(s);
}

namespace {

std::string innerOf(const std::string& wrapped) {
  return wrapped.size() >= 2 ? wrapped.substr(1, wrapped.size() - 2) : std::string();
}

}  // namespace

bool ChartEditSession::dispatch(const EditAction& action) {
  const StatePtr old = state_;
  StatePtr next = core::edit::dispatch(old, action);
  const bool focusChanged = next->focus != old->focus;
  const bool cellsChanged = !focusChanged && !(next->cells == old->cells);
  if (focusChanged || cellsChanged) {
    auto seeded = std::make_shared<EditorState>(*next);
    const core::IRealCell* cell = seeded->focusedCell();
    const std::optional<std::string> token = cell ? cell->chord() : std::nullopt;
    seeded->tokenDraft = token.value_or("");
    const auto parts = token ? parseChordToken(*token) : std::nullopt;
    seeded->altDraft = parts && !parts->alt.empty() ? innerOf(parts->alt) : "";
    seeded->overDraft = parts && !parts->over.empty() ? innerOf(parts->over) : "";
    seeded->commentDraft = cell ? commentTextOf(*cell) : "";
    seeded->tokenInvalid = false;
    seeded->altInvalid = false;
    // A word typed on the keyboard belongs to the cell it began on: once the focus
    // has left that cell, finishing it must not write the old chord over the new one.
    if (focusChanged) seeded->wordBuffer.reset();
    next = std::move(seeded);
  }
  if (next == old || *next == *old) return false;
  state_ = std::move(next);
  return true;
}

bool ChartEditSession::dirty() const {
  if (!(*state_->cells == saved_.cells)) return true;
  return !(state_->meta == saved_.meta);
}

void ChartEditSession::markSaved(const core::IRealChart& readBack) { saved_ = readBack; }

}  // namespace pindrake::ui::edit
