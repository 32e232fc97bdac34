// Editor states for the tests, built from short chart texts.
//
//   StatePtr s = stateOf("C7,F7", 1);
//   EXPECT_EQ(music(dispatch(s, action::Quality{"-7"})), "C7,F-7");
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/edit/dispatch.h"

namespace pindrake::core::edit::testing {

// `cells` as they are (not normalised), focused at `focus`.
inline StatePtr stateOfCells(std::vector<IRealCell> cells, std::optional<int32_t> focus = 0) {
  auto s = std::make_shared<EditorState>();
  s->cells = CellList(std::move(cells));
  s->focus = focus;
  return s;
}

// The cells of `musicText` (normalised), focused at `focus`.
inline StatePtr stateOf(std::string_view musicText, std::optional<int32_t> focus = 0) {
  return stateOfCells(normalize(IReal::parseCells(musicText)), focus);
}

// `s` with fields changed by `f`.
inline StatePtr changed(const StatePtr& s, const std::function<void(EditorState&)>& f) {
  auto next = std::make_shared<EditorState>(*s);
  f(*next);
  return next;
}

// The cells of `musicText` with the cells from `anchor` to `focus` selected.
inline StatePtr selected(std::string_view musicText, int32_t anchor, int32_t focus) {
  return changed(stateOf(musicText, focus), [&](EditorState& e) { e.anchor = anchor; });
}

// The state's cells as chart text.
inline std::string music(const StatePtr& s) { return IRealExport::musicString(*s->cells); }

inline const IRealCell& cellAt(const StatePtr& s, std::size_t i) { return s->cells->at(i); }
inline std::optional<std::string> tokenAt(const StatePtr& s, std::size_t i) {
  return cellAt(s, i).chord();
}

// `s` after each action in turn.
inline StatePtr run(StatePtr s, std::initializer_list<EditAction> actions) {
  for (const EditAction& a : actions) s = dispatch(s, a);
  return s;
}

}  // namespace pindrake::core::edit::testing
