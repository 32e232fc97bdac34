/*
 * Runs whole imports against a temporary SQLite library and checks the report, the progress calls
 * and what the store holds afterwards. A case builds a source library in memory, hands it to the
 * import and waits for the end; stored songs and playlists are then read back through new views.
 * Some cases put a spy between the import and the real store, to count its calls or make a chosen
 * one fail.
 */
#include "app/ireal/ireal_import.h"

#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <condition_variable>
#include <mutex>

#include "app/ireal/import_state.h"
#include "testing/app/library_fixtures.h"
#include "testing/app/spy_store.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::ireal {
namespace {

using core::IRealLibrary;
using core::IRealPlaylistEntry;
using core::IRealSongEntry;
using library::Playlist;
using library::testing::await;
using library::testing::TempLibrary;
using library::testing::PoolGate;
using library::testing::waitUntil;
using testing::SpyStore;
using Titles = std::vector<std::string>;
using Progress = std::vector<std::pair<int32_t, int32_t>>;

// The default music converts to a chart; a test passes empty or blank music to get a song that
// does not.
IRealSongEntry song(const std::string& id, const std::string& title,
                    std::optional<std::string> playlistId = {}, int32_t sortIndex = 0,
                    const std::string& music = "[C^7 |D-7 G7 |x Z") {
  // The values are positional and must follow the field order of IRealSongEntry: the sort index is
  // the seventh, the music the ninth, after an unset transposition.
  return {id,        title,        std::nullopt, "Medium Swing", "C",          std::move(playlistId),
          sortIndex, std::nullopt, music,        std::nullopt,   std::nullopt, std::nullopt};
}

// `count` songs "S1"… with ids from `firstId`, in one playlist (or none).
std::vector<IRealSongEntry> songs(int count, std::optional<std::string> playlistId = {}, int firstId = 1) {
  std::vector<IRealSongEntry> out;
  for (int i = 0; i < count; ++i) {
    // One number serves as id, title and sort index. The different titles give the songs different
    // links, so that none counts as a duplicate: songs(20, "11", 31) makes S31 to S50, clear of S1
    // to S30.
    out.push_back(
        song(std::to_string(firstId + i), "S" + std::to_string(firstId + i), playlistId, firstId + i));
  }
  return out;
}

struct Outcome {
  std::optional<ImportReport> report;
  std::optional<QString> failure;
  Progress progress;
};

Outcome runImport(library::LibraryStore& store, IRealLibrary library, std::optional<std::string> only = {}) {
  Outcome out;
  auto* run = importIReal(
      store, std::make_shared<const IRealLibrary>(std::move(library)), std::move(only),
      [&](int32_t done, int32_t total) { out.progress.emplace_back(done, total); }, nullptr);
  // Connected only after importIReal has returned, so the end has to be signalled later; a signal
  // sent inside that call would be missed and the wait would run out.
  QObject::connect(run, &IRealImport::finished, [&](const ImportReport& r) { out.report = r; });
  QObject::connect(run, &IRealImport::failed, [&](const QString& m) { out.failure = m; });
  if (!waitUntil([&] { return out.report || out.failure; })) qFatal("the import did not end");
  // The callbacks refer to out, so the import has to be gone before this function returns.
  delete run;
  return out;
}

std::vector<Playlist> playlistsOf(library::LibraryStore& store) {
  auto view = store.playlists();
  if (!waitUntil([&] { return view->hasValue(); })) qFatal("no playlists");
  return view->value();
}

Titles membersOf(library::LibraryStore& store, const std::string& playlistId) {
  auto view = store.songsIn(playlistId);
  if (!waitUntil([&] { return view->hasValue(); })) qFatal("no members");
  return library::testing::titles(view->value());
}

Titles libraryTitles(library::LibraryStore& store) {
  auto view = store.songs();
  if (!waitUntil([&] { return view->hasValue(); })) qFatal("no songs");
  return library::testing::titles(view->value());
}

// Finds the nth playlist of that name, counting from 0. The counter goes down only on a name
// match, because && checks the name first: for ("Fresh", 1) the first "Fresh" takes it from 1 to 0
// and the second is returned.
std::string idOf(const std::vector<Playlist>& playlists, const std::string& name, int nth = 0) {
  for (const Playlist& p : playlists) {
    if (p.name == name && nth-- == 0) return p.id;
  }
  return "<missing>";
}

class IRealImportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempLibrary> lib_;
  std::unique_ptr<library::SqliteLibraryStore> store_;

 private slots:
  void init() {
    lib_ = std::make_unique<TempLibrary>();
    store_ = lib_->store();
  }
  void cleanup() {
    // The store goes first and the work still queued is waited for, so that nothing uses the
    // database when the temporary library is removed.
    store_.reset();
    library::libraryDispatcher()->waitForDone();
    lib_.reset();
  }

  void songsGoInChunksOf200WithProgressAfterEach() {
    SpyStore spy(*store_);
    const Outcome out = runImport(spy, {{}, songs(450)});
    QCOMPARE(spy.upserts, (std::vector<size_t>{200, 200, 50}));
    QCOMPARE(out.progress, (Progress{{200, 450}, {400, 450}, {450, 450}}));
    QCOMPARE(*out.report, (ImportReport{450, 0, 0, 0, 0}));
    QCOMPARE(libraryTitles(*store_).size(), size_t(450));
  }

  void aChunkWithoutChartsMakesNoStoreCallButReportsProgress() {
    SpyStore spy(*store_);
    std::vector<IRealSongEntry> all = songs(201);
    // Songs 1 to 200 cannot convert, so the first chunk has nothing to store and song 201 is alone
    // in the second. Chunks are cut from the selected songs, not from the converted ones.
    for (int i = 0; i < 200; ++i) all[static_cast<size_t>(i)].music = " ";
    const Outcome out = runImport(spy, {{}, all});
    QCOMPARE(spy.upserts, (std::vector<size_t>{1}));
    QCOMPARE(out.progress, (Progress{{200, 201}, {201, 201}}));
    QCOMPARE(*out.report, (ImportReport{1, 0, 200, 0, 0}));
  }

  void theFiveCountsTellWhatHappenedToEachSong() {
    // "Live" is in the library already, "Gone" was deleted from it.
    const IRealSongEntry live = song("1", "Live");
    const IRealSongEntry gone = song("2", "Gone");
    await(store_->upsert({*live.toChart(), *gone.toChart()}));
    await(store_->remove(gone.toChart()->url));
    IRealSongEntry twin = song("5", "New");  // the same fields as "New": the same link
    const IRealLibrary library{{},
                               {live, gone, song("3", "New"), song("4", "Blank", {}, 0, ""),
                                song("6", "Spaces", {}, 0, "  \t"), twin}};
    const Outcome out = runImport(*store_, library);
    QCOMPARE(*out.report, (ImportReport{2, 2, 2, 0, 0}));  // Gone and New; Live and the twin
    QCOMPARE(libraryTitles(*store_), (Titles{"Gone", "Live", "New"}));
    const ImportReport& r = *out.report;
    QCOMPARE(r.songsNew + r.songsSkipped + r.songsUnparsable, int32_t(library.songs.size()));
  }

  void playlistsAreMatchedByExactNameFromOneSnapshotOrCreated_data() {
    QTest::addColumn<bool>("oneByOne");
    QTest::newRow("the store's batch") << false;
    QTest::newRow("one addition after the other") << true;
  }
  void playlistsAreMatchedByExactNameFromOneSnapshotOrCreated() {
    QFETCH(bool, oneByOne);
    SpyStore spy(*store_);
    spy.useDefaultBatch = oneByOne;
    await(store_->createPlaylist("Gigs"));
    const Playlist firstTwin = await(store_->createPlaylist("Twice"));
    const Playlist laterTwin = await(store_->createPlaylist("Twice"));
    const IRealLibrary library{
        {{"10", "Gigs", 0},
         {"11", "gigs", 1},
         {"12", "Gigs ", 2},
         {"13", "Twice", 3},
         {"14", "Fresh", 4},
         {"15", "Fresh", 5},
         {"16", "Empty", 6}},
        {song("1", "A", "10", 2), song("2", "B", "10", 1), song("3", "C", "11"), song("4", "D", "13"),
         song("5", "E", "14"), song("6", "F", "15"), song("7", "Lost", "14", 3, "")}};
    // A different case or a trailing space makes another name, so only "Gigs" and "Twice" are
    // reused. Of the seven songs, "Lost" has no music and is the unparsable one.
    const Outcome out = runImport(spy, library);
    // Created: "gigs", "Gigs ", both "Fresh" (made by this import, so not
    // matched) and "Empty".
    QCOMPARE(*out.report, (ImportReport{6, 0, 1, 5, 2}));
    const std::vector<Playlist> after = playlistsOf(*store_);
    QCOMPARE(after.size(), size_t(8));
    // "A" comes first in the input but has sort index 2 against 1 for "B", so the import cannot
    // rely on the input order.
    QCOMPARE(membersOf(*store_, idOf(after, "Gigs")), (Titles{"B", "A"}));  // iReal Pro's order
    QCOMPARE(membersOf(*store_, idOf(after, "gigs")), (Titles{"C"}));
    QCOMPARE(membersOf(*store_, idOf(after, "Gigs ")), Titles{});
    QCOMPARE(membersOf(*store_, laterTwin.id), (Titles{"D"}));  // the later of two equal names
    QCOMPARE(membersOf(*store_, firstTwin.id), Titles{});
    QCOMPARE(membersOf(*store_, idOf(after, "Fresh", 0)), (Titles{"E"}));  // "Lost" did not convert
    QCOMPARE(membersOf(*store_, idOf(after, "Fresh", 1)), (Titles{"F"}));
    QCOMPARE(membersOf(*store_, idOf(after, "Empty")), Titles{});
  }

  // Being skipped as a duplicate concerns only the song's record; its link still goes into the new
  // playlist.
  void aSongAlreadyInTheLibraryStillJoinsItsPlaylist() {
    const IRealSongEntry known = song("1", "Known", "10");
    await(store_->upsert({*known.toChart()}));
    const Outcome out = runImport(*store_, {{{"10", "Gigs", 0}}, {known}});
    QCOMPARE(*out.report, (ImportReport{0, 1, 0, 1, 0}));
    QCOMPARE(membersOf(*store_, idOf(playlistsOf(*store_), "Gigs")), (Titles{"Known"}));
  }

  void aSecondImportChangesNothing() {
    std::vector<IRealSongEntry> all = songs(30, "10");
    for (IRealSongEntry& s : songs(20, "11", 31)) all.push_back(s);
    for (IRealSongEntry& s : songs(5, std::nullopt, 51)) all.push_back(s);
    all.push_back(song("99", "Broken", "10", 0, ""));
    const IRealLibrary library{{{"10", "Gigs", 0}, {"11", "Practice", 1}}, all};
    // 30 + 20 + 5 songs convert and "Broken" does not, 56 in all. The second run finds the 55
    // links live and both playlists by name, while "Broken" is unparsable again.
    QCOMPARE(*runImport(*store_, library).report, (ImportReport{55, 0, 1, 2, 0}));
    const std::vector<Playlist> first = playlistsOf(*store_);
    const Titles gigs = membersOf(*store_, idOf(first, "Gigs"));
    QCOMPARE(gigs.size(), size_t(30));

    const Outcome again = runImport(*store_, library);
    QCOMPARE(*again.report, (ImportReport{0, 55, 1, 0, 2}));
    QCOMPARE(playlistsOf(*store_), first);
    QCOMPARE(membersOf(*store_, idOf(first, "Gigs")), gigs);
    QCOMPARE(membersOf(*store_, idOf(first, "Practice")).size(), size_t(20));
    QCOMPARE(libraryTitles(*store_).size(), size_t(55));
  }

  void onePlaylistImportsOnlyItsSongs() {
    const IRealLibrary library{
        {{"10", "Gigs", 0}, {"11", "Practice", 1}},
        {song("1", "In gigs", "10"), song("2", "In practice", "11"), song("3", "Loose")}};
    // The filter is the source library's playlist id, not one given by the store. It also limits
    // the total in the progress, which is 1 here and not 3.
    const Outcome out = runImport(*store_, library, "11");
    QCOMPARE(*out.report, (ImportReport{1, 0, 0, 1, 0}));
    QCOMPARE(out.progress, (Progress{{1, 1}}));
    QCOMPARE(libraryTitles(*store_), (Titles{"In practice"}));
    const std::vector<Playlist> after = playlistsOf(*store_);
    QCOMPARE(after.size(), size_t(1));
    QCOMPARE(after[0].name, std::string("Practice"));
  }

  // Without songs there is no chunk to store, yet one (0, 0) progress call is still expected. An
  // unknown id selects no playlist and ends normally with all counts at 0.
  void nothingSelectedReportsProgressOnceAndStillMakesThePlaylists_data() {
    QTest::addColumn<QString>("only");
    QTest::addColumn<int>("created");
    QTest::newRow("an empty playlist") << "10" << 1;
    QTest::newRow("an unknown playlist") << "77" << 0;
    QTest::newRow("a library without songs") << "" << 2;
  }
  void nothingSelectedReportsProgressOnceAndStillMakesThePlaylists() {
    QFETCH(QString, only);
    QFETCH(int, created);
    SpyStore spy(*store_);
    const IRealLibrary library{{{"10", "Empty", 0}, {"11", "Also empty", 1}}, {}};
    const Outcome out =
        runImport(spy, library, only.isEmpty() ? std::nullopt : std::optional(only.toStdString()));
    QCOMPARE(out.progress, (Progress{{0, 0}}));
    QCOMPARE(*out.report, (ImportReport{0, 0, 0, created, 0}));
    QVERIFY(spy.upserts.empty());
    QCOMPARE(playlistsOf(*store_).size(), size_t(created));
  }

  void withoutAProgressCallbackTheResultIsTheSame() {
    ImportReport report;
    // The progress argument is an empty std::function; calling it would throw
    // std::bad_function_call, so the import has to test it first.
    auto* run = importIReal(*store_, std::make_shared<const IRealLibrary>(IRealLibrary{{}, songs(3)}),
                            std::nullopt, {}, nullptr);
    connect(run, &IRealImport::finished, this, [&](const ImportReport& r) { report = r; });
    // The wait is on isRunning and not on the signal, so the report must have been delivered by
    // the time it turns false.
    QVERIFY(waitUntil([&] { return !run->isRunning(); }));
    delete run;
    QCOMPARE(report, (ImportReport{3, 0, 0, 0, 0}));
  }

  void aStoreFailureEndsTheImportAndKeepsWhatWasWritten() {
    SpyStore spy(*store_);
    // The first upsert stores 200 songs and the second fails, so the failed chunk gets no progress
    // call. Playlists come after all songs and are therefore not reached.
    spy.failUpsertNumber = 2;
    const Outcome out = runImport(spy, {{{"10", "Gigs", 0}}, songs(300, "10")});
    QVERIFY(!out.report);
    QCOMPARE(*out.failure, QStringLiteral("disk full"));
    QCOMPARE(out.progress, (Progress{{200, 300}}));
    QCOMPARE(spy.playlistsCreated, 0);
    QCOMPARE(libraryTitles(*store_).size(), size_t(200));
  }

  void aFailedAdditionEndsThePlaylistPhase() {
    SpyStore spy(*store_);
    spy.failAdditions = true;
    const Outcome out = runImport(spy, {{{"10", "Gigs", 0}, {"11", "More", 1}}, songs(3, "10")});
    // The failure comes while filling "Gigs", which has been created and stays, without songs.
    // "More" is not started, so there is one batch and one playlist.
    QCOMPARE(*out.failure, QStringLiteral("database is locked"));
    QCOMPARE(spy.batches, 1);
    QCOMPARE(spy.playlistsCreated, 1);
    QCOMPARE(membersOf(*store_, idOf(playlistsOf(*store_), "Gigs")), Titles{});
  }

  void aFailedAdditionSkipsTheRestOfItsPlaylist() {
    SpyStore spy(*store_);
    spy.failAdditions = true;
    spy.useDefaultBatch = true;
    const Outcome out = runImport(spy, {{{"10", "Gigs", 0}}, songs(3, "10")});
    QCOMPARE(*out.failure, QStringLiteral("database is locked"));
    QCOMPARE(spy.additions, 1);
  }

  void deletingTheImportStopsItAtTheNextStoreOperation() {
    QThreadPool pool;
    // With a single thread, one PoolGate can hold up all of the store's work.
    pool.setMaxThreadCount(1);
    auto store = lib_->store({}, &pool);
    SpyStore spy(*store);
    bool ended = false;
    std::unique_ptr<PoolGate> gate;
    auto library = std::make_shared<const IRealLibrary>(IRealLibrary{{{"10", "Gigs", 0}}, songs(450, "10")});
    // After the first chunk is stored, the pool is held, so the second waits
    // for it.
    auto* run = importIReal(
        spy, library, std::nullopt, [&](int32_t, int32_t) { gate = std::make_unique<PoolGate>(pool); },
        nullptr);
    connect(run, &IRealImport::finished, this, [&] { ended = true; });
    QVERIFY(waitUntil([&] { return gate != nullptr; }));
    // The spy counts a call when it is made, so the second upsert is counted while it still waits
    // behind the gate.
    QCOMPARE(spy.upserts.size(), size_t(2));
    // Deleted before the gate opens: the queued second chunk must then be dropped, which the 200
    // stored titles below confirm.
    delete run;
    gate.reset();
    pool.waitForDone();
    // Gives events still queued for this thread time to arrive, so that a late finished would be
    // noticed.
    QTest::qWait(20);
    QVERIFY(!ended);
    QCOMPARE(spy.upserts.size(), size_t(2));
    QCOMPARE(spy.playlistsCreated, 0);
    QCOMPARE(libraryTitles(*store).size(),
             size_t(200));  // the first chunk stays written
  }

  void reportTextAndHash() {
    const ImportReport r{1, 2, 3, 4, 5};
    QCOMPARE(r.toString(), std::string("ImportReport(songsNew=1, songsSkipped=2, songsUnparsable=3, "
                                       "playlistsCreated=4, playlistsReused=5)"));
    // Each step multiplies by 31 and adds the next count: 33, 1026, 31810, 986115. Five different
    // values make a swapped pair of fields show.
    QCOMPARE(hashValue(r), std::size_t((((1u * 31 + 2) * 31 + 3) * 31 + 4) * 31 + 5));
  }
};

}  // namespace
}  // namespace pindrake::app::ireal

PINDRAKE_QT_TEST(pindrake::app::ireal::IRealImportTest)
#include "ireal_import_test.moc"
