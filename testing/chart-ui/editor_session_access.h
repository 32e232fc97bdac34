// What tests and benchmarks read of an editor session's inner workings: how many edits
// it has dispatched, to check that a key or a click reached the editor, or did not.
//
//   const int before = EditorSessionTestAccess::dispatchCount(*session);
#pragma once

#include "chart-ui/edit/editor_session.h"

namespace pindrake::ui::edit {

struct EditorSessionTestAccess {
  // How many actions the session has dispatched since it was made.
  static int dispatchCount(const EditorSession& session) { return session.dispatches_; }
};

}  // namespace pindrake::ui::edit
