// The song library: live views of the songs and playlists, and every operation that
// changes them. Songs are keyed by their chart links and deleted softly, so a link that
// comes back regains its playlist places. Operations run on the library's thread pool
// and return futures; live views deliver on the thread that made them (the main
// thread), only when their list has changed. The views list songs by what the song
// table holds (title, composer, style, key, tempo); a song's chart is read from its link
// only when it is asked for (`chart`), through a cache. When another program replaces
// the library file, the next write (or checkFile) opens the file now at the path, the
// views list it, and fileReloaded says so.
//
//   auto store = SqliteLibraryStore::open();           // the file under XDG_DATA_HOME
//   std::unique_ptr<SongsView> songs = store->songs();  // changed() after each delivery
//   store->upsert(charts);                              // QFuture<int32_t>
//   ChartPtr chart = store->chart(songs->value().front()->url);
#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/library/parse_cache.h"
#include "core/chart/model.h"

class QThreadPool;

namespace pindrake::app::library {

namespace db {
class LibraryDriver;
}

// One playlist: its id (a random version-4 UUID), its name as given and its place.
struct Playlist {
  std::string id;
  std::string name;
  int64_t sortIndex = 0;

  bool operator==(const Playlist&) const = default;
  std::string toString() const;  // "Playlist(id=…, name=…, sortIndex=0)"
};

// One song as the lists show it: its link and what the song table holds beside it.
struct SongRow {
  std::string url;
  std::string title;
  std::optional<std::string> composer;
  std::optional<std::string> style;
  std::string key;
  bool minor = false;
  std::optional<int32_t> tempo;

  bool operator==(const SongRow&) const = default;
};

// A row as the views hand it out: shared, never changed.
using SongPtr = std::shared_ptr<const SongRow>;
using SongList = std::vector<SongPtr>;
using ChartList = std::vector<ChartPtr>;

// Whether two lists hold equal songs, element by element.
bool sameSongs(const SongList& a, const SongList& b);

// The row a chart is listed under.
SongPtr songRowOf(const core::IRealChart& chart);

struct LiveRunner;

// One collector of a live query. It runs its query on the pool at once and again after
// every commit that wrote one of its tables (runs coalesce: at most one is pending), and
// delivers on its own thread. A failing run ends the view with failed(message).
class LiveView : public QObject {
  Q_OBJECT
 public:
  ~LiveView() override;

  bool hasValue() const { return hasValue_; }
  // The message of the failure that ended the view, or empty.
  const QString& failure() const { return failure_; }

 signals:
  // A new list differing from the last one delivered (the first list always counts).
  void changed();
  void failed(const QString& message);

 protected:
  LiveView() = default;
  void start(std::shared_ptr<LiveRunner> runner);
  // Takes one run's rows on the view's thread; returns whether the value changed.
  virtual bool apply(std::any rows) = 0;

 private:
  friend struct LiveRunner;
  void deliver(std::any rows);
  void fail(const QString& message);

  std::shared_ptr<LiveRunner> runner_;
  bool hasValue_ = false;
  QString failure_;
};

class SongsView : public LiveView {
  Q_OBJECT
 public:
  const SongList& value() const { return value_; }

 private:
  friend class SqliteLibraryStore;
  SongsView() = default;
  bool apply(std::any rows) override;

  SongList value_;
};

class PlaylistsView : public LiveView {
  Q_OBJECT
 public:
  const std::vector<Playlist>& value() const { return value_; }

 private:
  friend class SqliteLibraryStore;
  PlaylistsView() = default;
  bool apply(std::any rows) override;

  std::vector<Playlist> value_;
};

// The library's one interface. Each operation's future finishes when its body has run
// on the pool; a failure of the database arrives as the future's exception, after the
// operation's transaction was rolled back. Operations on missing or deleted songs and
// playlists do nothing and report nothing.
class LibraryStore : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The library store is made by the program")
 public:
  ~LibraryStore() override;

  // A new collector of every live song, by title (ASCII case ignored), then link.
  virtual std::unique_ptr<SongsView> songs() = 0;
  // The chart of a link (the first of its songs), read on the calling thread unless the
  // cache holds it; null when the link holds no chart.
  virtual ChartPtr chart(const std::string& url) = 0;
  // A new collector of every live playlist, by sort index, then name.
  virtual std::unique_ptr<PlaylistsView> playlists() = 0;
  // A new collector of the live songs of one playlist, in its order (empty when the
  // playlist is deleted or missing).
  virtual std::unique_ptr<SongsView> songsIn(const std::string& playlistId) = 0;

  // Adds the charts (the first of each link), reviving deleted ones; returns how many
  // were inserted or revived. A live song is left as it is.
  virtual QFuture<int32_t> upsert(std::vector<core::IRealChart> charts) = 0;
  // Moves the live song `oldUrl` to the chart's link with its playlist places. Returns
  // whether it did: false, writing nothing, when `oldUrl` is no live song.
  virtual QFuture<bool> replace(std::string oldUrl, core::IRealChart chart) = 0;
  // Writes an edited chart, deciding and writing in one transaction: in place of the
  // song `oldUrl` (as replace) while that song is live, else added under its own link
  // (as upsert: inserted, a deleted song there revived, a live one left as it is).
  // Returns the link written, the chart's.
  virtual QFuture<std::string> saveEdited(std::string oldUrl, core::IRealChart chart) = 0;
  virtual QFuture<void> remove(std::string url) = 0;  // the soft `delete`
  // True when the song table never held a row (deleted songs count).
  virtual QFuture<bool> isEmpty() = 0;
  // The first live song of `songs()`'s order, without reading the others' charts; null
  // when there is none.
  virtual QFuture<ChartPtr> firstSong() = 0;
  virtual QFuture<Playlist> createPlaylist(std::string name) = 0;
  virtual QFuture<void> renamePlaylist(std::string id, std::string name) = 0;
  virtual QFuture<void> deletePlaylist(std::string id) = 0;
  virtual QFuture<void> addToPlaylist(std::string playlistId, std::string url) = 0;
  // addToPlaylist for each link in order, as one operation. By default the additions
  // run one after the other; a store may do them in one transaction.
  virtual QFuture<void> addAllToPlaylist(std::string playlistId, std::vector<std::string> urls);
  virtual QFuture<void> removeFromPlaylist(std::string playlistId, std::string url) = 0;
  // Puts the song at `toIndex` (clamped) among the playlist's visible songs.
  virtual QFuture<void> moveInPlaylist(std::string playlistId, std::string url, int32_t toIndex) = 0;
  // Puts the song next to `neighbourUrl` among the playlist's visible songs: just before
  // it when the neighbour stands above the song, just after it when below. Nothing
  // changes when either is not visible in the playlist.
  virtual QFuture<void> moveNextTo(std::string playlistId, std::string url, std::string neighbourUrl) = 0;
  // Reloads when the library file was replaced or removed since it was opened, as every
  // write does first; returns whether it did. By default there is no file to check.
  virtual QFuture<bool> checkFile();

 signals:
  // The library file was replaced or removed while open: the file now at its path is
  // open instead and every live view lists it. Emitted once for each such change.
  void fileReloaded();

 protected:
  LibraryStore() = default;
};

// The library store over the SQLite file.
class SqliteLibraryStore final : public LibraryStore {
  Q_OBJECT
 public:
  using Clock = std::function<int64_t()>;
  using Parse = std::function<std::optional<core::IRealChart>(const std::string& url)>;

  struct Options {
    QThreadPool* dispatcher = nullptr;  // the library pool when null
    Clock clock;                        // milliseconds since the epoch; the wall clock when empty
    Parse parse;                        // the first chart of the link when empty
    int32_t cacheCapacity = 4096;
  };

  // The store over the library file at `path`; nothing is opened until the first
  // operation or view runs.
  SqliteLibraryStore(const std::string& path, Options options);
  ~SqliteLibraryStore() override;

  // The store over "library.db" in the "Pindrake" folder of the user's data folder
  // (XDG_DATA_HOME, by default ~/.local/share), which it makes. Throws when there is no
  // data folder.
  static std::unique_ptr<SqliteLibraryStore> open(Options options);
  static std::unique_ptr<SqliteLibraryStore> open() { return open(Options()); }

  std::unique_ptr<SongsView> songs() override;
  ChartPtr chart(const std::string& url) override;
  std::unique_ptr<PlaylistsView> playlists() override;
  std::unique_ptr<SongsView> songsIn(const std::string& playlistId) override;

  QFuture<int32_t> upsert(std::vector<core::IRealChart> charts) override;
  QFuture<bool> replace(std::string oldUrl, core::IRealChart chart) override;
  QFuture<std::string> saveEdited(std::string oldUrl, core::IRealChart chart) override;
  QFuture<void> remove(std::string url) override;
  QFuture<bool> isEmpty() override;
  QFuture<ChartPtr> firstSong() override;
  QFuture<Playlist> createPlaylist(std::string name) override;
  QFuture<void> renamePlaylist(std::string id, std::string name) override;
  QFuture<void> deletePlaylist(std::string id) override;
  QFuture<void> addToPlaylist(std::string playlistId, std::string url) override;
  // The additions in one transaction: all of them or, on a failure, none.
  QFuture<void> addAllToPlaylist(std::string playlistId, std::vector<std::string> urls) override;
  QFuture<void> removeFromPlaylist(std::string playlistId, std::string url) override;
  QFuture<void> moveInPlaylist(std::string playlistId, std::string url, int32_t toIndex) override;
  QFuture<void> moveNextTo(std::string playlistId, std::string url, std::string neighbourUrl) override;
  QFuture<bool> checkFile() override;

  // The links' charts through the cache, in order, without the links that read as none.
  ChartList rehydrateAll(const std::vector<std::string>& urls) const;
  const ParseCache& cache() const;
  db::LibraryDriver& driver() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// The library's shared pool of threads for database work.
QThreadPool* libraryDispatcher();

// Drops the pool's work not yet started and waits for the running work, and for what
// it starts in turn, to end; the futures of dropped work end cancelled. The program
// calls it before it returns from main, so no library work still uses the statics
// that exit() destroys.
void drainLibraryWork(QThreadPool& pool);
void drainLibraryWork();

// The library file's path: "Pindrake/library.db" under the user's data folder, whose
// "Pindrake" folder it makes. Throws std::runtime_error("No Application Support directory") without one.
std::string libraryDatabasePath();

// A random version-4 UUID in its 36-character lower-case text form.
std::string randomUuid();

}  // namespace pindrake::app::library
