// Saving the editor's edit into the library, one save at a time: a save asked for while
// one is written waits for it, so that it replaces the song that one wrote.
//
//   ChartSaver saver([&] { return editor.get(); });
//   saver.setStore(&store);
//   saver.saveThen([&] { closeEditor(); });
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/library/library_store.h"
#include "app/library/task_scope.h"
#include "chart-ui/edit/editor_session.h"

namespace pindrake::app {

class ChartSaver : public QObject {
  Q_OBJECT
 public:
  // `editor` gives the open editor's session, or null while none is open.
  explicit ChartSaver(std::function<ui::edit::EditorSession*()> editor, QObject* parent = nullptr);
  ~ChartSaver() override;

  void setStore(library::LibraryStore* store) { store_ = store; }
  // What the open editor holds is being written: closing waits for it, asking nothing.
  bool writingEdit() const;

  // Saves the open editor's edit: checks that it reads back as edited, writes it (in
  // place of the song it was opened from when that is still in the library), then marks
  // it saved, says `written` and calls `after`. Returns false, changing nothing, when
  // the check fails or there is no library; a failed write leaves the editor unsaved.
  // All three say `failed`.
  bool saveChart(std::function<void()> after = {});
  // saveChart, then `then` only when the editor still holds what was written (edits
  // made while the write ran are not thrown away) or has been closed.
  bool saveThen(std::function<void()> then);

 signals:
  // The edit `chart`, opened from the song `oldUrl`, was written and marked saved.
  void written(const std::string& oldUrl, const core::IRealChart& chart);
  // A save was written and marked (after `written`).
  void saved();
  // Why a save was not written, for the person saving.
  void failed(const QString& message);

 private:
  void write(core::IRealChart readBack, std::function<void()> after);
  void finish();

  std::function<ui::edit::EditorSession*()> editor_;
  QPointer<library::LibraryStore> store_;
  bool saving_ = false;                              // a save is being written
  core::edit::StatePtr savingState_;                 // the editor state it writes
  std::vector<std::function<void()>> waitingSaves_;  // saves asked for meanwhile
  // Declared last: destroyed first, dropping every pending continuation.
  std::unique_ptr<library::TaskScope> scope_;
};

}  // namespace pindrake::app
