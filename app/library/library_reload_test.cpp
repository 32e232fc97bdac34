// The library file replaced under an open store, as sync tools and backup restores do
// (another file renamed over it), or removed: the next write, a check, or a first read
// beside a writer opens the file now at the path (creating it when missing), every view
// lists it, fileReloaded is emitted once, and the write lands in that file, which stays
// whole. A file changed in place, or left alone, is never reloaded.
#include "app/library/library_store.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdio>
#include <unistd.h>

#include "testing/app/library_fixtures.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::library {
namespace {

using testing::await;
using testing::chart;
using testing::TempLibrary;
using testing::titles;
using testing::waitUntil;
using Names = std::vector<std::string>;

Names names(const std::vector<Playlist>& playlists) {
  Names out;
  for (const Playlist& p : playlists) out.push_back(p.name);
  return out;
}

// What the file at `path` holds, read on a connection of its own once the store has
// closed it: its integrity check, its live songs' titles and its playlists' names.
struct Held {
  std::string integrity;
  Names songs;
  Names playlists;
};

Held heldIn(const std::string& path) {
  Held held;
  SQLite::Database db(path, SQLite::OPEN_READONLY);
  held.integrity = db.execAndGet("PRAGMA integrity_check").getString();
  SQLite::Statement songs(db, "SELECT title FROM song WHERE deleted_at IS NULL ORDER BY title");
  while (songs.executeStep()) held.songs.push_back(songs.getColumn(0).getString());
  SQLite::Statement playlists(db, "SELECT name FROM playlist WHERE deleted_at IS NULL ORDER BY sort_index");
  while (playlists.executeStep()) held.playlists.push_back(playlists.getColumn(0).getString());
  return held;
}

class LibraryReloadTest : public QObject {
  Q_OBJECT

 private slots:
  void aReplacedOrRemovedFileIsReloadedOnceAndWrittenAtThePath() {
    enum class Change { RENAMED_OVER, REMOVED };
    enum class Trigger { WRITE, CHECK, FIRST_READ };
    const struct {
      const char* name;
      bool written;  // the store wrote before the change: its writer is open, its -wal holds the write
      bool listed;   // views listed the file before the change: its reader is open
      Change change;
      Trigger trigger;
    } cases[] = {
        {"renamed over a file written and listed, then written", true, true, Change::RENAMED_OVER, Trigger::WRITE},
        {"renamed over a file only listed, then written", false, true, Change::RENAMED_OVER, Trigger::WRITE},
        {"removed, then written", true, true, Change::REMOVED, Trigger::WRITE},
        {"renamed over, then checked", true, true, Change::RENAMED_OVER, Trigger::CHECK},
        {"removed from under a file only listed, then checked", false, true, Change::REMOVED, Trigger::CHECK},
        {"renamed over a file written, then listed", true, false, Change::RENAMED_OVER, Trigger::FIRST_READ},
    };
    for (const auto& c : cases) {
      TempLibrary lib;
      const std::string other = QFileInfo(QString::fromStdString(lib.path())).dir().filePath("other.db").toStdString();
      testing::writeLibraryFile(other, "Their Song", "Theirs");
      if (!c.written) testing::writeLibraryFile(lib.path(), "Old Song", "Old List");
      auto store = lib.store();
      QSignalSpy reloaded(store.get(), &LibraryStore::fileReloaded);
      if (c.written) {
        await(store->upsert({chart("Old Song")}));
        await(store->createPlaylist("Old List"));
      }
      std::unique_ptr<SongsView> songs;
      std::unique_ptr<PlaylistsView> playlists;
      const auto listAll = [&] {
        songs = store->songs();
        playlists = store->playlists();
      };
      if (c.listed) {
        listAll();
        QVERIFY2(waitUntil([&] { return songs->hasValue() && titles(songs->value()) == Names{"Old Song"}; }),
                 c.name);
      }

      if (c.change == Change::RENAMED_OVER) {
        QVERIFY(std::rename(other.c_str(), lib.path().c_str()) == 0);
      } else {
        QVERIFY(::unlink(lib.path().c_str()) == 0);
      }
      const bool renamed = c.change == Change::RENAMED_OVER;
      const Names songsNow = renamed ? Names{"Their Song"} : Names{};
      switch (c.trigger) {
        case Trigger::WRITE: break;
        case Trigger::CHECK: QVERIFY2(await(store->checkFile()), c.name); break;
        case Trigger::FIRST_READ: listAll(); break;
      }
      if (c.trigger != Trigger::WRITE) {
        // Reloaded before anything is written.
        QVERIFY2(waitUntil([&] { return songs->hasValue() && titles(songs->value()) == songsNow; }), c.name);
        QVERIFY2(waitUntil([&] { return reloaded.count() == 1; }), c.name);
      }
      await(store->createPlaylist("Mine"));
      const Names playlistsNow = renamed ? Names{"Theirs", "Mine"} : Names{"Mine"};
      QVERIFY2(waitUntil([&] { return songs->hasValue() && titles(songs->value()) == songsNow; }), c.name);
      QVERIFY2(waitUntil([&] { return playlists->hasValue() && names(playlists->value()) == playlistsNow; }),
               c.name);
      QVERIFY2(waitUntil([&] { return reloaded.count() >= 1; }), c.name);
      QTest::qWait(50);
      QVERIFY2(reloaded.count() == 1, c.name);

      songs.reset();
      playlists.reset();
      store.reset();
      drainLibraryWork();
      const Held held = heldIn(lib.path());
      QVERIFY2(held.integrity == "ok", c.name);
      QVERIFY2(held.songs == songsNow, c.name);
      QVERIFY2(held.playlists == playlistsNow, c.name);
    }
  }

  // Another connection writing the same file is no replacement: the store's writes and
  // checks reload nothing and the views list both programs' songs.
  void aFileChangedInPlaceOrLeftAloneIsNotReloaded() {
    TempLibrary lib;
    auto store = lib.store();
    QSignalSpy reloaded(store.get(), &LibraryStore::fileReloaded);
    await(store->upsert({chart("Mine")}));
    auto songs = store->songs();
    QVERIFY(waitUntil([&] { return songs->hasValue() && titles(songs->value()) == Names{"Mine"}; }));
    lib.exec("INSERT INTO song(url, title, key, updated_at) VALUES ('irealb://other', 'Other', 'C', 1)");
    await(store->upsert({chart("Later")}));
    QVERIFY(!await(store->checkFile()));
    QVERIFY(waitUntil([&] { return titles(songs->value()) == Names{"Later", "Mine", "Other"}; }));
    QTest::qWait(50);
    QCOMPARE(reloaded.count(), 0);
  }
};

}  // namespace
}  // namespace pindrake::app::library

PINDRAKE_QT_TEST(pindrake::app::library::LibraryReloadTest)
#include "library_reload_test.moc"
