// Shared pieces of the library's tests: a library file under a temporary data folder,
// charts with real links, and waiting for futures and live views.
#pragma once

#include <QtCore/QFuture>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/library/library_store.h"
#include "core/chart/model.h"

class QQuickItem;
class QThreadPool;

namespace pindrake::app::library::testing {

// A temporary folder set as XDG_DATA_HOME while it lives, so that the library file is
// "<folder>/Pindrake/library.db".
class TempLibrary {
 public:
  TempLibrary();
  ~TempLibrary();
  std::string path() const { return path_; }
  // A store over the file; `clock` (default: a counter from 1000 up) and `pool`
  // (default: the library's pool) as given.
  std::unique_ptr<SqliteLibraryStore> store(SqliteLibraryStore::Clock clock = {},
                                            QThreadPool* pool = nullptr) const;
  // Runs SQL on a connection of its own (to look at the file or to break it on purpose).
  void exec(const std::string& sql) const;
  int64_t integer(const std::string& sql) const;

 private:
  QTemporaryDir dir_;
  QByteArray oldXdg_;
  bool hadXdg_;
  std::string path_;
};

// A chart with a real link: the given fields over a short music string, as read back.
core::IRealChart chart(const std::string& title, const std::optional<std::string>& composer = "Ann Lee",
                       const std::optional<std::string>& style = "Medium Swing",
                       const std::string& key = "C", const std::string& music = "[C^7 |D-7 G7 ]");

// Writes a library file at `path` holding a chart of `song` and, unless empty, the
// playlist `playlist`, on a pool of its own, and closes it: a file to put in place of a
// store's.
void writeLibraryFile(const std::string& path, const std::string& song, const std::string& playlist = {});

// The result of a future, once it has finished; rethrows its failure.
template <class T>
T await(QFuture<T> f) {
  f.waitForFinished();
  if constexpr (!std::is_void_v<T>) return f.result();
}

// Processes events until `done` holds or 5 s pass; returns whether it held.
bool waitUntil(const std::function<bool()>& done);

// The titles of a list of charts or songs.
std::vector<std::string> titles(const ChartList& charts);
std::vector<std::string> titles(const SongList& songs);

// Blocks a one-thread pool until released, so that store work waits. The waiting task
// shares the gate's state, which outlives the gate.
class PoolGate {
 public:
  explicit PoolGate(QThreadPool& pool);
  ~PoolGate() { release(); }
  void release();

 private:
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
  };
  std::shared_ptr<State> state_;
};

// The first visible item of the visual tree under `root` named `name`.
QQuickItem* findItem(QQuickItem* root, const QString& name);
// The first visible text item under `root` showing `text`.
QQuickItem* findText(QQuickItem* root, const QString& text);

}  // namespace pindrake::app::library::testing
