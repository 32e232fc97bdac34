// iReal Pro libraries made from scratch for the tests and the benchmark: a home
// folder with the app's container and a database holding the ZPLAYLIST and
// ZSONG tables that the reader reads, and a temporary folder for the reader's
// copies.
//
//   IRealHome home;  home.create();  home.addSong({.pk = 1, .title = "Solar"});
//   IRealLibraryResult r = readIRealLibrary(home.env());
#pragma once

#include <SQLiteCpp/Database.h>

#include <QtCore/QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ireal/ireal_reader.h"

namespace pindrake::app::ireal::testing {

// One ZSONG row to write; absent fields are NULL.
struct SongRow {
  int64_t pk = 1;
  std::optional<int64_t> playlist;
  std::optional<int32_t> sortIndex;
  std::optional<std::string> title = "Song";
  std::optional<std::string> composer;
  std::optional<std::string> style;
  std::optional<std::string> key = "C";
  std::optional<std::string> transposition;
  std::optional<std::string> music = "[T44C^7 |D-7 G7 |C^7 |x Z";
  std::optional<std::string> playerStyle;
  std::optional<int32_t> tempo;
  std::optional<int32_t> choruses;
  std::optional<int32_t> trashed;
};

class IRealHome {
 public:
  IRealHome();
  ~IRealHome();

  std::string home() const;
  std::string temp() const;
  std::string databasePath() const { return irealDatabasePath(home()); }

  // Makes the app's container folder, without a database.
  void makeContainer() const;
  // Makes the database with both tables (in WAL mode with `wal`) and keeps a
  // connection open, as a running iReal Pro would, until close().
  void create(bool wal = false);
  // Makes the database with only the given SQL.
  void createWith(const std::string& sql);
  void addPlaylist(int64_t pk, const std::optional<std::string>& name, int32_t sortIndex = 0);
  void addSong(const SongRow& row);
  void exec(const std::string& sql);
  void close();

  // The environment of a reader over this home; `appInstalled` is the system's
  // answer.
  ReaderEnvironment env(bool appInstalled = false, ReaderFiles* files = nullptr) const;
  // The reader's folders left in the temporary folder.
  std::vector<std::string> leftovers() const;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<SQLite::Database> db_;
};

// A library of `songs` songs with real chart music, spread in turn over
// `playlists` playlists (none for 0), written in transactions.
void fillLibrary(IRealHome& home, int songs, int playlists);

// Writes such a library where the reader finds iReal Pro's database under the home
// folder `home`, as for a program started with that home; false when it cannot.
bool installLibrary(const std::string& home, int songs, int playlists);

// The music text of real charts, in iReal Pro's scrambled form.
const std::vector<std::string>& realMusic();

}  // namespace pindrake::app::ireal::testing
