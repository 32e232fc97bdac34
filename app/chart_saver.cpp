/*
 * Writes the open editor's chart into the library, one write at a time. saveChart builds the chart
 * to store and passes it to write, whose completion marks the session saved, emits the signals,
 * runs the callback and ends in finish. Saves asked for while saving_ is set share one follow-up
 * write, which finish starts if the editor is still dirty.
 */
#include "app/chart_saver.h"

#include <exception>

#include "app/internal/when_done.h"
#include "core/chart/ireal_export.h"

namespace pindrake::app {

using internal::whenDone;

ChartSaver::ChartSaver(std::function<ui::edit::EditorSession*()> editor, QObject* parent)
    : QObject(parent), editor_(std::move(editor)), scope_(std::make_unique<library::TaskScope>()) {}

ChartSaver::~ChartSaver() = default;

bool ChartSaver::writingEdit() const {
  ui::edit::EditorSession* editor = editor_();
  return saving_ && editor && editor->session().state() == savingState_;
}

bool ChartSaver::saveThen(std::function<void()> then) {
  QPointer<ui::edit::EditorSession> session = editor_();
  const core::edit::StatePtr asSaved = session ? session->session().state() : nullptr;
  return saveChart([this, session, asSaved, then] {
    // A state other than the one held at the call means edits came since, so `then` is skipped. A
    // session closed or replaced meanwhile has nothing left to lose, so `then` runs.
    if (session && editor_() == session && session->session().state() != asSaved) return;
    then();
  });
}

bool ChartSaver::saveChart(std::function<void()> after) {
  ui::edit::EditorSession* editor = editor_();
  if (!editor) return false;
  if (!store_) {
    emit failed(QStringLiteral("The chart could not be saved: the song library is not open."));
    return false;
  }
  if (saving_) {
    waitingSaves_.push_back(std::move(after));
    return true;
  }
  core::IRealChart readBack;
  try {
    // Runs before saving_ is set, so a throw here leaves nothing to undo.
    readBack = core::IRealExport::save(editor->state().meta, *editor->state().cells);
  } catch (const std::exception& e) {
    emit failed(QStringLiteral("The chart could not be saved: %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  saving_ = true;
  savingState_ = editor->session().state();
  write(std::move(readBack), std::move(after));
  return true;
}

void ChartSaver::write(core::IRealChart readBack, std::function<void()> after) {
  // The song the editor was opened from, or the one its last save wrote.
  const std::string oldUrl = editor_()->session().saved().url;
  QPointer<ui::edit::EditorSession> session = editor_();
  whenDone(
      scope_.get(), store_->saveEdited(oldUrl, readBack),
      [this, oldUrl, readBack, session, after](const std::string&) {
        // Marked first, so slots of both signals and `after` already see the written chart as the
        // saved one.
        if (session) session->markSaved(readBack);
        emit written(oldUrl, readBack);
        emit saved();
        if (after) after();
        // Comes after `after`: a save asked for in there still finds saving_ set, is queued, and
        // is picked up by finish.
        finish();
      },
      [this](const QString& m) {
        emit failed(QStringLiteral("The chart could not be saved: %1").arg(m));
        finish();
      });
}

void ChartSaver::finish() {
  saving_ = false;
  savingState_.reset();
  if (waitingSaves_.empty()) return;
  // Emptied before any callback runs, since a callback may itself ask for a save.
  std::vector<std::function<void()>> waiting = std::move(waitingSaves_);
  waitingSaves_.clear();
  const auto callAll = [waiting] {
    for (const auto& f : waiting) {
      if (f) f();
    }
  };
  // What was asked for meanwhile is written now, over what the last save wrote; with
  // nothing left to write (or the editor closed since), it is done.
  const ui::edit::EditorSession* editor = editor_();
  if (!editor || !editor->dirty()) {
    callAll();
    return;
  }
  saveChart(callAll);
}

}  // namespace pindrake::app
