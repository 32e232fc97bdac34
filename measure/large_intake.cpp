// Measures the real program with large input, each in its own X server and library:
//   links     a 50 MB file of links (the corpus files, over and over)
//   playlist  one playlist link of 74,441 distinct songs (about 50 MB)
//   library   starts over an empty library and libraries of 20,000 and 100,000 songs
// For each: how long the import runs, how long the window's event loop once took to
// answer meanwhile (a frame can be no later), the program's peak resident memory and
// its exit when quit; then a start over the library it made: time to the first drawn
// chart and resident memory; and a quit in the middle of an import. For a library:
// the time to the first drawn chart and resident memory, and what each song adds.
//
//   unusual   a FIFO nobody writes, /dev/zero, /dev/urandom, a sparse 4 GB file, a 1 GB
//             text and a 120 MB one: when the window shows, and the peak resident memory
//
//   build/measure/large_intake [links|playlist|library|unusual]...
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <SQLiteCpp/SQLiteCpp.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/library/library_store.h"
#include "core/chart/ireal.h"
#include "testing/app/corpus_charts.h"
#include "testing/corpus.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/program_screen.h"

namespace {

using pindrake::testing::EventLoopProbe;
using pindrake::testing::ProgramScreen;
using pindrake::testing::residentMb;
using pindrake::testing::steadySeconds;
using pindrake::testing::within;

constexpr std::size_t TARGET_BYTES = 50u << 20;

struct Input {
  QString path;
  int64_t songs = 0;  // distinct songs it holds
};

// The corpus's link files one after another, until 50 MB.
Input linksFile(const QString& dir) {
  Input in{dir + QStringLiteral("/links.txt")};
  std::ofstream out(in.path.toStdString());
  std::set<std::string> urls;
  std::size_t written = 0;
  for (bool first = true; written < TARGET_BYTES; first = false) {
    for (const auto& f : pindrake::testing::corpusFiles()) {
      if (f.name.size() < 4 || f.name.substr(f.name.size() - 4) != ".txt" || f.text.rfind("irealb", 0) != 0) continue;
      out << f.text << "\n";
      written += f.text.size() + 1;
      // The songs it holds, counted on the first round; the rest repeat them.
      if (first) {
        for (const auto& c : pindrake::core::IReal::parse(f.text)) urls.insert(c.url);
      }
    }
  }
  in.songs = static_cast<int64_t>(urls.size());
  return in;
}

// One playlist link of 74,441 distinct songs.
Input playlistFile(const QString& dir) {
  Input in{dir + QStringLiteral("/playlist.txt")};
  const auto charts = pindrake::app::library::testing::manyCharts(74441);
  std::ofstream out(in.path.toStdString());
  out << "irealb://";
  std::set<std::string> urls;
  for (const auto& c : charts) {
    out << c.url.substr(9) << "===";
    urls.insert(c.url);
  }
  out << "Seventy four thousand";
  in.songs = static_cast<int64_t>(urls.size());
  return in;
}

int64_t songsIn(const QString& dataDir) {
  try {
    SQLite::Database db((dataDir + QStringLiteral("/Pindrake/library.db")).toStdString(), SQLite::OPEN_READONLY);
    db.setBusyTimeout(1000);
    SQLite::Statement q(db, "SELECT count(*) FROM song");
    return q.executeStep() ? q.getColumn(0).getInt64() : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// The CPU seconds the program has used.
double cpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // The fields after the command's closing parenthesis: utime and stime are 12th and 13th.
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (f.size() < 13) return 0;
  return (f[11].toDouble() + f[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double quit(ProgramScreen& x, QProcess& program) {
  x.focus();
  const double asked = x.press(QStringLiteral("ctrl+q"));
  program.waitForFinished(120000);
  return steadySeconds() - asked;
}

void measure(const char* name, Input (*make)(const QString&)) {
  QTemporaryDir dir;
  const Input input = make(dir.path());
  std::printf("%s: %.1f MB, %lld distinct songs\n", name, QFileInfo(input.path).size() / 1048576.0,
              static_cast<long long>(input.songs));
  const QString data = dir.filePath(QStringLiteral("data"));
  {
    ProgramScreen x(dir.path());
    QProcess program;
    const double started = steadySeconds();
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {input.path}, dir.filePath(QStringLiteral("log")));
    if (x.window().width == 0) {
      std::printf("  no window\n");
      return;
    }
    EventLoopProbe probe(x.display(), x.windowId());
    double peak = 0;
    int64_t stored = 0;
    // Done once every song is stored (with the five demo charts) and the program has
    // gone quiet: a text's repeats are read after its last new song.
    double quietSince = -1, lastCpu = cpuSeconds(program.processId()), lastAt = steadySeconds();
    while (steadySeconds() - started < 600) {
      QThread::msleep(100);
      stored = songsIn(data);
      peak = std::max(peak, residentMb(program.processId()).second);
      const double cpu = cpuSeconds(program.processId()), at = steadySeconds();
      const bool quiet = cpu - lastCpu < 0.1 * (at - lastAt);
      lastCpu = cpu;
      lastAt = at;
      if (stored < input.songs + 5 || !quiet) {
        quietSince = -1;
      } else if (quietSince < 0) {
        quietSince = at;
      } else if (at - quietSince >= 1.0) {
        break;
      }
    }
    const double imported = (quietSince > 0 ? quietSince : steadySeconds()) - started;
    QThread::msleep(1000);  // the views take the last batch
    peak = std::max(peak, residentMb(program.processId()).second);
    std::printf("  import: %lld songs in %.1f s, event loop answered within %.3f s (%d pings), peak %.0f MB\n",
                static_cast<long long>(stored), imported, probe.longestWait(), probe.answered(), peak);
    std::printf("  quit: %.2f s\n", quit(x, program));
  }
  {
    ProgramScreen x(dir.path());
    QProcess program;
    const double started = steadySeconds();
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {}, dir.filePath(QStringLiteral("log2")));
    const pindrake::testing::Geometry w = x.window();
    within(60000, [&] { return pindrake::testing::chartShown(x.screen().grab(), w); });
    const double drawn = steadySeconds() - started;
    QThread::msleep(3000);
    const auto [rss, peak] = residentMb(program.processId());
    std::printf("  next start: first chart drawn after %.2f s, %.0f MB resident (peak %.0f MB)\n", drawn, rss, peak);
    quit(x, program);
  }
  {
    QDir(data).removeRecursively();
    ProgramScreen x(dir.path());
    QProcess program;
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {input.path}, dir.filePath(QStringLiteral("log3")));
    x.window();
    QThread::msleep(3000);
    const int64_t before = songsIn(data);
    const double took = quit(x, program);
    std::printf("  quit during the import (%lld songs in): %.2f s, exit code %d\n", static_cast<long long>(before),
                took, program.exitCode());
  }
}

// A start over a library of `songs` songs: the first drawn chart's time and resident MB.
std::pair<double, double> startOver(int64_t songs) {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("data"));
  if (songs > 0) {
    QDir().mkpath(data + QStringLiteral("/Pindrake"));
    pindrake::app::library::SqliteLibraryStore store((data + QStringLiteral("/Pindrake/library.db")).toStdString(),
                                                     pindrake::app::library::SqliteLibraryStore::Options());
    const auto charts = pindrake::app::library::testing::manyCharts(static_cast<size_t>(songs));
    for (const auto& chunk : pindrake::app::library::testing::chunksOf(charts)) store.upsert(chunk).waitForFinished();
  }
  ProgramScreen x(dir.path());
  QProcess program;
  const double started = steadySeconds();
  x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {}, dir.filePath(QStringLiteral("log")));
  const pindrake::testing::Geometry w = x.window();
  within(60000, [&] { return pindrake::testing::chartShown(x.screen().grab(), w); });
  const double drawn = steadySeconds() - started;
  QThread::msleep(3000);  // the views and the sidebar settle
  const double rss = residentMb(program.processId()).first;
  quit(x, program);
  return {drawn, rss};
}

void measureLibraries() {
  const auto [emptyDrawn, emptyRss] = startOver(0);
  std::printf("library: empty: first chart drawn after %.2f s, %.0f MB resident\n", emptyDrawn, emptyRss);
  for (int64_t songs : {20000, 100000}) {
    const auto [drawn, rss] = startOver(songs);
    std::printf("  %lld songs: first chart drawn after %.2f s, %.0f MB resident, %.2f KB a song\n",
                static_cast<long long>(songs), drawn, rss, (rss - emptyRss) * 1024 / static_cast<double>(songs));
  }
}

// Starts the program on `argument` and watches it for `seconds`: when its window shows
// (-1 for never) and its peak resident memory.
std::pair<double, double> startOn(const QString& argument, int seconds) {
  QTemporaryDir dir;
  ProgramScreen x(dir.path());
  QProcess program;
  const double started = steadySeconds();
  x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {argument}, dir.filePath(QStringLiteral("log")));
  double shown = -1, peak = 0;
  while (steadySeconds() - started < seconds && program.state() != QProcess::NotRunning) {
    if (shown < 0 && x.window(0).width > 0) shown = steadySeconds() - started;
    peak = std::max(peak, residentMb(program.processId()).second);
    QThread::msleep(100);
  }
  pindrake::testing::endChild(program);
  return {shown, peak};
}

void measureUnusual() {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  mkfifo(QFile::encodeName(fifo).constData(), 0600);
  const QString sparse = dir.filePath(QStringLiteral("sparse.txt"));
  QFile(sparse).open(QIODevice::WriteOnly);
  QFile(sparse).resize(qint64(4) << 30);
  // Texts of links: the corpus once, then prose, to the size given.
  const auto text = [&](const char* name, qint64 size) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << pindrake::testing::corpusFile("jazz-1460-standards.txt").text << "\n";
    const std::string prose(1 << 20, 'x');
    for (qint64 written = 0; written < size; written += static_cast<qint64>(prose.size())) out << prose;
    return path;
  };
  const QString huge = text("huge.txt", qint64(1) << 30), large = text("large.txt", qint64(120) << 20);
  const struct {
    const char* name;
    QString argument;
  } inputs[] = {{"FIFO", fifo}, {"/dev/zero", QStringLiteral("/dev/zero")},
                {"/dev/urandom", QStringLiteral("/dev/urandom")}, {"sparse 4 GB file", sparse},
                {"1 GB text", huge}, {"120 MB text", large}};
  for (const auto& in : inputs) {
    const auto [shown, peak] = startOn(in.argument, 20);
    std::printf("unusual: %s: window after %.2f s, peak %.0f MB\n", in.name, shown, peak);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
  QStringList which = app.arguments().mid(1);
  if (which.isEmpty()) which = {QStringLiteral("links"), QStringLiteral("playlist"), QStringLiteral("library")};
  for (const QString& w : which) {
    if (w == QStringLiteral("links")) measure("links", &linksFile);
    if (w == QStringLiteral("playlist")) measure("playlist", &playlistFile);
    if (w == QStringLiteral("library")) measureLibraries();
    if (w == QStringLiteral("unusual")) measureUnusual();
  }
  return 0;
}
