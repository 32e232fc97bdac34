/*
 * Words the state of a library import for logs and the user, and runs one import at a time while
 * keeping that state current. An import's progress and its outcome both go through `setState`,
 * which signals only real changes. On success or failure the final state is set first and `ended`
 * is emitted after it, so a slot on `ended` already reads the outcome.
 */
#include "app/ireal/import_state.h"

#include <cstdlib>

namespace pindrake::app::ireal {

std::string toString(const ImportUiState& state) {
  struct Visitor {
    std::string operator()(const ImportIdle&) const { return "Idle"; }
    std::string operator()(const ImportRunning& r) const {
      return "Running(done=" + std::to_string(r.done) + ", total=" + std::to_string(r.total) + ")";
    }
    std::string operator()(const ImportDone& d) const { return "Done(report=" + d.report.toString() + ")"; }
    std::string operator()(const ImportFailed& f) const { return "Failed(message=" + f.message + ")"; }
  };
  return std::visit(Visitor{}, state);
}

std::size_t hashValue(const ImportUiState& state) {
  struct Visitor {
    std::size_t operator()(const ImportIdle&) const { return 0x1d1e; }
    std::size_t operator()(const ImportRunning& r) const {
      // Unsigned arithmetic wraps where signed would overflow; 2 of 5 gives 2 * 31 + 5 = 67.
      return static_cast<uint32_t>(r.done) * 31u + static_cast<uint32_t>(r.total);
    }
    std::size_t operator()(const ImportDone& d) const { return hashValue(d.report); }
    std::size_t operator()(const ImportFailed& f) const { return std::hash<std::string>()(f.message); }
  };
  return std::visit(Visitor{}, state);
}

std::string withThousandsSeparator(int32_t value) {
  // Widened first, since the lowest int32_t has no positive counterpart in 32 bits.
  const int64_t wide = value;
  const std::string digits = std::to_string(wide < 0 ? -wide : wide);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1 (6
    // left) and i = 4 (3 left). `i > 0` keeps 123 from becoming ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return wide < 0 ? "-" + out : out;
}

std::string resultSentence(const ImportReport& r) {
  std::string details;
  // The first count above zero opens the bracket and later ones follow a comma, so 3 skipped and 1
  // unreadable give " (3 already in your library, 1 unreadable)".
  auto item = [&](int32_t count, const char* what) {
    if (count < 1) return;
    details += details.empty() ? " (" : ", ";
    details += withThousandsSeparator(count) + what;
  };
  item(r.songsSkipped, " already in your library");
  item(r.songsUnparsable, " unreadable");
  if (!details.empty()) details += ")";
  std::string playlists;
  const int64_t n = int64_t{r.playlistsCreated} + r.playlistsReused;
  if (n >= 1) {
    playlists = ", " + withThousandsSeparator(static_cast<int32_t>(n)) + " playlist" + (n == 1 ? "" : "s");
  }
  return "Added " + withThousandsSeparator(r.songsNew) + " song" + (r.songsNew == 1 ? "" : "s") + details +
         playlists + ".";
}

std::string statusText(const ImportUiState& state) {
  struct Visitor {
    std::string operator()(const ImportIdle&) const { return ""; }
    std::string operator()(const ImportRunning& r) const {
      return "Importing\u2026 " + std::to_string(r.done) + " / " + std::to_string(r.total);
    }
    std::string operator()(const ImportDone& d) const { return resultSentence(d.report); }
    std::string operator()(const ImportFailed& f) const { return "Import failed: " + f.message; }
  };
  return std::visit(Visitor{}, state);
}

ImportTask::ImportTask(QObject* parent) : QObject(parent) {}

// Deleted here, while `state_` still exists, because the import's progress callback writes to it
// through `this`.
ImportTask::~ImportTask() { delete import_.data(); }

void ImportTask::setState(ImportUiState state) {
  if (state == state_) return;
  state_ = std::move(state);
  emit stateChanged();
}

void ImportTask::start(library::LibraryStore& store, std::shared_ptr<const core::IRealLibrary> library,
                       std::optional<std::string> onlyPlaylistId) {
  if (running()) return;
  setState(ImportRunning{0, 0});
  auto* run = new IRealImport(
      store, std::move(library), std::move(onlyPlaylistId),
      [this](int32_t done, int32_t total) {
        setState(ImportRunning{done, total});
      },
      this);
  import_ = run;
  // Connected before `run->start()` so that no outcome is missed. `run` is the sender here, hence
  // `deleteLater` rather than deleting it in the middle of its own signal.
  connect(run, &IRealImport::finished, this, [this, run](const ImportReport& report) {
    run->deleteLater();
    setState(ImportDone{report});
    emit ended();
  });
  connect(run, &IRealImport::failed, this, [this, run](const QString& message) {
    run->deleteLater();
    setState(ImportFailed{message.toStdString()});
    emit ended();
  });
  run->start();
}

}  // namespace pindrake::app::ireal
