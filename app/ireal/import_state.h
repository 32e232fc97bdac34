// The state of an import button and the texts it shows: nothing before the
// first import, "Importing… 200 / 450" while one runs, the result sentence
// after it, and the failure's message when the library refused a write.
//
//   ImportTask task;  task.start(*store, library, std::nullopt);
//   label->setText(task.statusText());  // "Added 12 songs (3 already in your
//   library)."
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/ireal/ireal_import.h"

namespace pindrake::app::ireal {

struct ImportIdle {
  bool operator==(const ImportIdle&) const = default;
};
struct ImportRunning {
  int32_t done = 0;
  int32_t total = 0;
  bool operator==(const ImportRunning&) const = default;
};
struct ImportDone {
  ImportReport report;
  bool operator==(const ImportDone&) const = default;
};
// The import stopped on a failure of the library; the button can be used again.
struct ImportFailed {
  std::string message;
  bool operator==(const ImportFailed&) const = default;
};

using ImportUiState = std::variant<ImportIdle, ImportRunning, ImportDone, ImportFailed>;

// "Idle", "Running(done=1, total=2)", "Done(report=ImportReport(…))",
// "Failed(message=…)".
std::string toString(const ImportUiState& state);
std::size_t hashValue(const ImportUiState& state);

// The value in decimal with "," between groups of three digits ("-1,500").
std::string withThousandsSeparator(int32_t value);

// "Added 1,500 songs (5 already in your library, 2 unreadable), 3 playlists."
std::string resultSentence(const ImportReport& report);

// What the button shows beside itself in this state.
std::string statusText(const ImportUiState& state);

// One import button's state cell, and the import it runs. Deleting the task
// stops its import at the next store operation.
class ImportTask : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Import tasks are made by their models")
  Q_PROPERTY(bool running READ running NOTIFY stateChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
  Q_PROPERTY(QString statusText READ statusTextQ NOTIFY stateChanged)

 public:
  explicit ImportTask(QObject* parent = nullptr);
  ~ImportTask() override;

  const ImportUiState& state() const { return state_; }
  bool running() const { return std::holds_alternative<ImportRunning>(state_); }
  bool failed() const { return std::holds_alternative<ImportFailed>(state_); }
  QString statusTextQ() const { return QString::fromStdString(statusText(state_)); }

  // Shows Running(0, 0) at once and imports; does nothing while an import runs.
  void start(library::LibraryStore& store, std::shared_ptr<const core::IRealLibrary> library,
             std::optional<std::string> onlyPlaylistId);

 signals:
  void stateChanged();
  // The import ended, done or failed.
  void ended();

 private:
  void setState(ImportUiState state);

  ImportUiState state_;
  QPointer<IRealImport> import_;
};

}  // namespace pindrake::app::ireal
