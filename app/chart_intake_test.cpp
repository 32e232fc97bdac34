// Chart text intake: the link finding as the library sees it, the demo charts, the
// queue of opened texts, reading opened files and the start-up argument.
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QFutureWatcher>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "app/app_window.h"
#include "app/chart_intake.h"
#include "core/chart/ireal.h"
#include "testing/app/library_fixtures.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app {
namespace {

using library::testing::await;
using library::testing::TempLibrary;

std::string encodedRecord(const core::IRealChart& c) { return c.url.substr(std::string("irealb://").size()); }

}  // namespace

// Qt Test runs each private slot as a test of its own, so a helper added under that label would be
// run too. Being declared in a .cpp, the class needs the .moc include at the end of the file.
class ChartIntakeTest : public QObject {
  Q_OBJECT
 private slots:
  void theFiveDemoChartsParseInOrder() {
    const auto& demos = demoCharts();
    // demoCharts leaves out a record that does not parse, so a broken one shows here as a smaller
    // count. A failed QCOMPARE returns from the test, which keeps the indexing below within range.
    QCOMPARE(demos.size(), std::size_t(5));
    const char* titles[] = {"Blues in F", "Rhythm Changes in Bb", "Minor Two-Five Study",
                            "Waltz for Practice", "Form Tour"};
    const char* styles[] = {"Medium Swing", "Up Tempo Swing", "Bossa Nova", "Jazz Waltz", "Medium Swing"};
    for (std::size_t i = 0; i < 5; ++i) {
      QCOMPARE(demos[i].meta.title, std::string(titles[i]));
      QCOMPARE(demos[i].meta.style, std::optional<std::string>(styles[i]));
      // No record names a composer: demo() writes "Demo" into that field of every one.
      QCOMPARE(demos[i].meta.composer, std::optional<std::string>("Demo"));
      QVERIFY(!demos[i].cells.empty());
      // The link the parser made reads back to the same chart.
      QCOMPARE(core::IReal::parsePlaylist(demos[i].url).at(0), demos[i]);
    }
    // The record's key is "C-": the parser splits it into the key "C" and the minor flag.
    QCOMPARE(demos[2].meta.key, std::string("C"));
    QVERIFY(demos[2].meta.minor);
    // The 3 comes from the "T34" in the waltz's music; the record has no separate field for the
    // time.
    QCOMPARE(demos[3].meta.timeSignature.beats, 3);
    bool comment = false;
    for (const auto& cell : demos[4].cells)
      for (const auto& text : cell.comments()) comment = comment || text == "D.S. al Coda";
    QVERIFY2(comment, "the Form Tour keeps its D.S. al Coda comment");
  }

  void linksAreFoundInAnyTextAndStored() {
    TempLibrary lib;
    auto store = lib.store();
    const core::IRealChart a = library::testing::chart("Alpha"), b = library::testing::chart("Beta");
    // One link with two records; the last piece, "Two songs", names the list and must not count as
    // a chart, so a text holding this gives charts == 2.
    const std::string both = a.url + "===" + encodedRecord(b) + "===Two songs";
    struct Case {
      const char* name;
      std::string text;
      std::vector<std::string> titles;
    } cases[] = {
        {"white space around", "  \n\t" + a.url + " \n", {"Alpha"}},
        {"a link, then other lines", a.url + "\nsome notes", {"Alpha"}},
        {"href in apostrophes, upper case", "<A HREF='" + both + "'>x</a>", {"Alpha", "Beta"}},
        {"&amp; in an href", "<a href=\"" + a.url + "&amp;\">x</a>", {"Alpha"}},
        {"web link, then a chart link", "<a href=\"https://x.org\">w</a> <a href=\"" + b.url + "\">c</a>", {"Beta"}},
        {"bare link in prose", "see " + b.url + " today", {"Beta"}},
        {"upper-case scheme, not in the title", "IREALB://" + encodedRecord(a), {"Alpha"}},
        {"mixed-case scheme in prose", "see iRealBook://" + encodedRecord(b) + " now", {"Beta"}},
    };
    for (const Case& c : cases) {
      // A library for each case, so that the stored titles can be compared whole, with nothing
      // left from the case before.
      TempLibrary fresh;
      auto into = fresh.store();
      const Intake in = await(openIRealContent(QString::fromStdString(c.text), *into));
      QVERIFY2(in.first && in.first->meta.title == c.titles.front(), c.name);
      QVERIFY2(in.charts == static_cast<int32_t>(c.titles.size()), c.name);
      QVERIFY2(in.stored == in.charts && in.storeError.isEmpty(), c.name);
      auto view = into->songs();
      // The view gets its songs asynchronously; its value may be read only once it has one.
      QVERIFY(library::testing::waitUntil([&] { return view->hasValue(); }));
      std::vector<std::string> stored = library::testing::titles(view->value());
      std::vector<std::string> want = c.titles;
      // The order of the text has served its purpose above; the view's titles are compared in
      // sorted order.
      std::sort(want.begin(), want.end());
      QVERIFY2(stored == want, c.name);
    }
    // The same link again gives its chart and adds nothing.
    await(openIRealContent(QString::fromStdString(a.url), *store));
    // Taken after the first intake of this link into `store`, which the loop never used. The
    // second intake still reports one chart, since Intake counts what the text holds, while the
    // number of rows must not move.
    const int64_t songs = lib.integer("SELECT count(*) FROM song");
    QCOMPARE(await(openIRealContent(QString::fromStdString(a.url), *store)).charts, 1);
    QCOMPARE(lib.integer("SELECT count(*) FROM song"), songs);
  }

  void textWithoutAChartFailsAndStoresNothing() {
    TempLibrary lib;
    auto store = lib.store();
    // From no text at all to a bare scheme with no record behind it: each must end in the same
    // failure, not in an empty Intake.
    for (const char* text : {"", "   \n", "no link here", "irealb://", "https://example.org"}) {
      bool failed = false;
      try {
        // The intake's exception travels through the future and is thrown again here. The flag
        // stays false both when nothing is thrown and when the message differs.
        await(openIRealContent(QString::fromUtf8(text), *store));
      } catch (const core::ChartNotFound& e) {
        failed = std::string(e.what()) == "No iReal Pro chart found in that text";
      }
      QVERIFY2(failed, text);
    }
    QVERIFY(await(store->isEmpty()));
  }

  // A large text is stored a batch at a time: the progress climbs to the whole count,
  // every song arrives, and the first chart is the text's first.
  void aLargeTextIsStoredInBatchesWithProgress() {
    TempLibrary lib;
    auto store = lib.store();
    std::string text = library::testing::chart("Song 0").url;
    for (int i = 1; i < 1800; ++i) {
      text += "===" + encodedRecord(library::testing::chart("Song " + std::to_string(i)));
    }
    text += "===Big list";
    QFutureWatcher<Intake> watcher;
    std::vector<int> steps;
    // Connected, like the spy below, before setFuture, so that no progress or end of a fast intake
    // is missed.
    connect(&watcher, &QFutureWatcherBase::progressValueChanged, this, [&](int v) { steps.push_back(v); });
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(openIRealContent(QString::fromStdString(text), *store));
    QVERIFY(finished.wait(60000));
    const Intake in = watcher.result();
    QCOMPARE(in.charts, 1800);
    QCOMPARE(in.stored, 1800);
    QCOMPARE(in.first->meta.title, std::string("Song 0"));
    QCOMPARE(watcher.progressMaximum(), 1800);
    // 1800 records make batches ending at 500, 1000, 1500 and 1800. Three steps are enough for the
    // check, as Qt may leave out progress reports that follow each other closely.
    QVERIFY2(steps.size() >= 3, "several batches");  // 500 at a time
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    QCOMPARE(steps.back(), 1800);
    QCOMPARE(lib.integer("SELECT count(*) FROM song"), 1800);
    QCOMPARE(intakeProgressText(200, 450), QStringLiteral("Importing\u2026 200 / 450"));
  }

  // A cancelled intake stops after the batch being written; what was stored stays.
  void aCancelledIntakeStopsBetweenBatches() {
    TempLibrary lib;
    auto store = lib.store();
    std::string text = library::testing::chart("Song 0").url;
    for (int i = 1; i < 5000; ++i) {
      text += "===" + encodedRecord(library::testing::chart("Song " + std::to_string(i)));
    }
    QFuture<Intake> f = openIRealContent(QString::fromStdString(text + "===List"), *store);
    // runIntake reports progress only after a batch's write has finished, so a value above 0 means
    // that at least 500 songs are in the library before the cancel.
    QVERIFY(library::testing::waitUntil([&] { return f.progressValue() > 0; }));
    f.cancel();
    // Cancelling only asks: the worker may still be writing a batch. Counting before the pool is
    // idle could give a number that still changes.
    drainIntakeWork();
    const int64_t stored = lib.integer("SELECT count(*) FROM song");
    QVERIFY2(stored > 0 && stored < 5000, qPrintable(QString::number(stored)));
    // Batches are stored whole, so the count is a multiple of 500; a remainder would mean that a
    // batch was cut in two.
    QCOMPARE(stored % 500, 0);
  }

  // Texts opened before anyone takes them wait in order; none is dropped.
  void openedTextsWaitInOrder() {
    IncomingContent& in = IncomingContent::instance();
    // The queue belongs to the whole process: texts left by earlier code would upset the count and
    // the order checked below.
    while (in.take()) {
    }
    QVERIFY(in.push("first"));
    QVERIFY(in.push("second"));
    QCOMPARE(in.waiting(), std::size_t(2));
    QVERIFY(in.take() == std::optional<std::string>("first"));
    QVERIFY(in.take() == std::optional<std::string>("second"));
    QVERIFY(in.take() == std::nullopt);
  }

  // A file is its UTF-8 text; anything else says why it is not.
  void filesAreReadAsUtf8Only() {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
      QFile f(dir.filePath(QString::fromUtf8(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    write("good.txt", "irealb://Caf\xc3\xa9");
    // The byte order mark must be gone from the text read back. The last escape ends at the "i",
    // which is no hex digit; a text starting with a to f would be drawn into it.
    write("marked.txt", "\xef\xbb\xbfirealb://Marked");
    // The bytes FF and FE occur nowhere in UTF-8. The next file is subtler: ED A0 80 has the form
    // of a three-byte character but encodes the surrogate U+D800, which UTF-8 forbids.
    write("bad.txt", "irealb://\xff\xfe");
    write("surrogate.txt", "irealb://\xed\xa0\x80");
    write("empty.txt", "");
    write("locked.txt", "irealb://x");
    // Without read permission stat still works, so the file passes the checks of kind and size and
    // is refused by the access check after them.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked.txt")), QFileDevice::WriteOwner);
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // A FIFO nobody writes to, a device that never ends, and a sparse file past the limit:
    // each told apart without reading (the FIFO would hold up an open).
    QVERIFY(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
    {
      QFile sparse(dir.filePath(QStringLiteral("sparse.txt")));
      // Resizing gives the file its length without writing the data. At 134217729 bytes it is one
      // past the limit; a file of exactly MAX_TEXT_BYTES would be accepted.
      QVERIFY(sparse.open(QIODevice::WriteOnly));
      QVERIFY(sparse.resize(MAX_TEXT_BYTES + 1));
    }
    // stat follows the link, so the reason is that of the device behind it.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero"))));
    const struct {
      const char* name;
      std::optional<std::string> text;
      const char* reason;
    } cases[] = {
        {"good.txt", "irealb://Caf\xc3\xa9", ""},
        {"marked.txt", "irealb://Marked", ""},
        {"empty.txt", "", ""},
        {"bad.txt", std::nullopt, "not UTF-8 text"},
        {"surrogate.txt", std::nullopt, "not UTF-8 text"},
        {"missing.txt", std::nullopt, "no such file"},
        {"folder", std::nullopt, "it is a folder"},
        {"locked.txt", std::nullopt, "permission denied"},
        {"fifo", std::nullopt, "it is not a file"},
        {"zero", std::nullopt, "it is not a file"},
        {"sparse.txt", std::nullopt, "larger than 128 MB"},
    };
    for (const auto& c : cases) {
      // The super-user reads any file.
      if (QByteArray(c.name) == "locked.txt" && geteuid() == 0) continue;
      const TextFile f = readTextFile(dir.filePath(QString::fromUtf8(c.name)));
      // Comparing optionals keeps an empty file (a text of no characters) apart from an unreadable
      // one (no text).
      QVERIFY2(f.text == c.text, c.name);
      QVERIFY2(f.reason == QString::fromUtf8(c.reason), qPrintable(f.reason));
    }
    QVERIFY(readTextFile(QStringLiteral("/dev/urandom")).reason == QStringLiteral("it is not a file"));
  }

  void aStartUpArgumentIsAFilesTextOrItself() {
    QTemporaryDir dir;
    for (const char* name : {"set.txt", "irealb-set.txt"}) {
      QFile f(dir.filePath(QString::fromUtf8(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("irealb://Inside");
    }
    const QString link = QStringLiteral("irealb://A%20Song=Ann==Swing=C==1r34LbKcu7");
    const QString set = dir.filePath(QStringLiteral("set.txt"));
    // startupText gives back the path and leaves the contents unread; "Inside" appears in no
    // result.
    QCOMPARE(startupText(set).file, set);
    QVERIFY(startupText(set).text.isEmpty());
    // A file whose name starts like a link is still a file.
    QCOMPARE(startupText(dir.filePath(QStringLiteral("irealb-set.txt"))).file, dir.filePath(QStringLiteral("irealb-set.txt")));
    // The argument is first tried as a path. Only when no such file exists and it contains a link
    // scheme is it taken as the text.
    QCOMPARE(startupText(link).text, link);
    QVERIFY(startupText(link).error.isEmpty() && startupText(link).file.isEmpty());
    // A whole playlist of links is longer than any path.
    const QString longLink = link + QStringLiteral("===") + QString(5000, QLatin1Char('x'));
    // With over 5000 characters the system calls the name too long, not missing. reasonOf turns
    // both into "no such file", without which the link would be refused with an error.
    QCOMPARE(startupText(longLink).text, longLink);
    // A file manager names a file by its file:// URL, escapes and all.
    for (const char* name : {"My Set.txt", "100%.txt"}) {
      QFile f(dir.filePath(QString::fromUtf8(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("irealb://Spaced");
    }
    for (const char* name : {"My Set.txt", "100%.txt"}) {
      const QString path = dir.filePath(QString::fromUtf8(name));
      // FullyEncoded writes the names as "My%20Set.txt" and "100%25.txt"; toLocalFile must undo
      // this exactly once to give the real path.
      QCOMPARE(startupText(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)).file, path);
    }
    const QString gone = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt"))).toString();
    // The message names the decoded local path, not the URL, because startupText calls itself with
    // that path.
    QCOMPARE(startupText(gone).error, dir.filePath(QStringLiteral("gone.txt")) +
                                          QStringLiteral(" could not be read: no such file"));
    // What is neither a file nor a link names its reason, found without reading.
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QCOMPARE(startupText(missing).error, missing + QStringLiteral(" could not be read: no such file"));
    // A folder exists, so its reason is not "no such file" and the argument is never searched for
    // a link.
    QCOMPARE(startupText(dir.path()).error, dir.path() + QStringLiteral(" could not be read: it is a folder"));
    QCOMPARE(startupText(QStringLiteral("/dev/zero")).error,
             QStringLiteral("/dev/zero could not be read: it is not a file"));
    // With an error set, both other fields stay empty, so a caller finds nothing to open.
    QVERIFY(startupText(missing).text.isEmpty() && startupText(missing).file.isEmpty());
  }
};

PINDRAKE_QT_TEST(ChartIntakeTest)

}  // namespace pindrake::app

#include "chart_intake_test.moc"
