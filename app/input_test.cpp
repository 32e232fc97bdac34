// What a person's machine hands the real program at start, in its own X server: a FIFO
// nobody writes, a device without end and a sparse file far past the limit are refused
// at once, with the reason in the window and on stderr, and memory stays low; a link
// opened at start on a full disk opens its chart and says why none of its songs were
// stored; a link of three million cells stays under 400 MB.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/library/library_store.h"
#include "core/chart/ireal.h"
#include "core/chart/uri_codec.h"
#include "testing/corpus.h"
#include "testing/qt/program_screen.h"

using pindrake::testing::chartShown;
using pindrake::testing::endChild;
using pindrake::testing::fileText;
using pindrake::testing::Geometry;
using pindrake::testing::messageShown;
using pindrake::testing::printFile;
using pindrake::testing::ProgramScreen;
using pindrake::testing::residentMb;
using pindrake::testing::within;

namespace {

bool run(const QStringList& command) {
  QProcess p;
  p.start(command.front(), command.mid(1));
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The environment for a program whose memory is measured. Under AddressSanitizer, freed
// blocks are held back (a 256 MB quarantine) and never reused, so the peak would count
// every block the program ever freed: the quarantine is turned off for it.
QProcessEnvironment measuredEnvironment(QProcessEnvironment env) {
#ifdef __SANITIZE_ADDRESS__
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
#endif
  return env;
}

// The most a program holding a link of three million cells may take. AddressSanitizer adds
// its shadow memory (an eighth of all the program touches) and a red zone of at least
// 16 bytes around every block, about 30 % for this program's many small blocks.
#ifdef __SANITIZE_ADDRESS__
constexpr double HUGE_LINK_MB = 400 * 1.3;
#else
constexpr double HUGE_LINK_MB = 400;
#endif

}  // namespace

class InputTest : public QObject {
  Q_OBJECT
 private slots:
  void inputThatIsNoTextFileIsRefusedAtOnce() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("nobody-writes"));
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString sparse = dir.filePath(QStringLiteral("sparse.txt"));
    {
      QFile f(sparse);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QVERIFY(f.resize(qint64(4) << 30));
    }
    const struct {
      QString argument;
      QString reason;
    } cases[] = {
        {fifo, QStringLiteral("it is not a file")},
        {QStringLiteral("/dev/zero"), QStringLiteral("it is not a file")},
        {QStringLiteral("/dev/urandom"), QStringLiteral("it is not a file")},
        {sparse, QStringLiteral("larger than 128 MB")},
    };
    for (const auto& c : cases) {
      QTemporaryDir run;
      ProgramScreen x(run.path());
      QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
      QProcess program;
      const QString log = run.filePath(QStringLiteral("program.log"));
      const auto cleanup = qScopeGuard([&] { endChild(program); });
      x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {c.argument}, log);
      const Geometry w = x.window();
      QVERIFY2(w.width > 0, qPrintable(c.argument + QStringLiteral(": no window; ") + x.xState()));
      const QString said = c.argument + QStringLiteral(" could not be read: ") + c.reason;
      QVERIFY2(within(20000, [&] { return fileText(log).contains(said); }), qPrintable(fileText(log)));
      QVERIFY2(within(20000, [&] { return messageShown(x.screen().grab(), w); }), qPrintable(c.argument));
      const double peak = residentMb(program.processId()).second;
      QVERIFY2(peak > 0 && peak < 1024, qPrintable(QStringLiteral("%1: %2 MB").arg(c.argument).arg(peak)));
    }
  }

  // A link of three million cells: the chart shows its first part and says how much it
  // holds, the band plays it, the editor says why it does not open it, and the program's
  // memory stays under 400 MB throughout.
  void aLinkOfThreeMillionCellsStaysSmall() {
    std::string music = "[T44";
    for (int bar = 0; bar < 428571; ++bar) music += "CCCCCCC|";
    music += "Z";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("huge.txt"));
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(("irealb://Three%20Million%20Cells=Big==Medium%20Swing=C==" +
               pindrake::core::UriCodec::encode(music) + "==120=0")
                  .c_str());
    }
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QProcess program;
    const QString log = dir.filePath(QStringLiteral("program.log"));
    const auto cleanup = qScopeGuard([&] { endChild(program); });
    const auto showLog = qScopeGuard([&log] { printFile(log); });
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {file}, log, measuredEnvironment(x.environment()));
    const Geometry w = x.window();
    QVERIFY2(w.width > 0, qPrintable(x.xState()));
    QVERIFY2(within(60000, [&] { return chartShown(x.screen().grab(), w); }), "no chart drawn");
    x.focus();
    x.press(QStringLiteral("space"));
    QTest::qWait(5000);
    x.press(QStringLiteral("space"));
    QTest::qWait(500);
    x.press(QStringLiteral("ctrl+e"));
    QVERIFY2(within(20000, [&] { return messageShown(x.screen().grab(), w); }), "the editor said nothing");
    QTest::qWait(1000);
    const double peak = residentMb(program.processId()).second;
    qInfo("resident memory at the most: %.0f MB", peak);
    QVERIFY2(peak > 0 && peak < HUGE_LINK_MB, qPrintable(QStringLiteral("%1 MB at the most").arg(peak)));
  }

  // The disk is full before the start: the link's chart shows, and the window and stderr
  // say that its songs could not be stored.
  void aLinkOpenedOnAFullDiskSaysWhyItWasNotStored() {
    if (geteuid() != 0) QSKIP("needs root to mount a small file system");
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    QVERIFY2(run({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                  QStringLiteral("size=2m"), QStringLiteral("tmpfs"), data}),
             "could not mount a tmpfs");
    const auto unmount = qScopeGuard([&] { run({QStringLiteral("umount"), QStringLiteral("-l"), data}); });
    {
      // A library of one song, then the disk filled to its last byte.
      QVERIFY(QDir().mkpath(data + QStringLiteral("/Pindrake")));
      pindrake::app::library::SqliteLibraryStore store((data + QStringLiteral("/Pindrake/library.db")).toStdString(),
                                                       pindrake::app::library::SqliteLibraryStore::Options());
      store.upsert(pindrake::core::IReal::parse(pindrake::testing::corpusFile("irealbook-volare-single.txt").text))
          .waitForFinished();
    }
    {
      QFile filler(data + QStringLiteral("/filler"));
      QVERIFY(filler.open(QIODevice::WriteOnly));
      const QByteArray block(4096, 'x');
      while (filler.write(block) == block.size() && filler.flush()) {
      }
    }
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QProcess program;
    const QString log = dir.filePath(QStringLiteral("program.log"));
    const auto cleanup = qScopeGuard([&] { endChild(program); });
    const auto showLog = qScopeGuard([&log] { printFile(log); });
    const std::string blues = pindrake::testing::corpusFile("blues-50.txt").text;
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {QString::fromStdString(blues)}, log);
    const Geometry w = x.window();
    QVERIFY2(w.width > 0, qPrintable(x.xState()));
    // SQLite reports a full disk as one or the other, by where the write ran out of room.
    const QRegularExpression said(QStringLiteral(
        "The songs could not be added to the song library: (database or disk is full|disk I/O error)"));
    QVERIFY2(within(30000, [&] { return said.match(fileText(log)).hasMatch(); }), qPrintable(fileText(log)));
    QVERIFY(within(20000, [&] { return messageShown(x.screen().grab(), w); }));
    endChild(program);
    // Read with room again: a reader of the library needs its shared-memory file.
    QVERIFY(QFile::remove(data + QStringLiteral("/filler")));
    SQLite::Database db((data + QStringLiteral("/Pindrake/library.db")).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement count(db, "SELECT count(*) FROM song");
    QVERIFY(count.executeStep());
    QCOMPARE(count.getColumn(0).getInt(), 1);
  }
};

QTEST_GUILESS_MAIN(InputTest)
#include "input_test.moc"
