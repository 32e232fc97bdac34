// Importing iReal Pro's songs and playlists into the song library: the songs
// (all, or one playlist's) are converted to charts and stored in chunks of 200
// with a progress report after each chunk, then each iReal Pro playlist is
// matched by its exact name to a library playlist, or created, and filled in
// iReal Pro's order.
//
//   auto* run = importIReal(*store, libraryPtr, std::nullopt, [](int32_t d,
//   int32_t t) {}, this); connect(run, &IRealImport::finished, this, [](const
//   ImportReport& r) { show(r); });
//
// The import runs on the caller's thread; each store operation runs on the
// library's pool. Deleting the import object stops it at its next store
// operation; what it wrote before stays written.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/library/library_store.h"
#include "app/library/task_scope.h"
#include "core/chart/model.h"

namespace pindrake::app::ireal {

// The counts of one import. songsNew + songsSkipped + songsUnparsable is the
// number of songs selected.
struct ImportReport {
  int32_t songsNew = 0;         // inserted, or deleted before and now live again
  int32_t songsSkipped = 0;     // converted, but the link was already live (or came twice)
  int32_t songsUnparsable = 0;  // did not convert to a chart
  int32_t playlistsCreated = 0;
  int32_t playlistsReused = 0;  // matched by name to a playlist already in the library

  bool operator==(const ImportReport&) const = default;
  std::string toString() const;
};

std::size_t hashValue(const ImportReport& r);

inline constexpr int32_t IMPORT_CHUNK = 200;

// One running import. It starts when made by importIReal and ends with exactly
// one of finished or failed (none when it is deleted first).
class IRealImport : public QObject {
  Q_OBJECT
 public:
  using Progress = std::function<void(int32_t done, int32_t total)>;

  IRealImport(library::LibraryStore& store, std::shared_ptr<const core::IRealLibrary> library,
              std::optional<std::string> onlyPlaylistId, Progress onProgress, QObject* parent = nullptr);
  ~IRealImport() override;

  void start();
  bool isRunning() const { return running_; }

 signals:
  void finished(const pindrake::app::ireal::ImportReport& report);
  // A store operation failed; the import stopped there.
  void failed(const QString& message);

 private:
  void storeChunk();
  void takePlaylists();
  void fillPlaylist();
  void addSongs();
  void finish();
  void fail(const QString& message);

  QPointer<library::LibraryStore> store_;
  const std::shared_ptr<const core::IRealLibrary> library_;
  const std::optional<std::string> only_;
  Progress onProgress_;
  library::TaskScope scope_;
  bool running_ = false;

  std::vector<const core::IRealPlaylistEntry*> playlists_;
  std::vector<const core::IRealSongEntry*> songs_;
  std::unordered_map<std::string, std::string> links_;  // song id → chart link
  ImportReport report_;
  int32_t done_ = 0;

  std::unique_ptr<library::PlaylistsView> playlistsView_;
  std::unordered_map<std::string, library::Playlist> byName_;
  size_t playlistIndex_ = 0;
  std::string targetId_;
  std::vector<const core::IRealSongEntry*> members_;
};

// Starts an import of `library` (only the playlist `onlyPlaylistId` and its
// songs when given) into `store`; `onProgress`, when set, gets (done, total)
// after each chunk.
IRealImport* importIReal(library::LibraryStore& store, std::shared_ptr<const core::IRealLibrary> library,
                         std::optional<std::string> onlyPlaylistId, IRealImport::Progress onProgress,
                         QObject* parent);

}  // namespace pindrake::app::ireal
