#include "app/library/db/library_driver.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <type_traits>

namespace pindrake::app::library::db {

std::string NamedQuery::identity() const { return "PindrakeDb.sq:" + std::string(name); }

void SqlArg::bindTo(SQLite::Statement& statement, int index) const {
  switch (kind_) {
    case NUL: statement.bind(index); break;
    case INTEGER: statement.bind(index, integer_); break;
    case TEXT: statement.bindNoCopy(index, *text_); break;
  }
}

std::string SqlRow::text(int column) const { return statement_.getColumn(column).getString(); }

std::optional<std::string> SqlRow::optionalText(int column) const {
  if (statement_.isColumnNull(column)) return std::nullopt;
  return text(column);
}

std::string_view SqlRow::textView(int column) const {
  const SQLite::Column c = statement_.getColumn(column);
  const char* text = c.getText();
  return std::string_view(text, static_cast<std::size_t>(c.getBytes()));
}

std::optional<std::string_view> SqlRow::optionalTextView(int column) const {
  if (statement_.isColumnNull(column)) return std::nullopt;
  return textView(column);
}

int64_t SqlRow::integer(int column) const { return statement_.getColumn(column).getInt64(); }

std::optional<int64_t> SqlRow::optionalInteger(int column) const {
  if (statement_.isColumnNull(column)) return std::nullopt;
  return integer(column);
}

struct LibraryDriver::Connection {
  bool reader = false;
  std::mutex mutex;  // held by the one thread using the connection
  std::unique_ptr<SQLite::Database> db;
  std::array<std::unique_ptr<SQLite::Statement>, MAX_QUERY_NUMBER + 1> statements;

  SQLite::Statement& prepared(const NamedQuery& q) {
    if (q.number < 0 || q.number > MAX_QUERY_NUMBER) {
      throw LibraryDbError(q.identity() + ": no statement number");
    }
    std::unique_ptr<SQLite::Statement>& s = statements[static_cast<size_t>(q.number)];
    if (!s) s = std::make_unique<SQLite::Statement>(*db, std::string(q.sql));
    return *s;
  }
};

namespace {

thread_local LibraryDriver* tlsDriver = nullptr;
thread_local std::set<std::string_view>* tlsTables = nullptr;

// Resets the statement and clears its bindings when the run ends, also by a throw, so
// that it stays prepared for the next run.
class RunGuard {
 public:
  explicit RunGuard(SQLite::Statement& s) : s_(s) {}
  ~RunGuard() {
    s_.tryReset();
    try {
      s_.clearBindings();
    } catch (...) {
      // clearing bindings fails only on a misuse; the next bind replaces them anyway
    }
  }

 private:
  SQLite::Statement& s_;
};

void bindAll(SQLite::Statement& s, std::initializer_list<SqlArg> args) {
  int i = 1;
  for (const SqlArg& a : args) a.bindTo(s, i++);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a path names now: a file, nothing, or what could not be looked at (a folder that
// cannot be read), which counts as no change.
struct PathLook {
  enum Kind { FOUND, MISSING, UNKNOWN } kind;
  FileId file;
};

PathLook lookAt(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    return {PathLook::FOUND, {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}};
  }
  return {errno == ENOENT || errno == ENOTDIR ? PathLook::MISSING : PathLook::UNKNOWN, {}};
}

std::optional<FileId> fileAt(const std::string& path) {
  const PathLook look = lookAt(path);
  return look.kind == PathLook::FOUND ? std::optional<FileId>(look.file) : std::nullopt;
}

// Removes the file at `path` when it is still `file`.
void removeIfStill(const std::string& path, const std::optional<FileId>& file) {
  if (file && fileAt(path) == file) ::unlink(path.c_str());
}

}  // namespace

LibraryDriver::LibraryDriver(std::string path, Schema schema, int busyTimeoutMs)
    : path_(std::move(path)),
      schema_(std::move(schema)),
      busyTimeoutMs_(busyTimeoutMs),
      reader_(std::make_unique<Connection>()),
      writer_(std::make_unique<Connection>()) {
  reader_->reader = true;
}

LibraryDriver::~LibraryDriver() = default;

bool LibraryDriver::inTransaction() const { return tlsDriver == this && tlsTables != nullptr; }

int64_t LibraryDriver::storedVersion(SQLite::Database& db) const {
  const int64_t stored = db.execAndGet("PRAGMA user_version").getInt64();
  if (stored > schema_.version) {
    throw LibraryDbError("The library database has schema version " + std::to_string(stored) +
                         "; this program reads version " + std::to_string(schema_.version));
  }
  return stored;
}

void LibraryDriver::upgrade(SQLite::Database& db) const {
  // Immediate, so that two programs opening a new file at once do not both create it;
  // the version is read again under the lock, as the other may have just done so.
  db.exec("BEGIN IMMEDIATE");
  try {
    const int64_t stored = storedVersion(db);
    if (stored != schema_.version) {
      for (int64_t v = stored < 0 ? schema_.version : stored; v < schema_.version; ++v) {
        schema_.upgrades.at(static_cast<size_t>(v))(db);
      }
      // The version is this program's own constant, never outside input.
      db.exec("PRAGMA user_version = " + std::to_string(schema_.version));
    }
    db.exec("COMMIT");
  } catch (...) {
    db.tryExec("ROLLBACK");
    throw;  // the connection is not kept; the next operation tries again
  }
}

LibraryDriver::Connection& LibraryDriver::open(Connection& c) const {
  if (c.db) return c;
  std::lock_guard<std::mutex> lock(openMutex_);
  // Should another file take the path while this one opens, the next check finds it
  // and reloads.
  const std::optional<FileId> before = fileAt(path_);
  auto db = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                               busyTimeoutMs_);
  if (sqlite3_db_readonly(db->getHandle(), "main") == 1) {
    throw LibraryDbError("The library database " + path_ + " opened read-only");
  }
  db->setBusyTimeout(busyTimeoutMs_);
  db->exec("PRAGMA foreign_keys = ON");
  db->exec("PRAGMA recursive_triggers = OFF");
  if (!schemaChecked_) {
    if (lower(db->execAndGet("PRAGMA journal_mode").getString()) != "wal") {
      db->exec("PRAGMA journal_mode = WAL");
    }
    // A file at this version needs nothing, and reading its version takes no lock, so a
    // program started while another writes reads its library at once.
    if (storedVersion(*db) != schema_.version) upgrade(*db);
    schemaChecked_ = true;
  }
  if (c.reader) db->exec("PRAGMA query_only = 1");
  if (!file_) {
    // The first connection has read the file, which made its -wal and -shm files.
    file_ = before ? before : fileAt(path_);
    walFile_ = fileAt(path_ + "-wal");
    shmFile_ = fileAt(path_ + "-shm");
  }
  c.db = std::move(db);
  return c;
}

bool LibraryDriver::replaced() const {
  std::lock_guard<std::mutex> lock(openMutex_);
  if (!file_) return false;
  const PathLook now = lookAt(path_);
  return now.kind == PathLook::MISSING || (now.kind == PathLook::FOUND && now.file != *file_);
}

bool LibraryDriver::closeIfReplaced() const {
  if (!replaced()) return false;
  // Both close before either opens the file now at the path: a connection to it beside
  // one to the old file would share the old file's -wal and -shm.
  std::lock_guard<std::mutex> reader(reader_->mutex);
  closeAll();
  return true;
}

void LibraryDriver::closeAll() const {
  std::lock_guard<std::mutex> lock(openMutex_);
  for (Connection* c : {writer_.get(), reader_.get()}) {
    for (std::unique_ptr<SQLite::Statement>& s : c->statements) s.reset();
    c->db.reset();
  }
  // SQLite keeps the -wal and -shm files of a file that moved away; a connection to the
  // file now at the path would read the old file's pages from them.
  removeIfStill(path_ + "-wal", walFile_);
  removeIfStill(path_ + "-shm", shmFile_);
  file_.reset();
  walFile_.reset();
  shmFile_.reset();
  schemaChecked_ = false;
}

bool LibraryDriver::reloadIfReplaced() { return reload(); }

bool LibraryDriver::reload() const {
  if (inTransaction()) return false;  // this thread holds the writer connection
  bool reloaded;
  {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    reloaded = closeIfReplaced();
  }
  if (reloaded) announceReload();
  return reloaded;
}

void LibraryDriver::setReloadListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  reloadListener_ = listener ? std::make_shared<std::function<void()>>(std::move(listener)) : nullptr;
}

void LibraryDriver::announceReload() const {
  std::vector<std::shared_ptr<std::function<void()>>> told;
  std::shared_ptr<std::function<void()>> onReload;
  {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    for (const auto& [id, listener] : listeners_) told.push_back(listener);
    onReload = reloadListener_;
  }
  for (const auto& listener : told) (*listener)();
  if (onReload) (*onReload)();
}

template <class F>
auto LibraryDriver::withWriter(F body) const {
  bool reloaded = false;
  std::optional<std::invoke_result_t<F, Connection&>> result;
  try {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    reloaded = closeIfReplaced();
    result.emplace(body(open(*writer_)));
  } catch (...) {
    if (reloaded) announceReload();
    throw;
  }
  if (reloaded) announceReload();
  return std::move(*result);
}

void LibraryDriver::read(const NamedQuery& query, std::initializer_list<SqlArg> args,
                         const std::function<void(const SqlRow&)>& row) const {
  auto run = [&](Connection& c) {
    SQLite::Statement& s = c.prepared(query);
    RunGuard guard(s);
    bindAll(s, args);
    const SqlRow r(s);
    while (s.executeStep()) row(r);
  };
  if (inTransaction()) {
    run(*writer_);
    return;
  }
  std::unique_lock<std::mutex> lock(reader_->mutex);
  if (!reader_->db && replaced()) {
    // The writer is still on a file that has gone from the path: it closes first, its
    // lock taken before the reader's, as a write takes them.
    lock.unlock();
    reload();
    lock.lock();
  }
  run(open(*reader_));
}

int64_t LibraryDriver::readOneInteger(const NamedQuery& query,
                                      std::initializer_list<SqlArg> args) const {
  int rows = 0;
  int64_t value = 0;
  read(query, args, [&](const SqlRow& r) {
    if (rows++ == 0) value = r.integer(0);
  });
  if (rows != 1) {
    throw LibraryDbError(query.identity() + ": expected one row, found " + std::to_string(rows));
  }
  return value;
}

int64_t LibraryDriver::write(const NamedQuery& query, std::initializer_list<SqlArg> args) {
  auto run = [&](Connection& c) -> int64_t {
    SQLite::Statement& s = c.prepared(query);
    RunGuard guard(s);
    bindAll(s, args);
    return s.exec();
  };
  if (inTransaction()) {
    const int64_t changed = run(*writer_);
    tlsTables->insert(query.tables.begin(), query.tables.end());
    return changed;
  }
  const int64_t changed = withWriter(run);
  tell({query.tables.begin(), query.tables.end()});
  return changed;
}

void LibraryDriver::transaction(const std::function<void()>& block) {
  if (inTransaction()) {
    block();
    return;
  }
  tell(withWriter([&](Connection& c) {
    std::set<std::string_view> tables;
    // Immediate: the write lock is taken now, waiting out the busy timeout. A deferred
    // transaction that reads first could not take it later without failing at once
    // while another connection writes.
    c.db->exec("BEGIN IMMEDIATE");
    tlsDriver = this;
    tlsTables = &tables;
    try {
      block();
      c.db->exec("COMMIT");
    } catch (...) {
      tlsDriver = nullptr;
      tlsTables = nullptr;
      c.db->tryExec("ROLLBACK");
      throw;
    }
    tlsDriver = nullptr;
    tlsTables = nullptr;
    return tables;
  }));
}

LibraryDriver::ListenerId LibraryDriver::addListener(const std::vector<std::string_view>& tables,
                                                     std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  const ListenerId id = nextListener_++;
  listeners_.emplace(id, std::make_shared<std::function<void()>>(std::move(listener)));
  for (std::string_view t : tables) byTable_[std::string(t)].insert(id);
  return id;
}

void LibraryDriver::removeListener(ListenerId id) {
  std::lock_guard<std::mutex> lock(listenersMutex_);
  listeners_.erase(id);
  for (auto& [table, ids] : byTable_) ids.erase(id);
}

void LibraryDriver::tell(const std::set<std::string_view>& tables) const {
  if (tables.empty()) return;
  std::vector<std::shared_ptr<std::function<void()>>> told;
  {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    std::set<ListenerId> ids;
    for (std::string_view t : tables) {
      auto it = byTable_.find(t);
      if (it != byTable_.end()) ids.insert(it->second.begin(), it->second.end());
    }
    for (ListenerId id : ids) told.push_back(listeners_.at(id));
  }
  for (const auto& listener : told) (*listener)();
}

}  // namespace pindrake::app::library::db
