/*
 * Checks the texts, debug strings and hashes of an import button's states by comparing them with
 * literal expected values, without running an import. The number and sentence cases are tables: a
 * `_data` slot fills rows, and QtTest calls the slot of the same name without the suffix once per
 * row. The last test walks through the four alternatives of the state variant directly.
 */
#include "app/ireal/import_state.h"

#include <QtTest/QTest>

#include "testing/qt/qt_test.h"

namespace pindrake::app::ireal {
namespace {

class ImportStateTest : public QObject {
  Q_OBJECT

 private slots:
  void thousandsSeparators_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("999") << 999 << "999";
    QTest::newRow("1000") << 1000 << "1,000";
    QTest::newRow("12345") << 12345 << "12,345";
    QTest::newRow("1500000") << 1500000 << "1,500,000";
    // The sign is no part of a group: "-1500" becomes "-1,500", and "-999" below gets no separator
    // although it is four characters long.
    QTest::newRow("-1500") << -1500 << "-1,500";
    QTest::newRow("-999") << -999 << "-999";
    QTest::newRow("largest") << INT32_MAX << "2,147,483,647";
    // The magnitude 2,147,483,648 doesn't fit in int32_t, so negating the value in 32 bits would
    // overflow here.
    QTest::newRow("smallest") << INT32_MIN << "-2,147,483,648";
  }
  void thousandsSeparators() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(withThousandsSeparator(value)), text);
  }

  // The five numbers fill ImportReport in field order: new, skipped and unparsable songs, then
  // created and reused playlists.
  void resultSentences_data() {
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<int>("created");
    QTest::addColumn<int>("reused");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0 << 0 << 0 << 0 << 0 << "Added 0 songs.";
    QTest::newRow("one song") << 1 << 0 << 0 << 0 << 0 << "Added 1 song.";
    QTest::newRow("some known") << 12 << 3 << 0 << 0 << 0 << "Added 12 songs (3 already in your library).";
    QTest::newRow("unreadable only") << 0 << 0 << 2 << 0 << 0 << "Added 0 songs (2 unreadable).";
    QTest::newRow("again") << 0 << 25 << 0 << 0 << 1
                           << "Added 0 songs (25 already in your library), 1 playlist.";
    // The sentence adds created and reused playlists: 2 + 1 gives "3 playlists".
    QTest::newRow("everything") << 1500 << 5 << 2 << 2 << 1
                                << "Added 1,500 songs (5 already in your "
                                   "library, 2 unreadable), 3 playlists.";
    QTest::newRow("one created") << 2 << 0 << 0 << 1 << 0 << "Added 2 songs, 1 playlist.";
    QTest::newRow("grouped details") << 0 << 1000 << 1200 << 1000 << 0
                                     << "Added 0 songs (1,000 already in your library, 1,200 unreadable), "
                                        "1,000 playlists.";
  }
  void resultSentences() {
    QFETCH(int, added);
    QFETCH(int, skipped);
    QFETCH(int, unreadable);
    QFETCH(int, created);
    QFETCH(int, reused);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(resultSentence({added, skipped, unreadable, created, reused})), text);
  }

  void statesTextsAndHashes() {
    QCOMPARE(statusText(ImportIdle{}), std::string());
    // Progress counts stay ungrouped, "1500" and not "1,500", unlike those of the result sentence.
    QCOMPARE(statusText(ImportRunning{1500, 7000}), std::string("Importing\u2026 1500 / 7000"));
    QCOMPARE(statusText(ImportDone{{1, 0, 0, 0, 0}}), std::string("Added 1 song."));
    QCOMPARE(statusText(ImportFailed{"disk full"}), std::string("Import failed: disk full"));
    QCOMPARE(toString(ImportIdle{}), std::string("Idle"));
    QCOMPARE(toString(ImportRunning{2, 3}), std::string("Running(done=2, total=3)"));
    QCOMPARE(toString(ImportDone{{1, 2, 3, 4, 5}}),
             std::string("Done(report=ImportReport(songsNew=1, songsSkipped=2, "
                         "songsUnparsable=3, "
                         "playlistsCreated=4, playlistsReused=5))"));
    // 2 * 31 + 3 = 65: the order of the two counts matters to the hash.
    QCOMPARE(hashValue(ImportRunning{2, 3}), std::size_t(2 * 31 + 3));
    QCOMPARE(hashValue(ImportDone{{1, 2, 3, 4, 5}}), hashValue(ImportReport{1, 2, 3, 4, 5}));
    // An import that has just started must not compare equal to the idle state, although both of
    // its counts are zero.
    QVERIFY(ImportUiState(ImportRunning{0, 0}) != ImportUiState(ImportIdle{}));
  }
};

}  // namespace
}  // namespace pindrake::app::ireal

PINDRAKE_QT_TEST(pindrake::app::ireal::ImportStateTest)
#include "import_state_test.moc"
