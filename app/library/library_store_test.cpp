/*
 * Runs the library store against a SQLite file in a temporary library. A test starts store calls,
 * which hand back futures, and awaits each one before it looks at the outcome, so the write is
 * finished by then. The outcome is checked from two sides: live views, polled until they show the
 * expected list, and plain SQL on the same file, which also sees deleted rows and time stamps. SQL
 * writes made beside the store play another program or a broken database. The later tests hold a
 * one-thread pool busy to fix what is running and what is still queued.
 */
#include "app/library/library_store.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <SQLiteCpp/Database.h>

#include "app/library/db/library_driver.h"
#include "app/library/song_search.h"
#include "app/library/task_scope.h"
#include "testing/app/library_fixtures.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::library {
namespace {

using testing::await;
using testing::chart;
using testing::TempLibrary;
using testing::titles;
using testing::waitUntil;
using Titles = std::vector<std::string>;

// A view's value once it has delivered one equal to `expected`.
template <class View, class Value>
bool delivers(View& view, const Value& expected) {
  // A view gets its value some time after a write, so this polls instead of comparing once. A list
  // from an earlier state does not fail the check; it is waited out. hasValue() comes first so
  // that value() is not read before the first delivery.
  return waitUntil([&] { return view.hasValue() && view.value() == expected; });
}

// Compares titles in order and nothing else: a wrong order fails, while a wrong key or artist
// would go unnoticed here.
bool deliversTitles(SongsView& view, const Titles& expected) {
  return waitUntil([&] { return view.hasValue() && titles(view.value()) == expected; });
}

// Qt Test runs each private slot as a test of its own, so each builds its own library and none
// depends on the order of the slots. The store is declared after the library and the views after
// the store, so they are destroyed in the reverse order, views first.
class LibraryStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void upsertOfNothingReturnsZeroAndWritesNothing() {
    TempLibrary lib;
    auto store = lib.store();
    QCOMPARE(await(store->upsert({})), 0);
    QVERIFY(await(store->isEmpty()));
  }

  // The number upsert gives back counts the songs it wrote, not the charts it was given: three
  // charts under two links give 2, and a chart whose link is already live gives 0.
  void upsertKeepsTheFirstChartOfALinkAndLeavesLiveSongsAlone() {
    TempLibrary lib;
    auto store = lib.store();
    core::IRealChart a = chart("Alpha");
    // The copy keeps the link and changes the title, which makes two charts that differ under one
    // link.
    core::IRealChart sameLink = a;
    sameLink.meta.title = "Changed";
    QCOMPARE(await(store->upsert({a, sameLink, chart("Beta")})), 2);
    QCOMPARE(lib.integer("SELECT count(*) FROM song WHERE title = 'Alpha'"), 1);
    // The stamp is kept because an unchanged title alone would not show that the row was left
    // unwritten; a rewrite would also move updated_at.
    const int64_t stamped = lib.integer("SELECT updated_at FROM song WHERE title = 'Alpha'");
    QCOMPARE(await(store->upsert({sameLink})), 0);
    QCOMPARE(lib.integer("SELECT updated_at FROM song WHERE title = 'Alpha'"), stamped);
    QCOMPARE(lib.integer("SELECT count(*) FROM song WHERE title = 'Changed'"), 0);
  }

  void listingColumnsCopyTheChartFields() {
    TempLibrary lib;
    auto store = lib.store();
    // The key "A-" ends up in two columns, key 'A' and minor 1. The absent tempo is stored as
    // NULL, not as 0.
    core::IRealChart c = chart("Gamma", std::nullopt, std::nullopt, "A-");
    QCOMPARE(await(store->upsert({c})), 1);
    QCOMPARE(lib.integer("SELECT minor FROM song"), 1);
    // The comparison is done in SQL because the helper gives back an integer; 1 means the text
    // matched.
    QCOMPARE(lib.integer("SELECT key = 'A' FROM song"), 1);
    QCOMPARE(lib.integer("SELECT tempo IS NULL FROM song"), 1);
  }

  // Removing a song hides it but keeps its membership. B holds index 1 between A at 0 and C at 2,
  // so it reappears in the middle once its link is upserted again.
  void aDeletedSongComesBackIntoItsPlaylistAtItsOldPlace() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B"), c = chart("C");
    await(store->upsert({a, b, c}));
    const Playlist p = await(store->createPlaylist("Set"));
    for (const auto* s : {&a, &b, &c}) await(store->addToPlaylist(p.id, s->url));
    await(store->remove(b.url));
    auto view = store->songsIn(p.id);
    QVERIFY(deliversTitles(*view, {"A", "C"}));
    // Reviving a deleted song counts as a write, unlike upserting a live one.
    QCOMPARE(await(store->upsert({b})), 1);
    QVERIFY(deliversTitles(*view, {"A", "B", "C"}));
    QVERIFY(!await(store->isEmpty()));
  }

  // isEmpty looks at deleted rows too, which tells a library whose songs were all deleted from one
  // that never held a song. The view, which shows live songs, delivers an empty list in the same
  // state.
  void isEmptyStaysFalseAfterEverySongWasDeleted() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A");
    await(store->upsert({a}));
    await(store->remove(a.url));
    await(store->remove(a.url));  // deleting again changes nothing
    QVERIFY(!await(store->isEmpty()));
    auto songs = store->songs();
    QVERIFY(delivers(*songs, SongList{}));
  }

  void firstSongIsTheFirstLiveOneByTitle() {
    TempLibrary lib;
    auto store = lib.store();
    QVERIFY(await(store->firstSong()) == nullptr);
    // Inserted out of order, so taking the first row written would give "b" and fail.
    await(store->upsert({chart("b"), chart("A"), chart("c")}));
    QCOMPARE(await(store->firstSong())->meta.title, std::string("A"));
    // A chart built again from the same title has the same link, so tests can name a stored song
    // without keeping its chart.
    await(store->remove(chart("A").url));
    QCOMPARE(await(store->firstSong())->meta.title, std::string("b"));
    await(store->remove(chart("b").url));
    await(store->remove(chart("c").url));
    QVERIFY(await(store->firstSong()) == nullptr);
  }

  void replaceOfADeletedOrMissingSongChangesNothing() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A");
    await(store->upsert({a}));
    await(store->remove(a.url));
    const int64_t before = lib.integer("SELECT updated_at FROM song");
    // The old link must be live for a replacement to happen. Otherwise the new chart is not added
    // either, so the count stays at 1 and the deleted row keeps its stamp.
    await(store->replace(a.url, chart("New")));
    await(store->replace("irealb://missing", chart("Other")));
    QCOMPARE(lib.integer("SELECT count(*) FROM song"), 1);
    QCOMPARE(lib.integer("SELECT updated_at FROM song"), before);
  }

  void replaceUnderTheSameLinkUpdatesTheListingOnly() {
    TempLibrary lib;
    auto store = lib.store();
    core::IRealChart a = chart("A");
    await(store->upsert({a}));
    const int64_t before = lib.integer("SELECT updated_at FROM song");
    // Editing the title leaves the link as it was, so the row is updated in place and no second
    // row appears.
    a.meta.title = "Renamed";
    await(store->replace(a.url, a));
    QCOMPARE(lib.integer("SELECT count(*) FROM song WHERE title = 'Renamed'"), 1);
    // Strictly greater, so two writes in quick succession must still get different stamps.
    QVERIFY(lib.integer("SELECT updated_at FROM song") > before);
  }

  void replaceMovesTheSongsPlacesToTheNewLinkAndMergesWithALiveSong() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B"), c = chart("C"), edited = chart("A2");
    await(store->upsert({a, b, c}));
    const Playlist one = await(store->createPlaylist("One"));
    const Playlist two = await(store->createPlaylist("Two"));
    // Adding B, A, C puts A at index 1 in "One". A replacement appended at the end instead of
    // taking A's place would show as B, C, A2.
    for (const auto* s : {&b, &a, &c}) await(store->addToPlaylist(one.id, s->url));
    await(store->addToPlaylist(two.id, a.url));
    await(store->replace(a.url, edited));
    auto inOne = store->songsIn(one.id);
    auto inTwo = store->songsIn(two.id);
    QVERIFY(deliversTitles(*inOne, {"B", "A2", "C"}));
    QVERIFY(deliversTitles(*inTwo, {"A2"}));
    // Three rows and not four: A's row is gone, not kept as a deleted one.
    QCOMPARE(lib.integer("SELECT count(*) FROM song"), 3);

    // Onto a live song sharing a playlist: one membership, at the new link's old place.
    await(store->replace(edited.url, c));
    QVERIFY(deliversTitles(*inOne, {"B", "C"}));
    QVERIFY(deliversTitles(*inTwo, {"C"}));
    // In "One", A2 was at 1 and C at 2; the merge drops A2's membership and C stays at 2. "Two"
    // did not hold C, so there A2's membership passes to C.
    QCOMPARE(lib.integer("SELECT sort_index FROM playlist_song WHERE song_url = (SELECT url FROM song "
                         "WHERE title = 'C') AND playlist_id = (SELECT id FROM playlist WHERE name = 'One')"),
             2);
  }

  // An edit opened from song A is saved: in A's place while A is live, else added, the
  // look at A and the write in one transaction. "Meanwhile" is another program's write
  // on a connection of its own, after this store listed A.
  void savingAnEditDecidesAndWritesInOneTransaction() {
    // A is the song being edited, B another live song, and D a song deleted before the save, which
    // gives the edit a free, a taken and a deleted link to land on.
    const core::IRealChart a = chart("A"), b = chart("B"), d = chart("D"), edited = chart("A2");
    struct Case {
      const char* name;
      const core::IRealChart& saved;
      bool oldDeletedMeanwhile;
      Titles songs;
      Titles inSet;      // the playlist that held A
      int64_t oldRows;   // rows left under A's link
    } cases[] = {
        {"old song live", edited, false, {"A2", "B"}, {"A2"}, 0},
        {"old song deleted meanwhile", edited, true, {"A2", "B"}, {}, 1},
        {"new link taken by another song", b, false, {"B"}, {"B"}, 0},
        {"new link of a deleted song", d, false, {"B", "D"}, {"D"}, 0},
        {"both deleted: the new link's song revived", d, true, {"B", "D"}, {}, 1},
    };
    for (const Case& c : cases) {
      TempLibrary lib;
      auto store = lib.store();
      await(store->upsert({a, b, d}));
      const Playlist set = await(store->createPlaylist("Set"));
      await(store->addToPlaylist(set.id, a.url));
      // D is deleted before the save, so saving under its link has to revive a row instead of
      // adding one.
      await(store->remove(d.url));
      auto songs = store->songs();
      QVERIFY2(deliversTitles(*songs, {"A", "B"}), c.name);
      // Marks A deleted behind the store's back. A decision based on the list delivered above
      // would still take A for live and give its playlist place to the new song; the expected
      // empty set shows that A is looked up again.
      if (c.oldDeletedMeanwhile) lib.exec("UPDATE song SET deleted_at = 1 WHERE title = 'A'");
      // The link handed back is the one the song is now stored under, whether it was replaced,
      // added, merged or revived.
      QVERIFY2(await(store->saveEdited(a.url, c.saved)) == c.saved.url, c.name);
      QVERIFY2(deliversTitles(*songs, c.songs), c.name);
      auto members = store->songsIn(set.id);
      QVERIFY2(deliversTitles(*members, c.inSet), c.name);
      // A replaced song leaves no row, while one already deleted keeps its row, hence 0 or 1.
      QVERIFY2(lib.integer("SELECT count(*) FROM song WHERE title = 'A'") == c.oldRows, c.name);
    }
  }

  void savingAnEditIntoAFailingLibraryGivesTheFailure() {
    TempLibrary lib;
    auto store = lib.store();
    await(store->upsert({chart("A")}));
    // Created after A is stored, since the trigger refuses every later insert. Saving under a new
    // link has to insert a row, so it fails, and the rollback leaves A as it was.
    lib.exec("CREATE TRIGGER refuse BEFORE INSERT ON song BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    QVERIFY_THROWS_EXCEPTION(std::exception, await(store->saveEdited(chart("A").url, chart("A2"))));
    QCOMPARE(lib.integer("SELECT count(*) FROM song WHERE title = 'A'"), 1);
  }

  // A new playlist is numbered after the deleted ones as well: the first gets 0 and is deleted,
  // and the second still gets 1.
  void playlistsGetRandomIdsAndIndexesThatDeletionsDoNotFree() {
    TempLibrary lib;
    auto store = lib.store();
    const Playlist first = await(store->createPlaylist("First"));
    QCOMPARE(first.sortIndex, 0);
    // The pattern is a random UUID in lower case: the third group starts with the version digit 4,
    // and the fourth with 8, 9, a or b for the variant.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                .match(QString::fromStdString(first.id)).hasMatch());
    await(store->deletePlaylist(first.id));
    const Playlist second = await(store->createPlaylist("Second"));
    QCOMPARE(second.sortIndex, 1);
    QVERIFY(second.id != first.id);
    QCOMPARE(QString::fromStdString(second.toString()),
             QString::fromStdString("Playlist(id=" + second.id + ", name=Second, sortIndex=1)"));
    await(store->renamePlaylist(first.id, "Ghost"));  // a deleted playlist keeps its name
    auto view = store->playlists();
    QVERIFY(delivers(*view, std::vector<Playlist>{second}));
    QCOMPARE(lib.integer("SELECT count(*) FROM playlist WHERE name = 'Ghost'"), 0);
  }

  void addingToADeletedPlaylistOrADeletedSongChangesNothing() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B");
    await(store->upsert({a, b}));
    const Playlist live = await(store->createPlaylist("Live"));
    const Playlist gone = await(store->createPlaylist("Gone"));
    await(store->deletePlaylist(gone.id));
    await(store->remove(b.url));
    // Both stamps are taken after the deletions, which may write stamps themselves, so a later
    // difference can come from nothing but the additions.
    const int64_t liveStamp = lib.integer("SELECT updated_at FROM playlist WHERE name = 'Live'");
    const int64_t goneStamp = lib.integer("SELECT updated_at FROM playlist WHERE name = 'Gone'");
    await(store->addToPlaylist(live.id, b.url));
    await(store->addToPlaylist(gone.id, a.url));
    await(store->addToPlaylist("missing", a.url));
    QCOMPARE(lib.integer("SELECT count(*) FROM playlist_song"), 0);
    QCOMPARE(lib.integer("SELECT updated_at FROM playlist WHERE name = 'Live'"), liveStamp);
    QCOMPARE(lib.integer("SELECT updated_at FROM playlist WHERE name = 'Gone'"), goneStamp);
  }

  void addingManyAtOnceIsTheSameAsOneAfterTheOther() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B"), c = chart("C"), gone = chart("Gone");
    await(store->upsert({a, b, c, gone}));
    await(store->remove(gone.url));
    const Playlist p = await(store->createPlaylist("P"));
    await(store->addToPlaylist(p.id, b.url));
    const int64_t stamp = lib.integer("SELECT updated_at FROM playlist");
    // B is already at 0. A gets 1, the deleted and the missing link are skipped without using up a
    // number or failing the rest, B keeps its place, C gets 2, and the second A does nothing.
    await(store->addAllToPlaylist(p.id, {a.url, gone.url, "irealb://missing", b.url, c.url, a.url}));
    auto view = store->songsIn(p.id);
    QVERIFY(deliversTitles(*view, {"B", "A", "C"}));
    QVERIFY(lib.integer("SELECT updated_at FROM playlist") > stamp);
    // A deleted or missing playlist takes nothing.
    const Playlist dead = await(store->createPlaylist("Dead"));
    await(store->deletePlaylist(dead.id));
    await(store->addAllToPlaylist(dead.id, {a.url}));
    await(store->addAllToPlaylist("missing", {a.url}));
    // The three rows are those of "P"; neither of the two refused calls left a membership behind.
    QCOMPARE(lib.integer("SELECT count(*) FROM playlist_song"), 3);
  }

  void addingASongTwiceKeepsItsPlaceButStampsThePlaylist() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B");
    await(store->upsert({a, b}));
    const Playlist p = await(store->createPlaylist("P"));
    await(store->addToPlaylist(p.id, a.url));
    await(store->addToPlaylist(p.id, b.url));
    const int64_t stamp = lib.integer("SELECT updated_at FROM playlist");
    await(store->addToPlaylist(p.id, a.url));
    // A stays at 0; being removed and appended again would have put it at 2.
    QCOMPARE(lib.integer("SELECT sort_index FROM playlist_song WHERE song_url = (SELECT url FROM song WHERE title = 'A')"), 0);
    QVERIFY(lib.integer("SELECT updated_at FROM playlist") > stamp);
  }

  void removingTheMiddleSongLeavesAGap() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B"), c = chart("C");
    await(store->upsert({a, b, c}));
    const Playlist p = await(store->createPlaylist("P"));
    for (const auto* s : {&a, &b, &c}) await(store->addToPlaylist(p.id, s->url));
    await(store->removeFromPlaylist(p.id, b.url));
    // A connection of its own, because the result is text and the helper reads integers. The inner
    // SELECT sorts the rows before they are joined.
    SQLite::Database db(lib.path(), SQLite::OPEN_READONLY);
    // The places are not closed up after a removal. Order is what counts, so readers must not take
    // an index for a position in the list.
    QCOMPARE(db.execAndGet("SELECT group_concat(sort_index, ',') FROM (SELECT sort_index FROM playlist_song "
                           "ORDER BY sort_index)").getString(), std::string("0,2"));
  }

  void moveClampsItsTargetAndNumbersHiddenSongsAfterTheVisibleOnes() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B"), c = chart("C"), d = chart("D");
    await(store->upsert({a, b, c, d}));
    const Playlist p = await(store->createPlaylist("P"));
    for (const auto* s : {&a, &b, &c, &d}) await(store->addToPlaylist(p.id, s->url));
    auto view = store->songsIn(p.id);
    // A target below the list counts as the first place, and one past its end as the last: -5
    // becomes 0 and 99 becomes 3.
    await(store->moveInPlaylist(p.id, c.url, -5));
    QVERIFY(deliversTitles(*view, {"C", "A", "B", "D"}));
    await(store->moveInPlaylist(p.id, c.url, 99));
    QVERIFY(deliversTitles(*view, {"A", "B", "D", "C"}));
    await(store->remove(b.url));
    QVERIFY(deliversTitles(*view, {"A", "D", "C"}));
    // Targets count visible songs. With A, D, C showing, moving C to 1 gives A, C, D, numbered 0
    // to 2, and the hidden B is put behind them at 3.
    await(store->moveInPlaylist(p.id, c.url, 1));
    QVERIFY(deliversTitles(*view, {"A", "C", "D"}));
    SQLite::Database db(lib.path(), SQLite::OPEN_READONLY);
    // Each entry is title, live flag and index run together: "C11" is C, live, at 1, and "B03" is
    // B, deleted, at 3.
    QCOMPARE(db.execAndGet("SELECT group_concat(s.title || (s.deleted_at IS NULL) || ps.sort_index, ',') FROM "
                           "(SELECT * FROM playlist_song ORDER BY sort_index) ps JOIN song s ON s.url = ps.song_url")
                 .getString(),
             std::string("A10,C11,D12,B03"));

    // A song or a neighbour not visible in the playlist: nothing changes, not even the stamp.
    const int64_t stamp = lib.integer("SELECT updated_at FROM playlist");
    // The five calls cover a hidden and a missing song to move, then a hidden and a missing
    // neighbour, and last a hidden song beside a visible one.
    await(store->moveInPlaylist(p.id, b.url, 0));
    await(store->moveInPlaylist(p.id, "irealb://missing", 0));
    await(store->moveNextTo(p.id, a.url, b.url));
    await(store->moveNextTo(p.id, a.url, "irealb://missing"));
    await(store->moveNextTo(p.id, b.url, a.url));
    QCOMPARE(lib.integer("SELECT updated_at FROM playlist"), stamp);
  }

  void theSongsOfADeletedPlaylistAreEmpty() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A");
    await(store->upsert({a}));
    const Playlist p = await(store->createPlaylist("P"));
    await(store->addToPlaylist(p.id, a.url));
    auto view = store->songsIn(p.id);
    QVERIFY(deliversTitles(*view, {"A"}));
    // The view was opened while the playlist was live. It goes on to deliver an empty list and
    // does not fail.
    await(store->deletePlaylist(p.id));
    QVERIFY(deliversTitles(*view, {}));
  }

  // The views list what the song table holds, a song whose link cannot be read too;
  // its chart is none, and that is remembered.
  void anUnreadableLinkIsListedButHasNoChart() {
    TempLibrary lib;
    auto store = lib.store();
    QVERIFY(await(store->isEmpty()));
    // Written by SQL because upsert takes charts, and no chart stands behind this link.
    lib.exec("INSERT INTO song(url, title, key, updated_at) VALUES ('irealb://nothing', 'Broken', 'C', 1)");
    await(store->upsert({chart("Fine")}));
    auto songs = store->songs();
    QVERIFY(deliversTitles(*songs, {"Broken", "Fine"}));
    QVERIFY(!await(store->isEmpty()));
    QCOMPARE(store->cache().size(), size_t(0));  // listing reads no link
    QVERIFY(store->chart("irealb://nothing") == nullptr);
    QCOMPARE(store->chart(chart("Fine").url)->meta.title, std::string("Fine"));
    QCOMPARE(store->cache().size(), size_t(2));  // the unreadable link is remembered as none
  }

  // A row is the table's columns; one read again unchanged is the very row handed out
  // before, to every view, and a changed song gets a row of its own.
  void rowsAreTheColumnsAndSharedWhileUnchanged() {
    TempLibrary lib;
    auto store = lib.store();
    core::IRealChart a = chart("A", "Ann", "Bossa Nova", "Eb");
    a.meta.minor = true;
    a.meta.tempo = 140;
    await(store->upsert({a, chart("B")}));
    auto first = store->songs();
    auto second = store->songs();
    QVERIFY(deliversTitles(*first, {"A", "B"}));
    QVERIFY(deliversTitles(*second, {"A", "B"}));
    const SongRow want{a.url, "A", "Ann", "Bossa Nova", "Eb", true, 140};
    // Compares the contents of the row; the next check compares the pointers, so it passes only
    // when both views hold the same object.
    QCOMPARE(*first->value()[0], want);
    QVERIFY(first->value()[0] == second->value()[0]);
    core::IRealChart renamed = chart("B");
    renamed.meta.title = "B2";
    // Taken before the replacement, because the view holds another list once it has delivered
    // again.
    const SongPtr rowA = first->value()[0], rowB = first->value()[1];
    await(store->replace(renamed.url, renamed));
    QVERIFY(deliversTitles(*first, {"A", "B2"}));
    QVERIFY(first->value()[0] == rowA);  // read again, unchanged: the same row
    QVERIFY(first->value()[1] != rowB);
  }

  void textsAreStoredAndFoundVerbatim() {
    TempLibrary lib;
    auto store = lib.store();
    // Quotes, separators, comment marks and wildcards would change a statement if pasted into its
    // text. The others check characters outside ASCII and that a title of 10003 characters is not
    // cut.
    const std::vector<std::string> names{
        "It's \"quoted\"", "100% sure", "snake_case", "a; DROP TABLE song; --", "-- comment",
        "Ünïcödé 日本語 🎷", std::string(10000, 'x') + "end", "' OR '1' --", "%", "_"};
    std::vector<core::IRealChart> charts;
    for (const std::string& n : names) charts.push_back(chart(n));
    QCOMPARE(await(store->upsert(charts)), static_cast<int32_t>(names.size()));
    // A playlist name may hold what a chart link cannot.
    std::vector<std::string> playlistNames = names;
    playlistNames.back() = "_ OR 1=1; --";
    for (const std::string& n : playlistNames) await(store->createPlaylist(n));
    auto songs = store->songs();
    auto playlists = store->playlists();
    QVERIFY(waitUntil([&] { return songs->value().size() == names.size() && playlists->value().size() == names.size(); }));
    // Sets, because the order in which the views list these names is not the point here.
    std::set<std::string> stored, named;
    for (const SongPtr& c : songs->value()) stored.insert(c->title);
    for (const Playlist& p : playlists->value()) named.insert(p.name);
    QCOMPARE(stored, std::set<std::string>(names.begin(), names.end()));
    QCOMPARE(named, std::set<std::string>(playlistNames.begin(), playlistNames.end()));
    QCOMPARE(lib.integer("SELECT count(*) FROM song"), static_cast<int64_t>(names.size()));

    // The search reads "%" and "_" as themselves, never as patterns.
    const struct { const char* search; Titles found; } cases[] = {
        {"%", {"100% sure", "%"}},
        {"_", {"snake_case", "_"}},
        {"; DROP", {"a; DROP TABLE song; --"}},
        {"🎷", {"Ünïcödé 日本語 🎷"}},
        {"ÜNÏ", {"Ünïcödé 日本語 🎷"}},
    };
    // Read as a pattern, "%" would match all ten titles; read as itself it finds two. "ÜNÏ" finds
    // "Ünïcödé", so case is ignored beyond ASCII too. Both sides are sorted, as the order of the
    // hits does not matter.
    for (const auto& c : cases) {
      Titles found = titles(filterSongs(songs->value(), QString::fromUtf8(c.search)));
      std::sort(found.begin(), found.end());
      Titles expected = c.found;
      std::sort(expected.begin(), expected.end());
      QVERIFY2(found == expected, c.search);
    }
  }

  // Two views on the store while a third party commits from another thread: each view
  // delivers the new list once, and a write that changes nothing it shows delivers
  // nothing.
  void twoViewsFollowAThirdWriter() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = chart("A"), b = chart("B");
    await(store->upsert({a}));
    const Playlist p = await(store->createPlaylist("P"));
    await(store->addToPlaylist(p.id, a.url));
    auto all = store->songs();
    auto inP = store->songsIn(p.id);
    QVERIFY(deliversTitles(*all, {"A"}));
    QVERIFY(deliversTitles(*inP, {"A"}));
    // The spies start after the first lists have arrived, so they count just the deliveries caused
    // by the writes below.
    QSignalSpy allSpy(all.get(), &LiveView::changed), inSpy(inP.get(), &LiveView::changed);

    std::thread writer([&] {
      QFuture<int32_t> f = store->upsert({b});
      // The song must be stored before it is added to the playlist, since adding a link that is
      // not live does nothing.
      f.waitForFinished();
      store->addToPlaylist(p.id, b.url).waitForFinished();
    });
    writer.join();
    QVERIFY(deliversTitles(*all, {"A", "B"}));
    QVERIFY(deliversTitles(*inP, {"A", "B"}));
    // Leaves time for a surplus delivery to arrive; without the wait the counts could be read too
    // early.
    QTest::qWait(100);
    QCOMPARE(allSpy.count(), 1);
    // The writer commits twice, so this view may run after each commit or once for both.
    QVERIFY(inSpy.count() >= 1 && inSpy.count() <= 2);
    const int inBefore = inSpy.count();

    // Touching the playlist (adding a song it holds) changes nothing shown.
    await(store->addToPlaylist(p.id, a.url));
    await(store->upsert({a}));
    QTest::qWait(150);
    QCOMPARE(allSpy.count(), 1);
    QCOMPARE(inSpy.count(), inBefore);
  }

  void manyQuickWritesCoalesce() {
    TempLibrary lib;
    auto store = lib.store();
    auto all = store->songs();
    QVERIFY(delivers(*all, SongList{}));
    QSignalSpy spy(all.get(), &LiveView::changed);
    std::vector<QFuture<int32_t>> writes;
    Titles expected;
    for (int i = 0; i < 40; ++i) {
      // Counting from 100 keeps the numbers at three digits, so the titles sort as text in the
      // order they are made, "Song 100" to "Song 139".
      const std::string t = "Song " + std::to_string(100 + i);
      writes.push_back(store->upsert({chart(t)}));
      expected.push_back(t);
    }
    for (auto& w : writes) w.waitForFinished();
    QVERIFY(deliversTitles(*all, expected));
    // Forty commits must not cause forty deliveries: changes that come in while a view has yet to
    // catch up are covered by one new list.
    QVERIFY2(spy.count() < 40, qPrintable(QString::number(spy.count())));
  }

  void aFailedTransactionRollsBackTellsNobodyAndReportsItsMessage() {
    TempLibrary lib;
    auto store = lib.store();
    await(store->upsert({chart("A")}));
    auto all = store->songs();
    QVERIFY(deliversTitles(*all, {"A"}));
    // Fires for C alone, so B is already inserted when the transaction fails, and the count of 1
    // below proves that B was taken back.
    lib.exec("CREATE TRIGGER full BEFORE INSERT ON song WHEN NEW.title = 'C' "
             "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    QSignalSpy spy(all.get(), &LiveView::changed);
    try {
      await(store->upsert({chart("B"), chart("C")}));
      QFAIL("the upsert succeeded");
    } catch (const std::exception& e) {
      // The database's own message arrives unaltered, without a prefix or an error code.
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("database or disk is full"));
    }
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(lib.integer("SELECT count(*) FROM song"), 1);
  }

  void aFailingViewEndsWithItsMessage() {
    TempLibrary lib;
    auto store = lib.store();
    // Set after the store was made, and the view still fails: the version is checked when work
    // runs, not settled when the store is created.
    lib.exec("PRAGMA user_version = 7");
    auto all = store->songs();
    QSignalSpy failed(all.get(), &LiveView::failed);
    QVERIFY(waitUntil([&] { return failed.count() == 1; }));
    QVERIFY(all->failure().contains(QStringLiteral("schema version 7")));
    QVERIFY(!all->hasValue());
  }

  void aViewDestroyedWhileItsRunIsPendingDeliversNothing() {
    TempLibrary lib;
    auto store = lib.store();
    await(store->upsert({chart("A")}));
    // Each view is dropped right after a write it would react to, while its first run may still be
    // waiting or under way. Repeating this 20 times lets the destruction fall at different
    // moments.
    for (int i = 0; i < 20; ++i) {
      auto view = store->songs();
      std::string title = "X";
      title += std::to_string(i);
      store->upsert({chart(title)});
      view.reset();
    }
    // Waiting for the pools first means the runs have ended and their deliveries are queued;
    // turning the event loop afterwards then meets them with the views gone. The test passes by
    // getting through this.
    QThreadPool::globalInstance()->waitForDone();
    libraryDispatcher()->waitForDone();
    QTest::qWait(50);  // queued deliveries of destroyed views are dropped
  }

  void aCancelledScopeKeepsItsTasksFromRunning() {
    TempLibrary lib;
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    auto store = lib.store({}, &pool);
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // Takes the pool's one thread until released, so the playlist task below cannot start before
    // its scope has ended.
    pool.start([&] {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return release; });
    });
    bool continued = false;
    {
      // The scope ends with this block while its task is still queued, and its destruction cancels
      // the task. The thread is freed only after that.
      TaskScope scope;
      scope.start(store->createPlaylist("Never"), [&](const Playlist&) { continued = true; });
    }
    {
      std::lock_guard<std::mutex> lock(m);
      release = true;
    }
    cv.notify_all();
    // The blocking task uses the mutex and the condition variable by reference, so it must be over
    // before they go out of scope.
    pool.waitForDone();
    QTest::qWait(20);
    QVERIFY(!continued);
    QVERIFY(await(store->isEmpty()));
    // Not just the continuation was dropped: the task itself did not run, or a playlist would be
    // stored.
    QCOMPARE(lib.integer("SELECT count(*) FROM playlist"), 0);
  }

  // At quit: work queued behind a running view is dropped (its future ends cancelled), the
  // running view is waited for, and nothing is left running once the drain returns.
  void drainingDropsQueuedWorkAndWaitsForTheRunningWork() {
    TempLibrary lib;
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::mutex m;
    std::condition_variable cv;
    bool reading = false;
    bool release = false;
    bool read = false;
    SqliteLibraryStore::Options options;
    options.dispatcher = &pool;
    // Stands in for the link parser and stops halfway: it reports that it has started, then blocks
    // until released. The upsert below completes even so, which means storing a song does not
    // parse its link.
    options.parse = [&](const std::string&) -> std::optional<core::IRealChart> {
      std::unique_lock<std::mutex> lock(m);
      reading = true;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
      read = true;
      return std::nullopt;
    };
    SqliteLibraryStore store(lib.path(), options);
    QCOMPARE(await(store.upsert({chart("A")})), 1);
    QFuture<ChartPtr> running = store.firstSong();  // it reads the song's link and waits there
    {
      // Waits until the one thread is surely inside the parser. Without this, the next task might
      // not be queued behind running work.
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return reading; });
    }
    QFuture<Playlist> queued = store.createPlaylist("Dropped");
    std::atomic<bool> drained{false};
    // The drain blocks until the running work ends, and that work waits for this thread to release
    // it, so draining from here would deadlock.
    std::thread drainer([&] {
      drainLibraryWork(pool);
      drained = true;
    });
    // May be called twice: releasing again does no harm, and a thread already joined is skipped.
    auto releaseAndJoin = [&] {
      {
        std::lock_guard<std::mutex> lock(m);
        release = true;
      }
      cv.notify_all();
      if (drainer.joinable()) drainer.join();
    };
    // A failed check returns from the test at once. The parser would then wait for ever, and
    // destroying a thread that was not joined ends the process. After a normal pass this is the
    // second, harmless call.
    auto onFailure = qScopeGuard(releaseAndJoin);
    // The queued task ends while the parser is still blocked, so dropping work does not wait for
    // the running work. The drain itself must not have returned yet.
    QVERIFY(waitUntil([&] { return queued.isFinished(); }));
    QVERIFY(queued.isCanceled());
    QVERIFY(!drained);
    releaseAndJoin();
    {
      std::lock_guard<std::mutex> lock(m);
      // Shows that the running work was let through to its end and not abandoned.
      QVERIFY(read);
    }
    QCOMPARE(pool.activeThreadCount(), 0);
    QCOMPARE(lib.integer("SELECT count(*) FROM playlist"), 0);
  }

  void aScopeReportsAFailureAndGoesOn() {
    TempLibrary lib;
    auto store = lib.store();
    lib.exec("PRAGMA user_version = 3");
    TaskScope scope;
    QSignalSpy failed(&scope, &TaskScope::failed);
    // Started without a continuation; the failure still comes out through the scope's signal, with
    // the message as its first argument.
    scope.start(store->createPlaylist("P"));
    QVERIFY(waitUntil([&] { return failed.count() == 1; }));
    QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("schema version 3")));
  }

  void theFileLivesUnderTheDataFolder() {
    TempLibrary lib;
    QVERIFY(QString::fromStdString(lib.path()).endsWith(QStringLiteral("/Pindrake/library.db")));
    QVERIFY(QString::fromStdString(lib.path()).startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    // open() is given no path and has to work out the file by itself; finding it where the fixture
    // expects it shows that the two agree.
    auto store = SqliteLibraryStore::open();
    QVERIFY(await(store->isEmpty()));
    QVERIFY(QFile::exists(QString::fromStdString(lib.path())));
  }
};

}  // namespace
}  // namespace pindrake::app::library

// Stands outside the namespaces, so the class is named in full. The moc file is included below
// because a Q_OBJECT class declared in a source file needs its generated code in the same
// translation unit.
PINDRAKE_QT_TEST(pindrake::app::library::LibraryStoreTest)
#include "library_store_test.moc"
