/*
 * Gives library tests a disposable database, charts built through real links, and ways to hold
 * back store work or look into the item tree. TempLibrary points XDG_DATA_HOME at its own folder
 * before asking for the library path; its stores and raw SQL connections then all open that one
 * file. The variable belongs to the whole process, so overlapping TempLibrary objects must end in
 * reverse order of creation.
 */
#include "testing/app/library_fixtures.h"

#include <SQLiteCpp/Database.h>

#include <QtCore/QThreadPool>
#include <QtQuick/QQuickItem>

#include <atomic>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"

namespace pindrake::app::library::testing {

TempLibrary::TempLibrary() : oldXdg_(qgetenv("XDG_DATA_HOME")), hadXdg_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
  qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
  // Must follow the change of XDG_DATA_HOME, from which the path is derived.
  path_ = libraryDatabasePath();
}

TempLibrary::~TempLibrary() {
  // A variable that was unset is removed again, as restoring it would leave it set but empty.
  if (hadXdg_) {
    qputenv("XDG_DATA_HOME", oldXdg_);
  } else {
    qunsetenv("XDG_DATA_HOME");
  }
}

std::unique_ptr<SqliteLibraryStore> TempLibrary::store(SqliteLibraryStore::Clock clock, QThreadPool* pool) const {
  SqliteLibraryStore::Options o;
  if (!clock) {
    // Shared, so that copies of the clock continue one count. The increment comes before the read:
    // the first time is 1001, the next 1002.
    auto counter = std::make_shared<std::atomic<int64_t>>(1000);
    clock = [counter] { return ++*counter; };
  }
  o.clock = std::move(clock);
  o.dispatcher = pool;
  return std::make_unique<SqliteLibraryStore>(path_, std::move(o));
}

void TempLibrary::exec(const std::string& sql) const {
  SQLite::Database db(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
  db.exec(sql);
}

int64_t TempLibrary::integer(const std::string& sql) const {
  SQLite::Database db(path_, SQLite::OPEN_READONLY, 5000);
  return db.execAndGet(sql).getInt64();
}

core::IRealChart chart(const std::string& title, const std::optional<std::string>& composer,
                       const std::optional<std::string>& style, const std::string& key,
                       const std::string& music) {
  std::optional<std::string> written;  // a link holds the family name first
  if (composer) written = core::IReal::swapComposerName(*composer);
  core::IRealChart c = core::IReal::chartFromFields(title, written, style, key, std::nullopt, music,
                                                    std::nullopt, std::nullopt, std::nullopt, "");
  return core::IRealExport::readBack(core::IRealExport::url(c.meta, c.cells));
}

void writeLibraryFile(const std::string& path, const std::string& song, const std::string& playlist) {
  // Declared outside the block so that it outlives the store, whose work runs on it.
  QThreadPool pool;
  {
    SqliteLibraryStore::Options o;
    o.dispatcher = &pool;
    SqliteLibraryStore store(path, std::move(o));
    store.upsert({chart(song)}).waitForFinished();
    if (!playlist.empty()) store.createPlaylist(playlist).waitForFinished();
  }
  pool.waitForDone();
}

bool waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

std::vector<std::string> titles(const ChartList& charts) {
  std::vector<std::string> out;
  for (const ChartPtr& c : charts) out.push_back(c->meta.title);
  return out;
}

std::vector<std::string> titles(const SongList& songs) {
  std::vector<std::string> out;
  for (const SongPtr& s : songs) out.push_back(s->title);
  return out;
}

// The predicate also covers a release that comes before the task starts: it finds `open` true and
// never sleeps.
PoolGate::PoolGate(QThreadPool& pool) : state_(std::make_shared<State>()) {
  pool.start([state = state_] {
    std::unique_lock<std::mutex> lock(state->m);
    state->cv.wait(lock, [&] { return state->open; });
  });
}

void PoolGate::release() {
  {
    // Setting the flag under the mutex keeps the notification from falling between the waiter's
    // check and its sleep, which would block the pool's thread for good.
    std::lock_guard<std::mutex> lock(state_->m);
    state_->open = true;
  }
  state_->cv.notify_all();
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name && root->isVisible()) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

QQuickItem* findText(QQuickItem* root, const QString& text) {
  if (!root || !root->isVisible()) return nullptr;
  // Other items may have a `text` property too; the search goes on into their children to reach
  // the QQuickText that draws it.
  if (root->property("text").toString() == text && root->inherits("QQuickText")) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findText(child, text)) return found;
  }
  return nullptr;
}

}  // namespace pindrake::app::library::testing
