// The library's SQL driver over one SQLite file: two connections (one that only reads,
// one for writes and transactions), each opened on first need and keeping every named
// query prepared under its number; transactions bound to the thread that runs them; and
// a registry of listeners told once per commit for every table the commit wrote. Before
// each write it checks that the file at its path is still the one its connections have
// open; when another program replaced or removed it, the connections close and the
// write goes into the file now at the path.
//
//   LibraryDriver driver(path, pindrakeDbSchema());
//   driver.transaction([&] { driver.write(insertSong, {url, title, ...}); });
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace pindrake::app::library::db {

// A failure of the library database that SQLite itself does not report (a file of a
// later schema version, a read that found the wrong number of rows, a read-only file).
class LibraryDbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One named read or statement: its fixed number (the key of its prepared statement on
// each connection), its name, its SQL text and the tables it watches (a read) or tells
// (a write).
struct NamedQuery {
  int number;
  std::string_view name;
  std::string_view sql;
  bool write;
  std::vector<std::string_view> tables;

  // "PindrakeDb.sq:" followed by the name.
  std::string identity() const;
};

// The highest number a named query may have.
inline constexpr int MAX_QUERY_NUMBER = 64;

// One argument bound to a placeholder: a text, a 64-bit integer or null. Texts are
// referred to, not copied, for the length of the call.
class SqlArg {
 public:
  SqlArg(std::nullptr_t) {}
  SqlArg(int64_t v) : kind_(INTEGER), integer_(v) {}
  SqlArg(const std::string& v) : kind_(TEXT), text_(&v) {}
  SqlArg(const std::optional<std::string>& v) : kind_(v ? TEXT : NUL), text_(v ? &*v : nullptr) {}
  SqlArg(const std::optional<int64_t>& v) : kind_(v ? INTEGER : NUL), integer_(v.value_or(0)) {}
  void bindTo(SQLite::Statement& statement, int index) const;

 private:
  enum Kind { NUL, INTEGER, TEXT };
  Kind kind_ = NUL;
  int64_t integer_ = 0;
  const std::string* text_ = nullptr;
};

// One result row of a read, valid while the row function runs.
class SqlRow {
 public:
  explicit SqlRow(SQLite::Statement& statement) : statement_(statement) {}
  std::string text(int column) const;
  std::optional<std::string> optionalText(int column) const;
  // The text in place, without a copy: valid only while the row function runs.
  std::string_view textView(int column) const;
  std::optional<std::string_view> optionalTextView(int column) const;
  int64_t integer(int column) const;
  std::optional<int64_t> optionalInteger(int column) const;

 private:
  SQLite::Statement& statement_;
};

// The schema: its version and, for each older version v, the step from v to v + 1
// (step 0 creates the tables of a new file). Each step runs inside the transaction that
// then records the new version.
struct Schema {
  int64_t version;
  std::vector<std::function<void(SQLite::Database&)>> upgrades;
};

// Which file a path names: its device and inode.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;

  bool operator==(const FileId&) const = default;
};

class LibraryDriver {
 public:
  using ListenerId = uint64_t;

  // Does no I/O: the file is opened by the first read, write or transaction.
  LibraryDriver(std::string path, Schema schema, int busyTimeoutMs = 5000);
  ~LibraryDriver();
  LibraryDriver(const LibraryDriver&) = delete;
  LibraryDriver& operator=(const LibraryDriver&) = delete;

  const std::string& path() const { return path_; }

  // Runs a read with its arguments, calling `row` for each result row in order. Inside
  // this thread's transaction it uses the writer connection, else the reader.
  void read(const NamedQuery& query, std::initializer_list<SqlArg> args,
            const std::function<void(const SqlRow&)>& row) const;
  // A read that must give exactly one row; fails naming the query otherwise.
  int64_t readOneInteger(const NamedQuery& query, std::initializer_list<SqlArg> args) const;

  // Runs a statement on the writer connection (this thread's transaction's, when inside
  // one) and returns the rows it changed. Its table is told right away outside a
  // transaction, at the commit inside one. Outside a transaction it first reloads when
  // the file was replaced (reloadIfReplaced).
  int64_t write(const NamedQuery& query, std::initializer_list<SqlArg> args);

  // Runs `block` inside one transaction on the writer connection, which this thread
  // holds until the end. A nested call joins the outer transaction. When the block
  // throws, the transaction rolls back, nobody is told, and the exception goes on. The
  // outermost call first reloads when the file was replaced (reloadIfReplaced).
  void transaction(const std::function<void()>& block);

  // When the file at the path is no longer the one the connections have open (another
  // program renamed a file over it, or removed it), closes both connections, removes
  // the -wal and -shm files they leave at the path, tells every listener and then the
  // reload listener; the next operation opens the file now at the path, creating it
  // when missing. Returns whether it reloaded; false while no connection is open. Waits
  // for the writer connection.
  bool reloadIfReplaced();
  // Called after each reload, on the thread that found the file replaced, outside every
  // lock; empty for none.
  void setReloadListener(std::function<void()> listener);

  // Registers `listener` under each table; it is called once per commit (or outside a
  // transaction once per write) that wrote any of them, on the writing thread, outside
  // the registry's lock.
  ListenerId addListener(const std::vector<std::string_view>& tables, std::function<void()> listener);
  void removeListener(ListenerId id);

  // Whether the current thread is inside a transaction of this driver.
  bool inTransaction() const;

 private:
  struct Connection;

  Connection& open(Connection& c) const;
  // Whether the file at the path is another one than the connections have open, or none.
  bool replaced() const;
  // With the writer connection held: closes both connections when the file was replaced.
  bool closeIfReplaced() const;
  // reloadIfReplaced, for the reads (const) as well.
  bool reload() const;
  // Runs `body` on the open writer connection, held meanwhile, after closing both
  // connections when the file was replaced; a reload is announced once the connection
  // is let go, also when `body` throws.
  template <class F>
  auto withWriter(F body) const;
  // With both connections held: closes them and removes the -wal and -shm files at the
  // path that were theirs.
  void closeAll() const;
  // Tells every listener, then the reload listener.
  void announceReload() const;
  // The file's schema version; a later one than this program's is an error.
  int64_t storedVersion(SQLite::Database& db) const;
  // Brings the file to this program's version under the write lock.
  void upgrade(SQLite::Database& db) const;
  void tell(const std::set<std::string_view>& tables) const;

  std::string path_;
  Schema schema_;
  int busyTimeoutMs_;
  std::unique_ptr<Connection> reader_;
  std::unique_ptr<Connection> writer_;
  mutable std::mutex openMutex_;
  mutable bool schemaChecked_ = false;
  // Guarded by openMutex_: the files the open connections have at the path, and the
  // -wal and -shm files beside it; none while no connection is open.
  mutable std::optional<FileId> file_;
  mutable std::optional<FileId> walFile_;
  mutable std::optional<FileId> shmFile_;

  mutable std::mutex listenersMutex_;
  ListenerId nextListener_ = 1;
  std::map<ListenerId, std::shared_ptr<std::function<void()>>> listeners_;
  std::map<std::string, std::set<ListenerId>, std::less<>> byTable_;
  std::shared_ptr<std::function<void()>> reloadListener_;
};

}  // namespace pindrake::app::library::db
