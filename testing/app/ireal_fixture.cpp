/*
 * Builds a throwaway home folder with an SQLite library in it, and describes that home to a
 * reader. The database is made first, since adding rows and running SQL go through the connection
 * that this opens; closing ends it. Bulk filling draws its music from the distinct corpus charts,
 * and installing fills such a temporary library, closes it and copies its file to the wanted home.
 */
#include "testing/app/ireal_fixture.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QtCore/QDir>
#include <filesystem>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/app/corpus_charts.h"

namespace pindrake::app::ireal::testing {

namespace {

constexpr const char* SCHEMA = R"(
CREATE TABLE ZPLAYLIST (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,
  ZSORTINGINDEX INTEGER, ZNAME VARCHAR);
CREATE TABLE ZSONG (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,
  ZISTRASHED INTEGER, ZPLAYERCHORUSES INTEGER, ZPLAYERTEMPO INTEGER, ZSORTINGINDEX INTEGER,
  ZPLAYLIST INTEGER, ZCHORDPROGRESSION VARCHAR, ZCOMPOSER VARCHAR, ZKEYSIGNATURE VARCHAR,
  ZPLAYERSTYLE VARCHAR, ZSTYLE VARCHAR, ZTITLE VARCHAR, ZTRANSPOSITION VARCHAR);
)";

// Text is bound without a copy, so v must stay alive and unchanged until the statement has run;
// the callers here run it while they still hold the row. The branches are chosen at compile time
// because bindNoCopy does not take numbers.
template <class T>
void bindOptional(SQLite::Statement& st, int index, const std::optional<T>& v) {
  if (!v) {
    st.bind(index);
  } else if constexpr (std::is_same_v<T, std::string>) {
    st.bindNoCopy(index, *v);
  } else {
    st.bind(index, *v);
  }
}

}  // namespace

IRealHome::IRealHome() {
  QDir().mkpath(dir_.filePath("home"));
  QDir().mkpath(dir_.filePath("tmp"));
}

// The connection is closed before dir_ is destroyed, which removes the folder that holds the
// database.
IRealHome::~IRealHome() { close(); }

std::string IRealHome::home() const { return dir_.filePath("home").toStdString(); }
std::string IRealHome::temp() const { return dir_.filePath("tmp").toStdString(); }

void IRealHome::makeContainer() const { std::filesystem::create_directories(irealContainerPath(home())); }

void IRealHome::create(bool wal) {
  createWith(SCHEMA);
  // The tables are made before the switch to WAL, so they are in the main file. With automatic
  // checkpoints off, rows added later stay in the -wal file while the connection is open, and a
  // copy of the main file alone would lack them.
  if (wal) {
    db_->exec("PRAGMA journal_mode = WAL");
    db_->exec("PRAGMA wal_autocheckpoint = 0");
  }
}

void IRealHome::createWith(const std::string& sql) {
  // SQLite creates the database file but not the folders above it.
  std::filesystem::create_directories(std::filesystem::path(databasePath()).parent_path());
  db_ = std::make_unique<SQLite::Database>(databasePath(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  if (!sql.empty()) db_->exec(sql);
}

void IRealHome::addPlaylist(int64_t pk, const std::optional<std::string>& name, int32_t sortIndex) {
  SQLite::Statement st(*db_, "INSERT INTO ZPLAYLIST (Z_PK, ZNAME, ZSORTINGINDEX) VALUES (?, ?, ?)");
  st.bind(1, pk);
  bindOptional(st, 2, name);
  st.bind(3, sortIndex);
  st.exec();
}

void IRealHome::addSong(const SongRow& r) {
  SQLite::Statement st(*db_,
                       R"(INSERT INTO ZSONG (Z_PK, ZPLAYLIST, ZSORTINGINDEX, ZTITLE, ZCOMPOSER,
    ZSTYLE, ZKEYSIGNATURE, ZTRANSPOSITION, ZCHORDPROGRESSION, ZPLAYERSTYLE, ZPLAYERTEMPO,
    ZPLAYERCHORUSES, ZISTRASHED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
  // The numbers follow the column list of the INSERT, not the order in the table or in SongRow; a
  // new column must be added in the same place in both the list and the binds.
  st.bind(1, r.pk);
  bindOptional(st, 2, r.playlist);
  bindOptional(st, 3, r.sortIndex);
  bindOptional(st, 4, r.title);
  bindOptional(st, 5, r.composer);
  bindOptional(st, 6, r.style);
  bindOptional(st, 7, r.key);
  bindOptional(st, 8, r.transposition);
  bindOptional(st, 9, r.music);
  bindOptional(st, 10, r.playerStyle);
  bindOptional(st, 11, r.tempo);
  bindOptional(st, 12, r.choruses);
  bindOptional(st, 13, r.trashed);
  st.exec();
}

void IRealHome::exec(const std::string& sql) { db_->exec(sql); }

void IRealHome::close() { db_.reset(); }

ReaderEnvironment IRealHome::env(bool appInstalled, ReaderFiles* files) const {
  ReaderEnvironment e;
  e.home = home();
  // The paths point into this object's temporary folder, so the IRealHome must outlive the
  // reader's use of them.
  e.temporaryDirectory = temp() + "/";
  e.applicationInstalled = [appInstalled](const std::string&) { return appInstalled; };
  e.files = files;
  return e;
}

std::vector<std::string> IRealHome::leftovers() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pindrake-ireal-")) names.push_back(name);
  }
  return names;
}

const std::vector<std::string>& realMusic() {
  static const std::vector<std::string> music = [] {
    std::vector<std::string> out;
    for (const core::IRealChart& c : library::testing::distinctCorpusCharts()) {
      // A chart without cells has no music to write.
      if (c.cells.empty()) continue;
      out.push_back(std::string(core::IReal::MUSIC_PREFIX) +
                    core::IReal::scrambleChunks(core::IRealExport::musicString(c.cells)));
    }
    return out;
  }();
  return music;
}

void fillLibrary(IRealHome& home, int songs, int playlists) {
  const std::vector<std::string>& music = realMusic();
  // One transaction spans all the rows; without it SQLite would commit each insert by itself,
  // which is far slower.
  home.exec("BEGIN");
  for (int p = 0; p < playlists; ++p) home.addPlaylist(1000 + p, "Playlist " + std::to_string(p + 1), p);
  for (int i = 0; i < songs; ++i) {
    SongRow row;
    row.pk = i + 1;
    // With 3 playlists, songs 1 to 4 go to keys 1000, 1001, 1002 and 1000 again. With none the
    // field stays NULL, and the test also avoids a division by zero.
    if (playlists > 0) row.playlist = 1000 + i % playlists;
    row.sortIndex = i;
    row.title = "Song " + std::to_string(i + 1);
    row.composer = "Composer " + std::to_string(i % 97);
    row.style = "Medium Swing";
    row.key = "C";
    row.music = music[static_cast<size_t>(i) % music.size()];
    home.addSong(row);
  }
  home.exec("COMMIT");
}

bool installLibrary(const std::string& home, int songs, int playlists) {
  IRealHome made;
  made.create();
  fillLibrary(made, songs, playlists);
  // Closed before the copy, so that the file is complete and no connection is writing to it.
  made.close();
  const std::filesystem::path target = irealDatabasePath(home);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  // copy_file does not overwrite, so a database already at the target is left as it is and the
  // result is false.
  return !error && std::filesystem::copy_file(made.databasePath(), target, error) && !error;
}

}  // namespace pindrake::app::ireal::testing
