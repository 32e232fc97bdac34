/*
 * Runs the driver and the named queries together against a real SQLite file in a temporary
 * directory made for the test. A test usually makes a driver, wraps it in PindrakeDbQueries,
 * writes through the queries, and checks the outcome through them or through a separate plain
 * connection that sees what is really in the file. Listener behaviour is checked by counting
 * calls. Waiting and isolation are checked with a second connection or thread that holds a write
 * open at a known moment. The driver opens its file on first use, so a test that needs the file
 * beforehand creates or copies it before the first query.
 */
#include "app/library/db/library_driver.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

#include "app/library/db/pindrake_db.h"

namespace pindrake::app::library::db {
namespace {

namespace fs = std::filesystem;

// The fixture creates the directory but not the database file, so a driver starts on a missing
// file unless the test puts one there.
class LibraryDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random number keeps test processes running at the same time from sharing a database
    // file.
    dir_ = fs::path(::testing::TempDir()) / ("library-db-" + std::to_string(rd()));
    fs::create_directories(dir_);
    path_ = (dir_ / "library.db").string();
  }
  // Removing the whole directory also takes the -wal and -shm files that may stand beside the
  // database. The test body's drivers are destroyed by then, since its locals go before TearDown
  // runs.
  void TearDown() override { fs::remove_all(dir_); }

  // A second call on the same path stands for a second start of the program: it gives a new driver
  // with connections of its own.
  std::unique_ptr<LibraryDriver> driver() {
    return std::make_unique<LibraryDriver>(path_, pindrakeDbSchema());
  }
  // A separate plain connection for looking at the file.
  SQLite::Database inspect() const { return SQLite::Database(path_, SQLite::OPEN_READWRITE); }

  // Sets the title and the key; the other columns keep the defaults of SongColumns.
  static SongColumns columns(std::string title) {
    SongColumns c;
    c.title = std::move(title);
    c.key = "C";
    return c;
  }

  fs::path dir_;
  std::string path_;
};

// The listings come in the order SQLite gives the links: by title with ASCII case
// folded (and no other), then by link; a playlist's by its own order.
TEST_F(LibraryDriverTest, listingsKeepTheLinksOrder) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  // The titles probe the edges of the folding. '[' and '_' lie between 'Z' and 'a' in ASCII, so
  // they come before the letters when capitals fold to small ones and would come after them the
  // other way round. Ä and é are not folded and sort by their bytes, after ASCII. Two pairs differ
  // in case alone, so their links decide.
  const std::vector<std::pair<std::string, std::string>> songs = {
      {"irealb://b", "beta"},  {"irealb://a", "Beta"},  {"irealb://c", "alpha"}, {"irealb://d", "Ärger"},
      {"irealb://e", "_x"},    {"irealb://f", "Z"},     {"irealb://g", "a"},     {"irealb://h", "[y"},
      {"irealb://i", "ALPHA"}, {"irealb://j", "é"},
  };
  for (const auto& [url, title] : songs) q.insertSong(url, columns(title), 1);
  q.softDeleteSong(2, "irealb://f");
  std::vector<std::string> listed;
  for (const SongListing& l : q.liveSongListings()) listed.push_back(l.url);
  // The listings are sorted in C++ and the links by SQLite, so this equality ties the two
  // orderings together.
  EXPECT_EQ(listed, q.liveSongUrls());
  EXPECT_EQ(listed.size(), songs.size() - 1);
  EXPECT_EQ(q.liveSongUrlsUntil([](const std::string&) { return false; }), listed);
  std::vector<std::string> firstThree(listed.begin(), listed.begin() + 3);
  // The link that satisfies the condition is itself part of the result, so stopping at the third
  // link gives three.
  EXPECT_EQ(q.liveSongUrlsUntil([&](const std::string& url) { return url == listed[2]; }), firstThree);
  q.insertPlaylist("p", "P", 0, 1);
  for (int i = 0; i < 5; ++i) q.addPlaylistSong("p", songs[static_cast<std::size_t>(i)].first, 10 - i);
  std::vector<std::string> members;
  for (const SongListing& l : q.playlistSongListings("p")) members.push_back(l.url);
  EXPECT_EQ(members, q.playlistSongUrls("p"));
  const SongListing first = q.playlistSongListings("p").back();
  EXPECT_EQ(first.url, "irealb://b");
  EXPECT_EQ(first.columns.title, "beta");
}

TEST_F(LibraryDriverTest, firstStartCreatesTheSchemaInOrderAtVersionOneInWal) {
  auto d = driver();
  EXPECT_FALSE(fs::exists(path_)) << "nothing is opened before the first operation";
  PindrakeDbQueries q(*d);
  // A read is enough to create the file and its tables, although it writes nothing itself.
  EXPECT_EQ(q.countAllSongs(), 0);

  SQLite::Database db = inspect();
  // Names starting with sqlite_ are the indexes SQLite makes for the primary keys. Ordering by
  // rowid gives the order of creation.
  SQLite::Statement objects(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
  std::vector<std::string> names;
  while (objects.executeStep()) names.push_back(objects.getColumn(0).getString() + " " + objects.getColumn(1).getString());
  EXPECT_EQ(names, (std::vector<std::string>{"table song", "table playlist", "table playlist_song",
                                              "index song_title", "index song_composer", "index song_style"}));
  EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt64(), 1);
  // WAL mode is recorded in the database file, so a connection that never asked for it reports it
  // too.
  EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST_F(LibraryDriverTest, aSecondStartKeepsTheRowsAndRecreatesNothing) {
  {
    // The inner scope destroys the first driver, and with it its connections, before the second
    // one opens the file.
    auto d = driver();
    PindrakeDbQueries(*d).insertSong("irealb://a", columns("A"), 1);
  }
  auto d = driver();
  PindrakeDbQueries q(*d);
  EXPECT_EQ(q.liveSongUrls(), std::vector<std::string>{"irealb://a"});
  // The CREATE statements have no IF NOT EXISTS, so running the creation step again would fail
  // rather than pass unnoticed.
  EXPECT_EQ(inspect().execAndGet("SELECT count(*) FROM sqlite_master").getInt64(), 9)
      << "three tables, three indexes and their three primary-key indexes";
}

TEST_F(LibraryDriverTest, aFileOfALaterVersionIsRefusedByEveryOperationAndLeftUnchanged) {
  {
    SQLite::Database db(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE other (x INTEGER)");
    // Version 2 is one above the version of pindrakeDbSchema, the smallest step that must be
    // refused.
    db.exec("PRAGMA user_version = 2");
  }
  auto d = driver();
  PindrakeDbQueries q(*d);
  // The second round shows that a refused open is not remembered as a successful one: the check
  // fails again in the same way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      q.countAllSongs();
      FAIL() << "a read of a version-2 file succeeded";
    } catch (const LibraryDbError& e) {
      EXPECT_STREQ(e.what(), "The library database has schema version 2; this program reads version 1");
    }
    EXPECT_THROW(q.insertSong("irealb://a", columns("A"), 1), LibraryDbError);
    // An empty block still has to open the writer connection, so the version check applies to it
    // as well.
    EXPECT_THROW(d->transaction([] {}), LibraryDbError);
  }
  SQLite::Database db = inspect();
  EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt64(), 2);
  EXPECT_FALSE(db.tableExists("song"));
  EXPECT_TRUE(db.tableExists("other"));
}

// A library written by the first version of the program, kept as it was.
TEST_F(LibraryDriverTest, aVersionOneFileIsReadAsItIsAndSwitchedToWal) {
  // The macro is a string literal joined to the file name at compile time. The test works on a
  // copy, so the switch to WAL does not alter the stored sample.
  fs::copy_file(PINDRAKE_LIBRARY_TESTDATA "/library-v1.db", path_);
  auto d = driver();
  PindrakeDbQueries q(*d);
  ASSERT_EQ(q.liveSongUrls().size(), 1u);
  auto names = q.livePlaylists<std::string>([](std::string, std::string name, int64_t) { return name; });
  EXPECT_EQ(names, std::vector<std::string>{"Old Set"});
  EXPECT_EQ(q.playlistSongUrls("0b7a6c1e-2f3d-4a5b-8c9d-0e1f2a3b4c5d"), q.liveSongUrls());
  // The next index is the highest one plus 1, so the old playlist has index 0.
  EXPECT_EQ(q.nextPlaylistIndex(), 1);
  SQLite::Database db = inspect();
  EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt64(), 1);
  EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST_F(LibraryDriverTest, aFileInAnotherJournalModeIsSwitchedToWal) {
  {
    SQLite::Database db(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = DELETE");
  }
  auto d = driver();
  // The count needs the song table, so this read also runs the creation step on a file whose
  // version is still 0.
  PindrakeDbQueries(*d).countAllSongs();
  EXPECT_EQ(inspect().execAndGet("PRAGMA journal_mode").getString(), "wal");
}

// A counter of the times a listener was told.
struct Told {
  // Atomic because a listener runs on whichever thread does the write.
  std::atomic<int> count{0};
  // The function keeps a pointer to this object, so the object must stay where it is for as long
  // as a write can call the listener.
  std::function<void()> listener() {
    return [this] { ++count; };
  }
};

TEST_F(LibraryDriverTest, writesThatChangeNoRowStillTellTheirTable) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  Told song, playlistSong, playlist;
  d->addListener({"song"}, song.listener());
  d->addListener({"playlist_song"}, playlistSong.listener());
  d->addListener({"playlist"}, playlist.listener());

  q.insertSong("irealb://a", columns("A"), 1);
  EXPECT_EQ(q.softDeleteSong(5, "irealb://a"), 1);
  EXPECT_EQ(q.softDeleteSong(9, "irealb://a"), 0);
  EXPECT_EQ(q.softDeleteSong(9, "irealb://missing"), 0);
  EXPECT_EQ(q.updateSong(columns("B"), 9, "irealb://a"), 0);
  EXPECT_EQ(q.songState("irealb://a"), SongState{5}) << "the first deletion time stays";
  // One insert, three deletions and one update make five calls, although three of those statements
  // changed no row.
  EXPECT_EQ(song.count, 5);

  q.insertSong("irealb://b", columns("B"), 1);
  q.insertPlaylist("p", "P", 0, 1);
  EXPECT_EQ(q.addPlaylistSong("p", "irealb://b", 7), 1);
  // The pair of playlist and song is already there, so the insert is ignored and the first index,
  // 7, stays.
  EXPECT_EQ(q.addPlaylistSong("p", "irealb://b", 8), 0);
  EXPECT_EQ(q.playlistSongUrls("p"), std::vector<std::string>{"irealb://b"});
  EXPECT_EQ(inspect().execAndGet("SELECT sort_index FROM playlist_song").getInt64(), 7);
  EXPECT_EQ(playlistSong.count, 2);

  EXPECT_EQ(q.softDeletePlaylist(3, "p"), 1);
  EXPECT_EQ(q.softDeletePlaylist(4, "p"), 0);
  EXPECT_EQ(q.renamePlaylist("Q", 4, "p"), 0);
  EXPECT_EQ(q.touchPlaylist(11, "p"), 1) << "a deleted playlist is stamped too";
  EXPECT_EQ(inspect().execAndGet("SELECT updated_at FROM playlist").getInt64(), 11);
  // One insert, two deletions, one rename and one touch make five.
  EXPECT_EQ(playlist.count, 5);
}

TEST_F(LibraryDriverTest, indexesCountsAndOrders) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  // With no rows max gives null, which the query turns into 0.
  EXPECT_EQ(q.nextPlaylistIndex(), 0);
  EXPECT_EQ(q.nextPlaylistSongIndex("p"), 0);
  q.insertPlaylist("p", "P", 0, 1);
  for (std::string url : {"irealb://x0", "irealb://x1", "irealb://x2"}) {
    q.insertSong(url, columns("X"), 1);
    q.addPlaylistSong("p", url, q.nextPlaylistSongIndex("p"));
  }
  // Removing the middle song leaves indexes 0 and 2. The next index is 2 + 1 = 3, so the gap is
  // not filled.
  q.removePlaylistSong("p", "irealb://x1");
  EXPECT_EQ(q.nextPlaylistSongIndex("p"), 3);

  q.insertSong("irealb://b", columns("apple"), 1);
  q.insertSong("irealb://a", columns("APPLE"), 1);
  q.insertSong("irealb://c", columns("Banana"), 1);
  EXPECT_EQ(q.liveSongUrls(), (std::vector<std::string>{"irealb://a", "irealb://b", "irealb://c",
                                                        "irealb://x0", "irealb://x1", "irealb://x2"}));
  q.softDeleteSong(2, "irealb://c");
  EXPECT_EQ(q.countAllSongs(), 6) << "deleted rows still count";

  q.insertPlaylist("q", "b", 5, 1);
  q.insertPlaylist("r", "B", 5, 1);
  q.insertPlaylist("s", "a", 5, 1);
  auto names = q.livePlaylists<std::string>([](std::string, std::string name, int64_t) { return name; });
  // P leads with index 0. The other three share index 5, and by bytes the capital B comes before a
  // and b.
  EXPECT_EQ(names, (std::vector<std::string>{"P", "B", "a", "b"})) << "equal indexes by name, byte by byte";
  EXPECT_EQ(q.nextPlaylistIndex(), 6);
  EXPECT_EQ(q.isLivePlaylist("q"), 1);
  q.softDeletePlaylist(3, "q");
  EXPECT_EQ(q.isLivePlaylist("q"), 0);
  EXPECT_EQ(q.nextPlaylistIndex(), 6) << "deleted playlists keep their index taken";

  // Deleting a playlist keeps its membership rows: the listing for display becomes empty, while
  // the plain member list still gives the two songs.
  q.softDeletePlaylist(3, "p");
  EXPECT_TRUE(q.playlistSongUrls("p").empty());
  EXPECT_EQ(q.playlistMembers("p"), (std::vector<std::string>{"irealb://x0", "irealb://x2"}));
}

TEST_F(LibraryDriverTest, constraintsHoldOnRekeyAndRowDeletion) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  q.insertPlaylist("p", "P", 0, 1);
  q.insertSong("irealb://old", columns("Old"), 1);
  q.insertSong("irealb://new", columns("New"), 1);
  q.addPlaylistSong("p", "irealb://old", 0);
  q.addPlaylistSong("p", "irealb://new", 1);
  // The playlist holds both links, so renaming old to new would give two rows with the same
  // primary key.
  EXPECT_THROW(q.rekeyPlaylistSongs("irealb://new", "irealb://old"), SQLite::Exception);
  // A playlist still refers to the song, so the foreign key stops the deletion.
  EXPECT_THROW(q.deleteSongRow("irealb://old"), SQLite::Exception);
  // OR IGNORE covers the duplicate key but not a foreign key, so an unknown song still throws.
  EXPECT_THROW(q.addPlaylistSong("p", "irealb://missing", 2), SQLite::Exception);
  // This is the order that works: drop the old link where the new one is present, rekey what
  // remains (nothing here), then delete the song row nobody refers to any more.
  EXPECT_EQ(q.dropRekeyCollisions("irealb://old", "irealb://new"), 1);
  EXPECT_EQ(q.rekeyPlaylistSongs("irealb://new", "irealb://old"), 0);
  EXPECT_EQ(q.deleteSongRow("irealb://old"), 1);
  EXPECT_EQ(q.playlistMembers("p"), std::vector<std::string>{"irealb://new"});
}

TEST_F(LibraryDriverTest, aTransactionTellsEachListenerOnceAtTheCommitAndNobodyOnRollback) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  q.insertPlaylist("p", "P", 0, 1);
  Told both, songOnly, playlistOnly;
  d->addListener({"song", "playlist_song"}, both.listener());
  d->addListener({"song"}, songOnly.listener());
  d->addListener({"playlist"}, playlistOnly.listener());

  d->transaction([&] {
    q.insertSong("irealb://1", columns("1"), 1);
    q.insertSong("irealb://2", columns("2"), 1);
    q.insertSong("irealb://3", columns("3"), 1);
    q.addPlaylistSong("p", "irealb://1", 0);
    EXPECT_EQ(both.count, 0) << "nobody is told before the commit";
    EXPECT_EQ(q.countAllSongs(), 3) << "reads inside see the transaction's writes";
  });
  // This listener is registered under two tables and both were written, yet it is called once: the
  // commit gathers listeners, not table names.
  EXPECT_EQ(both.count, 1);
  EXPECT_EQ(songOnly.count, 1);
  EXPECT_EQ(playlistOnly.count, 0);

  // The exception must come out of transaction unchanged in type, with both inserts undone and the
  // counts as before.
  EXPECT_THROW(d->transaction([&] {
    q.insertSong("irealb://4", columns("4"), 1);
    q.addPlaylistSong("p", "irealb://4", 1);
    throw std::runtime_error("stop");
  }), std::runtime_error);
  EXPECT_EQ(both.count, 1);
  EXPECT_EQ(q.countAllSongs(), 3);
  EXPECT_EQ(q.playlistMembers("p"), std::vector<std::string>{"irealb://1"});

  // A failing statement rolls back what ran before it.
  EXPECT_THROW(d->transaction([&] {
    q.insertSong("irealb://5", columns("5"), 1);
    // The same link twice breaks the primary key. The first insert had succeeded, so the count
    // below shows that it was undone too.
    q.insertSong("irealb://5", columns("5"), 1);
  }), SQLite::Exception);
  EXPECT_EQ(q.countAllSongs(), 3);
  EXPECT_EQ(both.count, 1);
}

TEST_F(LibraryDriverTest, aRemovedListenerIsToldNoMore) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  Told t;
  auto id = d->addListener({"song"}, t.listener());
  q.insertSong("irealb://1", columns("1"), 1);
  d->removeListener(id);
  q.insertSong("irealb://2", columns("2"), 1);
  EXPECT_EQ(t.count, 1);
}

// Another program on the same file: a write transaction here that reads before it
// writes waits for the other's write to end, then succeeds on what it committed.
TEST_F(LibraryDriverTest, aTransactionWaitsForAnotherConnectionsWriteAndThenSucceeds) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  // This write creates the file and its tables, which the plain connection needs because it opens
  // without creating.
  q.insertSong("irealb://first", columns("First"), 1);
  SQLite::Database other = inspect();
  // IMMEDIATE takes the write lock at once, so the driver's transaction is sure to find it held.
  other.exec("BEGIN IMMEDIATE");
  other.exec("INSERT INTO song(url, title, key, updated_at) VALUES ('irealb://other', 'O', 'C', 1)");
  std::thread releaser([&] {
    // 300 ms is well inside the driver's default busy timeout of 5000 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  bool read = false;
  // An exception must not leave the test here: destroying a thread that was not joined ends the
  // whole process.
  try {
    d->transaction([&] {
      // The read before the write is the point. In WAL mode, a transaction that began with a read
      // and kept that older snapshot could not write after the other's commit, however long it
      // waited.
      read = q.songState("irealb://first").has_value();
      q.insertSong("irealb://mine", columns("Mine"), 2);
    });
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  releaser.join();
  EXPECT_TRUE(read);
  // The three songs are first, other and mine.
  EXPECT_EQ(q.liveSongUrls().size(), 3u);
}

// A program started while another writes reads its library without waiting for it.
TEST_F(LibraryDriverTest, aSecondProgramReadsWhileAnotherHoldsTheWriteLock) {
  {
    auto d = driver();
    PindrakeDbQueries(*d).insertSong("irealb://a", columns("A"), 1);
  }
  // The file is already in WAL mode at version 1, so the late driver has nothing to write when it
  // opens it.
  SQLite::Database other = inspect();
  other.exec("BEGIN IMMEDIATE");
  other.exec("INSERT INTO song(url, title, key, updated_at) VALUES ('irealb://b', 'B', 'C', 1)");
  LibraryDriver late(path_, pindrakeDbSchema(), 100);  // waiting would fail in 0.1 s
  // The other connection's song is not committed, so it must not appear.
  EXPECT_EQ(PindrakeDbQueries(late).liveSongUrls(), std::vector<std::string>{"irealb://a"});
  other.exec("ROLLBACK");
}

TEST_F(LibraryDriverTest, otherThreadsReadTheLastCommittedStateDuringATransaction) {
  auto d = driver();
  PindrakeDbQueries q(*d);
  q.insertSong("irealb://before", columns("Before"), 1);
  // The two promises fix the order: insert, read on the other thread, then commit. If the read
  // waited for the transaction, both threads would wait for each other and the test would hang.
  std::promise<void> written, readDone;
  std::vector<std::string> seen;
  std::thread reader([&] {
    written.get_future().wait();
    seen = q.liveSongUrls();
    readDone.set_value();
  });
  d->transaction([&] {
    q.insertSong("irealb://during", columns("During"), 1);
    written.set_value();
    readDone.get_future().wait();  // the reader does not wait for the writer
  });
  reader.join();
  EXPECT_EQ(seen, std::vector<std::string>{"irealb://before"});
  EXPECT_EQ(q.liveSongUrls().size(), 2u);
}

TEST_F(LibraryDriverTest, namedQueriesHaveDistinctNumbersAndTheirIdentity) {
  std::set<int> numbers;
  for (const NamedQuery* q : allNamedQueries()) {
    // The insertion reports false for a number already in the set. Two queries with one number
    // would share a prepared statement.
    EXPECT_TRUE(numbers.insert(q->number).second) << q->identity();
    EXPECT_LE(q->number, MAX_QUERY_NUMBER);
  }
  // Nine reads, fourteen statements and four listing reads. A new query has to be added to the
  // list and to this count.
  EXPECT_EQ(allNamedQueries().size(), 27u);
  EXPECT_EQ(PindrakeDbQueries::liveSongUrlsQuery().identity(), "PindrakeDb.sq:liveSongUrls");
  EXPECT_EQ(SongState{}.toString(), "SongState(deleted_at=null)");
  EXPECT_EQ(SongState{42}.toString(), "SongState(deleted_at=42)");
}

}  // namespace
}  // namespace pindrake::app::library::db
