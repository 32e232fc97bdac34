/*
 * Runs readIRealLibrary against SQLite databases built in an IRealHome and checks which of the
 * four results comes back, with its rows, defaults and order. A case usually fills the home,
 * closes its connection, reads, and compares the result's text form; the write-ahead log and lock
 * cases keep the connection open on purpose. BrokenFiles goes in through the environment to make
 * one file operation fail or to count clean-ups. The shared read helper also aborts the run when a
 * temporary copy is left behind, so that rule is checked along with whatever a case is about.
 */
#include "app/ireal/ireal_reader.h"

#include <sqlite3.h>

#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "testing/app/ireal_fixture.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app::ireal {
namespace {

using core::IRealLibrary;
using core::IRealPlaylistEntry;
using core::IRealSongEntry;
using testing::IRealHome;
using testing::SongRow;

// Real file operations, with single ones refused or broken on purpose.
class BrokenFiles : public ReaderFiles {
 public:
  bool refuseFolder = false;
  // The empty default refuses nothing; copy has to test for it first, because every string ends
  // with the empty string.
  std::string refuseCopyEnding;  // copies of sources ending so fail
  bool throwOnCopy = false;
  bool copyAsFolder = false;  // the database copy becomes a folder
  // Counts calls, whether or not there was anything to remove, so 0 means the reader never reached
  // its clean-up.
  int removals = 0;

  bool createFolder(const std::string& path) override {
    return !refuseFolder && ReaderFiles::createFolder(path);
  }
  // The switches are tried in this order: a throw wins over a refusal, and a refusal over the
  // folder trick. With none set, this is the real copy.
  bool copy(const std::string& from, const std::string& to) override {
    if (throwOnCopy) throw std::runtime_error("disk on fire");
    if (!refuseCopyEnding.empty() && from.ends_with(refuseCopyEnding)) return false;
    // create_directory returns true when it made the folder, so the reader takes the copy as done
    // and the failure shows only when SQLite opens it. A source ending in "-wal" or "-shm" does
    // not match and is copied as usual.
    if (copyAsFolder && from.ends_with(".sqlite")) return std::filesystem::create_directory(to);
    return ReaderFiles::copy(from, to);
  }
  void removeFolder(const std::string& path) override {
    ++removals;
    ReaderFiles::removeFolder(path);
  }
};

// Gives QCOMPARE plain strings, which it can print on a mismatch. A bare alternative such as
// IRealBlocked{} converts to the variant on the way in.
std::string text(const IRealLibraryResult& r) { return toString(r); }

// Starts from SongRow's own defaults, so a case names only the fields it is about; the others
// still reach the database with their default values.
SongRow row(const std::function<void(SongRow&)>& edit) {
  SongRow r;
  edit(r);
  return r;
}

// The pointer leads into `r`, so the result must be kept in a variable while it is used. Null
// means another alternative than IRealAvailable.
const IRealLibrary* libraryOf(const IRealLibraryResult& r) {
  const auto* a = std::get_if<IRealAvailable>(&r);
  return a ? &a->library : nullptr;
}

class IRealReaderTest : public QObject {
  Q_OBJECT

  // Reads `home` and checks that no copy is left behind.
  static IRealLibraryResult read(const IRealHome& home, bool appInstalled = false,
                                 ReaderFiles* files = nullptr) {
    // An exception skips the check below, so a case that expects one calls readIRealLibrary
    // directly and looks at the leftovers itself. The check uses qFatal because QVERIFY returns
    // without a value, which this function cannot do.
    IRealLibraryResult r = readIRealLibrary(home.env(appInstalled, files));
    if (!home.leftovers().empty()) qFatal("a temporary copy was left: %s", home.leftovers().front().c_str());
    return r;
  }

 private slots:
  // Qt Test runs the slot of the same name without "_data" once for each row here. QFETCH finds a
  // column by its name, so names and types must agree in both.
  void whatIsFoundWithoutADatabase_data() {
    QTest::addColumn<bool>("appInstalled");
    QTest::addColumn<bool>("container");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << false << false << "NotInstalled";
    QTest::newRow("the app, no container") << true << false << "Blocked";
    QTest::newRow("the container left behind") << false << true << "Blocked";
    QTest::newRow("both") << true << true << "Blocked";
  }
  void whatIsFoundWithoutADatabase() {
    QFETCH(bool, appInstalled);
    QFETCH(bool, container);
    QFETCH(QString, expected);
    IRealHome home;
    if (container) home.makeContainer();
    // No switch is set, so this works on the real files and only counts removals.
    BrokenFiles files;
    QCOMPARE(QString::fromStdString(text(read(home, appInstalled, &files))), expected);
    // Nothing was made in the temporary folder, so nothing needed removing.
    QCOMPARE(files.removals, 0);
    QVERIFY(std::filesystem::is_empty(home.temp()));
  }

  void theLookupRunsEvenWhenTheDatabaseIsReadable() {
    IRealHome home;
    home.create();
    home.close();
    int lookups = 0;
    ReaderEnvironment env = home.env();
    // Answers as the system lookup would, but only for the right bundle id, and counts how often
    // it is asked: exactly once, even though the database alone would settle the result.
    env.applicationInstalled = [&](const std::string& id) {
      ++lookups;
      return id == IREAL_BUNDLE_ID;
    };
    QVERIFY(std::holds_alternative<IRealAvailable>(readIRealLibrary(env)));
    QCOMPARE(lookups, 1);
  }

  void aRefusedCopyIsTheNotFoundResultAndTheFolderIsRemoved() {
    IRealHome home;
    home.create();
    home.close();
    BrokenFiles files;
    // Matches the main file only; its companions' names go on after ".sqlite". The folder exists
    // by the time the copy is refused, hence the one removal.
    files.refuseCopyEnding = "iRealPro.sqlite";
    QCOMPARE(text(read(home, false, &files)),
             std::string("Blocked"));  // its container is there
    QCOMPARE(files.removals, 1);
  }

  void aTemporaryFolderThatCannotBeMadeIsUnreadable() {
    IRealHome home;
    home.create();
    home.close();
    BrokenFiles files;
    files.refuseFolder = true;
    // The app counts as installed here, yet the result is not Blocked: failing to make the folder
    // is a different failure from a refused copy.
    QCOMPARE(text(read(home, true, &files)),
             text(IRealLibraryResult(IRealUnreadable{"Couldn't create a temporary folder"})));
  }

  void anUnexpectedFailurePassesThroughAfterTheCleanUp() {
    IRealHome home;
    home.create();
    home.close();
    BrokenFiles files;
    files.throwOnCopy = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, readIRealLibrary(home.env(false, &files)));
    QCOMPARE(files.removals, 1);
    QVERIFY(home.leftovers().empty());
  }

  void aCopyThatCannotBeOpenedIsUnreadable() {
    IRealHome home;
    home.create();
    home.close();
    BrokenFiles files;
    files.copyAsFolder = true;
    const IRealLibraryResult r = read(home, false, &files);
    const auto* unreadable = std::get_if<IRealUnreadable>(&r);
    QVERIFY2(unreadable, text(r).c_str());
    // The wording comes from below the reader, so only its presence is checked.
    QVERIFY(!unreadable->reason.empty());
  }

  void emptyTablesGiveAnEmptyLibrary() {
    IRealHome home;
    home.create();
    home.close();
    QCOMPARE(text(read(home)), text(IRealLibraryResult(IRealAvailable{})));
  }

  void rowsBecomeEntriesWithTheirDefaults() {
    IRealHome home;
    home.create();
    home.addPlaylist(7, "Gigs", 2);
    home.addPlaylist(3, "   ", 1);
    home.addPlaylist(9, std::nullopt, 1);  // same index as 3: stays after it
    home.addPlaylist(-4, "Old", 0);
    // Every field given.
    home.addSong(row([](SongRow& s) {
      s.pk = 10;
      s.playlist = 7;
      s.sortIndex = 5;
      // The title keeps its outer spaces in the result, while the transposition " 3 " is trimmed
      // and becomes 3.
      s.title = " Solar ";
      s.composer = "Davis Miles";
      s.style = "Medium Swing";
      s.key = "C-";
      s.transposition = " 3 ";
      s.music = "[C-^7 |x Z";
      s.playerStyle = "Jazz-Medium Up";
      s.tempo = 160;
      s.choruses = 4;
      s.trashed = 0;
    }));
    // Blank texts and NULLs.
    home.addSong(row([](SongRow& s) {
      // Expected from this row: title "Untitled", key "C", empty music, and no composer, style or
      // player style. Tempo and choruses of 0 become none, and a NULL trashed flag keeps the song.
      s.pk = 11;
      s.playlist = std::nullopt;
      s.sortIndex = 1;
      s.title = "  ";
      s.composer = " ";
      s.style = std::nullopt;
      s.key = "\t";
      s.transposition = "";
      s.music = std::nullopt;
      s.playerStyle = "";
      s.tempo = 0;
      s.choruses = 0;
      s.trashed = std::nullopt;
    }));
    // A link to a playlist that is not there; the song's index equals the next
    // one's.
    home.addSong(row([](SongRow& s) {
      // The song stays but loses its link, as playlist 99 was not read. A tempo of -5 is kept,
      // unlike 0, and a trashed value of 2 does not drop the song as 1 does.
      s.pk = 12;
      s.playlist = 99;
      s.sortIndex = 3;
      s.title = "B";
      s.transposition = "-2";
      s.tempo = -5;
      s.trashed = 2;
    }));
    home.addSong(row([](SongRow& s) {
      // Larger than 32 bits can hold, so an id narrowed on the way would not come out as
      // "5000000000". The transposition "x3" is no number and becomes none.
      s.pk = 5000000000;
      s.playlist = 3;
      s.sortIndex = 3;
      s.title = "C";
      s.transposition = "x3";
      s.choruses = std::nullopt;
    }));
    home.addSong(row([](SongRow& s) {
      // Sort index 0 would put this song first, so it would shift the whole list if it were not
      // left out.
      s.pk = 13;
      s.sortIndex = 0;
      s.title = "Trashed";
      s.trashed = 1;
    }));
    home.close();

    const std::string music = SongRow().music.value();
    // Songs come by sort index 1, 3, 3, 5, which is pk 11, 12, 5000000000, 10. The two with index
    // 3 keep their query order, as playlists 3 and 9 do with index 1.
    const IRealLibrary expected{
        {{"-4", "Old", 0}, {"3", "Untitled playlist", 1}, {"9", "Untitled playlist", 1}, {"7", "Gigs", 2}},
        {
            {"11", "Untitled", std::nullopt, std::nullopt, "C", std::nullopt, 1, std::nullopt, "",
             std::nullopt, std::nullopt, std::nullopt},
            {"12", "B", std::nullopt, std::nullopt, "C", std::nullopt, 3, -2, music, std::nullopt, -5,
             std::nullopt},
            {"5000000000", "C", std::nullopt, std::nullopt, "C", "3", 3, std::nullopt, music, std::nullopt,
             std::nullopt, std::nullopt},
            {"10", " Solar ", "Davis Miles", "Medium Swing", "C-", "7", 5, 3, "[C-^7 |x Z", "Jazz-Medium Up",
             160, 4},
        }};
    const IRealLibraryResult r = read(home);
    QVERIFY2(libraryOf(r), text(r).c_str());
    QCOMPARE(libraryOf(r)->playlists, expected.playlists);
    // Song by song, so that a mismatch prints just the one that differs. The loop stops at the
    // shorter list; the size check after it catches missing or extra songs.
    for (size_t i = 0; i < expected.songs.size() && i < libraryOf(r)->songs.size(); ++i) {
      QCOMPARE(libraryOf(r)->songs[i].toString(), expected.songs[i].toString());
    }
    QCOMPARE(libraryOf(r)->songs.size(), expected.songs.size());
  }

  void transpositionTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");  // INT_MIN + 1 for none
    // INT32_MIN itself is a valid result with its own row below, so its neighbour, which no row
    // expects as a number, stands for none.
    const int none = INT32_MIN + 1;
    QTest::newRow("plain") << "5" << 5;
    QTest::newRow("spaces around") << " 3 " << 3;
    QTest::newRow("tab and line feed") << "\t-2\n" << -2;
    QTest::newRow("plus sign") << "+4" << 4;
    QTest::newRow("no-break spaces") << "\u00A011\u00A0" << 11;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("only spaces") << "   " << none;
    QTest::newRow("letters") << "abc" << none;
    QTest::newRow("number then letters") << "3b" << none;
    QTest::newRow("two signs") << "+-3" << none;
    QTest::newRow("sign alone") << "-" << none;
    QTest::newRow("inner space") << "1 2" << none;
    QTest::newRow("decimal") << "1.5" << none;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << INT32_MIN;
    QTest::newRow("above 32 bits") << "2147483648" << none;
    QTest::newRow("below 32 bits") << "-2147483649" << none;
    QTest::newRow("far above 64 bits") << "99999999999999999999999" << none;
    // A digit in Unicode's sense, but only ASCII digits count.
    QTest::newRow("arabic-indic digit") << "\u0663" << none;
  }
  void transpositionTexts() {
    QFETCH(QString, text);
    QFETCH(int, value);
    const std::optional<int32_t> got = parseTransposition(text.toStdString());
    if (value == INT32_MIN + 1) {
      QVERIFY2(!got, std::to_string(got.value_or(0)).c_str());
    } else {
      QCOMPARE(got, std::optional<int32_t>(value));
    }
    QVERIFY(!parseTransposition(std::nullopt));
  }

  void damagedDatabasesAreUnreadable_data() {
    QTest::addColumn<QString>("damage");
    // A part of the reason, as the text around it is not fixed here.
    QTest::addColumn<QString>("reasonHolds");
    QTest::newRow("no ZPLAYLIST table") << "noPlaylistTable"
                                        << "no such table: ZPLAYLIST";
    QTest::newRow("a song column missing") << "noTitleColumn"
                                           << "no such column: ZTITLE";
    QTest::newRow("not a database") << "garbage"
                                    << "file is not a database";
    QTest::newRow("truncated") << "truncated"
                               << "malformed";
    QTest::newRow("a damaged page inside the songs") << "damagedPage"
                                                     << "malformed";
  }
  void damagedDatabasesAreUnreadable() {
    QFETCH(QString, damage);
    QFETCH(QString, reasonHolds);
    IRealHome home;
    if (damage == "noPlaylistTable") {
      // ZSONG alone, so the failure has to come from reading the playlists.
      home.createWith("CREATE TABLE ZSONG (Z_PK INTEGER PRIMARY KEY)");
    } else if (damage == "noTitleColumn") {
      home.create();
      home.exec("ALTER TABLE ZSONG DROP COLUMN ZTITLE");
    } else if (damage == "garbage") {
      home.createWith("");
      home.close();
      // The stream empties the file before writing, so nothing of the database remains. The
      // connection is closed first and could otherwise still write to it; the shared close below
      // then runs a second time.
      std::ofstream(home.databasePath(), std::ios::binary) << std::string(8192, 'x');
    } else {
      home.create();
      testing::fillLibrary(home, 3000, 3);
    }
    home.close();
    if (damage == "truncated" || damage == "damagedPage") {
      const auto size = std::filesystem::file_size(home.databasePath());
      // Makes sure that the middle of the file lies far from the first pages, which hold the
      // header and the schema.
      QVERIFY(size > 100 * 4096);
      if (damage == "truncated") {
        // The header still gives the full page count, which SQLite finds to be more than the file
        // holds.
        std::filesystem::resize_file(home.databasePath(), size / 2);
      } else {
        // A page well inside the song table, overwritten: the first rows read,
        // then the scan stops on the damage. Those rows alone are not the
        // library.
        std::fstream f(home.databasePath(), std::ios::binary | std::ios::in | std::ios::out);
        // The integer divisions round down to a page start: a size of 1000000 gives 244 pages,
        // then page offset 122, so byte 499712.
        f.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096));
        f << std::string(4096, '\xff');
      }
    }
    const IRealLibraryResult r = read(home);
    const auto* unreadable = std::get_if<IRealUnreadable>(&r);
    // Should the read succeed, the text would hold thousands of songs, so the message is cut to
    // 200 characters.
    QVERIFY2(unreadable, text(r).substr(0, 200).c_str());
    QVERIFY2(QString::fromStdString(unreadable->reason).contains(reasonHolds), unreadable->reason.c_str());
  }

  void theLatestRowsInTheWriteAheadLogAreRead() {
    IRealHome home;
    home.create(true);
    home.addPlaylist(1, "Gigs");
    home.addSong(row([](SongRow& s) {
      s.pk = 1;
      s.playlist = 1;
      s.title = "Only in the log";
    }));
    // The connection stays open, as iReal Pro's would: the rows are in the -wal
    // file.
    QVERIFY(std::filesystem::file_size(home.databasePath() + "-wal") > 0);
    const IRealLibraryResult r = read(home);
    QVERIFY2(libraryOf(r), text(r).c_str());
    QCOMPARE(libraryOf(r)->songs.size(), size_t(1));
    QCOMPARE(libraryOf(r)->songs[0].title, std::string("Only in the log"));
    QCOMPARE(libraryOf(r)->songs[0].playlistId, std::optional<std::string>("1"));

    // Without the log the copy holds only the empty tables: the rows came from
    // it.
    BrokenFiles files;
    // A companion that cannot be copied does not spoil the read, whereas a refused main file gives
    // Blocked.
    files.refuseCopyEnding = "-wal";
    QCOMPARE(text(read(home, false, &files)), text(IRealLibraryResult(IRealAvailable{})));
    // The live files were not touched: the writer goes on.
    home.addSong(row([](SongRow& s) {
      s.pk = 2;
      s.title = "Later";
    }));
  }

  void theMainFileAloneIsEnough() {
    IRealHome home;
    home.create();
    home.addSong(row([](SongRow& s) { s.pk = 1; }));
    home.close();
    // With both companions absent, the reader must take their absence as normal rather than as a
    // failed copy.
    QVERIFY(!std::filesystem::exists(home.databasePath() + "-wal"));
    QVERIFY(!std::filesystem::exists(home.databasePath() + "-shm"));
    const IRealLibraryResult r = read(home);
    QVERIFY(libraryOf(r) && libraryOf(r)->songs.size() == 1);
  }

  void aDatabaseLockedByAWriterReadsItsCommittedRows() {
    IRealHome home;
    home.create();
    home.addSong(row([](SongRow& s) {
      s.pk = 1;
      s.title = "Committed";
    }));
    // The lock holds off other SQLite connections, but the reader copies the file without asking
    // SQLite, so it neither waits nor fails. Song 2 belongs to the open transaction and must not
    // show up.
    home.exec("BEGIN EXCLUSIVE");
    home.addSong(row([](SongRow& s) {
      s.pk = 2;
      s.title = "Not yet";
    }));
    const IRealLibraryResult r = read(home);
    QVERIFY2(libraryOf(r), text(r).c_str());
    QCOMPARE(libraryOf(r)->songs.size(), size_t(1));
    QCOMPARE(libraryOf(r)->songs[0].title, std::string("Committed"));
    home.exec("COMMIT");
  }

  void anUnreadableDatabaseFileIsTheNotFoundResult() {
    if (geteuid() == 0)
      QSKIP(
          "file permissions do not hold for root; the refused copy is tested "
          "above");
    IRealHome home;
    home.create();
    home.close();
    // The file can still be seen, since that depends on the folders' permissions, but not opened
    // for copying. That gives the same result as the refused copy.
    std::filesystem::permissions(home.databasePath(), std::filesystem::perms::none);
    QCOMPARE(text(read(home, true)), std::string("Blocked"));
  }

  void malformedTextReadsAsReplacementCharacters() {
    IRealHome home;
    home.create();
    home.exec(
        "INSERT INTO ZSONG (Z_PK, ZTITLE, ZKEYSIGNATURE, ZCHORDPROGRESSION) "
        "VALUES (1, CAST(X'41FF42' AS TEXT), 'C', '[C |x Z')");
    home.close();
    const IRealLibraryResult r = read(home);
    QVERIFY(libraryOf(r));
    // The byte FF never occurs in UTF-8 and becomes U+FFFD, which is EF BF BD. The literal is
    // split because B is a hex digit and would otherwise be taken into the \xBD escape.
    QCOMPARE(libraryOf(r)->songs[0].title, std::string("A\xEF\xBF\xBD"
                                                       "B"));
  }

  void resultTextForms() {
    QCOMPARE(text(IRealNotInstalled{}), std::string("NotInstalled"));
    QCOMPARE(text(IRealBlocked{}), std::string("Blocked"));
    QCOMPARE(text(IRealUnreadable{"gone"}), std::string("Unreadable(reason=gone)"));
    QCOMPARE(text(IRealAvailable{}), std::string("Available(library=IRealLibrary(playlists=[], songs=[]))"));
    QCOMPARE(RawPlaylistRow({3, std::nullopt, 1}).toString(),
             std::string("RawPlaylistRow(pk=3, name=null, sortIndex=1)"));
  }
};

}  // namespace
}  // namespace pindrake::app::ireal

// The .moc file included after this holds the meta-object code for the Q_OBJECT class. As the
// class is defined in a source file and not in a header, the include is what brings that code into
// the build.
PINDRAKE_QT_TEST(pindrake::app::ireal::IRealReaderTest)
#include "ireal_reader_test.moc"
