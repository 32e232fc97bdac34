// One open chart editor: the editor's state, the chart as last saved, and the one
// door through which every key, tap and control reaches the editing engine.
//
//   ChartEditSession session(chart);
//   session.dispatch(action::Nav{1, false});
//   if (session.dirty()) save(session.state()->cells);
//
// Besides the engine's rules, dispatch reloads the editor's text fields from the
// focused cell whenever the focus or the cells change. The session saves nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "core/chart/model.h"
#include "core/edit/dispatch.h"
#include "core/edit/editor_state.h"

namespace pindrake::ui::edit {

// Milliseconds since the Unix epoch of the system clock, saturating.
int64_t epochMillis();

class ChartEditSession {
 public:
  using Clock = std::function<int64_t()>;

  explicit ChartEditSession(const core::IRealChart& chart, Clock clock = epochMillis);

  const core::edit::StatePtr& state() const { return state_; }
  const core::IRealChart& saved() const { return saved_; }
  int64_t now() const { return clock_(); }

  // Applies one action. Returns whether the stored state changed (by value).
  bool dispatch(const core::edit::EditAction& action);

  // The cells or the header differ from the saved chart's.
  bool dirty() const;

  // After a save: `readBack` is the chart as the store read it back. The session
  // compares against it from now on, so a round trip that lost something leaves the
  // editor dirty.
  void markSaved(const core::IRealChart& readBack);

 private:
  Clock clock_;
  core::IRealChart saved_;
  core::edit::StatePtr state_;
};

}  // namespace pindrake::ui::edit
