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
// A first round of the first measurement asked for, not reported, runs the same on a cold
// machine; after the prose, one line a figure ("intake_links_import_time 41.2 s").
//
//   build/measure/large_intake [links|playlist|library|unusual]...   (links playlist library by default)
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
#include "testing/qt/measure_report.h"
#include "testing/qt/program_screen.h"

namespace {

using pindrake::testing::cpuSeconds;
using pindrake::testing::EventLoopProbe;
using pindrake::testing::MeasureReport;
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

double quit(ProgramScreen& x, QProcess& program) {
  x.focus();
  const double asked = x.press(QStringLiteral("ctrl+q"));
  program.waitForFinished(120000);
  return steadySeconds() - asked;
}

// Starts the program over the library it finds, its log into `log`, and waits up to a
// minute for its first drawn chart; the seconds until then.
double startToChart(ProgramScreen& x, QProcess& program, const QString& log) {
  const double started = steadySeconds();
  x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {}, log);
  const pindrake::testing::Geometry w = x.window();
  within(60000, [&] { return pindrake::testing::chartShown(x.screen().grab(), w); });
  return steadySeconds() - started;
}

// The program started on the input over an empty library: the import until every song
// is stored and the program has gone quiet, the event loop's longest answer meanwhile,
// the peak resident memory, and the quit after it; false when no window showed.
bool measureImport(const QTemporaryDir& dir, const Input& input, const std::string& name, MeasureReport& report) {
  const QString data = dir.filePath(QStringLiteral("data"));
  ProgramScreen x(dir.path());
  QProcess program;
  const double started = steadySeconds();
  x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {input.path}, dir.filePath(QStringLiteral("log")));
  if (x.window().width == 0) {
    report.say("  no window\n");
    return false;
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
  report.say("  import: %lld songs in %.1f s, event loop answered within %.3f s (%d pings), peak %.0f MB\n",
             static_cast<long long>(stored), imported, probe.longestWait(), probe.answered(), peak);
  report.figure(name + "_import_songs", static_cast<double>(stored), "songs");
  report.figure(name + "_import_time", imported, "s");
  report.figure(name + "_import_event_loop", probe.longestWait(), "s");
  report.figure(name + "_import_pings", probe.answered(), "pings");
  report.figure(name + "_import_peak", peak, "MB");
  const double quitTook = quit(x, program);
  report.say("  quit: %.2f s\n", quitTook);
  report.figure(name + "_quit", quitTook, "s");
  return true;
}

// A start over the library the import made: the first drawn chart and resident memory.
void measureNextStart(const QTemporaryDir& dir, const std::string& name, MeasureReport& report) {
  ProgramScreen x(dir.path());
  QProcess program;
  const double drawn = startToChart(x, program, dir.filePath(QStringLiteral("log2")));
  QThread::msleep(3000);
  const auto [rss, peak] = residentMb(program.processId());
  report.say("  next start: first chart drawn after %.2f s, %.0f MB resident (peak %.0f MB)\n", drawn, rss, peak);
  report.figure(name + "_next_start_chart", drawn, "s");
  report.figure(name + "_next_start_resident", rss, "MB");
  report.figure(name + "_next_start_peak", peak, "MB");
  quit(x, program);
}

// A quit 3 s into an import over an empty library.
void measureQuitDuringImport(const QTemporaryDir& dir, const Input& input, const std::string& name,
                             MeasureReport& report) {
  const QString data = dir.filePath(QStringLiteral("data"));
  QDir(data).removeRecursively();
  ProgramScreen x(dir.path());
  QProcess program;
  x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {input.path}, dir.filePath(QStringLiteral("log3")));
  x.window();
  QThread::msleep(3000);
  const int64_t before = songsIn(data);
  const double took = quit(x, program);
  report.say("  quit during the import (%lld songs in): %.2f s, exit code %d\n", static_cast<long long>(before), took,
             program.exitCode());
  report.figure(name + "_quit_in_import_songs", static_cast<double>(before), "songs");
  report.figure(name + "_quit_in_import", took, "s");
  report.figure(name + "_quit_in_import_exit", program.exitCode(), "code");
}

void measure(const char* name, Input (*make)(const QString&), MeasureReport& report) {
  QTemporaryDir dir;
  const Input input = make(dir.path());
  report.say("%s: %.1f MB, %lld distinct songs\n", name, QFileInfo(input.path).size() / 1048576.0,
             static_cast<long long>(input.songs));
  const std::string figures = std::string("intake_") + name;
  if (!measureImport(dir, input, figures, report)) return;
  measureNextStart(dir, figures, report);
  measureQuitDuringImport(dir, input, figures, report);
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
  const double drawn = startToChart(x, program, dir.filePath(QStringLiteral("log")));
  QThread::msleep(3000);  // the views and the sidebar settle
  const double rss = residentMb(program.processId()).first;
  quit(x, program);
  return {drawn, rss};
}

void measureLibraries(MeasureReport& report) {
  const auto [emptyDrawn, emptyRss] = startOver(0);
  report.say("library: empty: first chart drawn after %.2f s, %.0f MB resident\n", emptyDrawn, emptyRss);
  report.figure("intake_library_empty_chart", emptyDrawn, "s");
  report.figure("intake_library_empty_resident", emptyRss, "MB");
  for (int64_t songs : {20000, 100000}) {
    const auto [drawn, rss] = startOver(songs);
    const double perSong = (rss - emptyRss) * 1024 / static_cast<double>(songs);
    report.say("  %lld songs: first chart drawn after %.2f s, %.0f MB resident, %.2f KB a song\n",
               static_cast<long long>(songs), drawn, rss, perSong);
    const std::string name = "intake_library_" + std::to_string(songs);
    report.figure(name + "_chart", drawn, "s");
    report.figure(name + "_resident", rss, "MB");
    report.figure(name + "_per_song", perSong, "KB");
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

// A text of links of about `size` bytes at `path`: the corpus once, then prose.
QString linksText(const QString& path, qint64 size) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << pindrake::testing::corpusFile("jazz-1460-standards.txt").text << "\n";
  const std::string prose(1 << 20, 'x');
  for (qint64 written = 0; written < size; written += static_cast<qint64>(prose.size())) out << prose;
  return path;
}

void measureUnusual(MeasureReport& report) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  mkfifo(QFile::encodeName(fifo).constData(), 0600);
  const QString sparse = dir.filePath(QStringLiteral("sparse.txt"));
  QFile(sparse).open(QIODevice::WriteOnly);
  QFile(sparse).resize(qint64(4) << 30);
  const QString huge = linksText(dir.filePath(QStringLiteral("huge.txt")), qint64(1) << 30);
  const QString large = linksText(dir.filePath(QStringLiteral("large.txt")), qint64(120) << 20);
  const struct {
    const char* name;
    const char* figure;
    QString argument;
  } inputs[] = {{"FIFO", "fifo", fifo},
                {"/dev/zero", "dev_zero", QStringLiteral("/dev/zero")},
                {"/dev/urandom", "dev_urandom", QStringLiteral("/dev/urandom")},
                {"sparse 4 GB file", "sparse_4gb", sparse},
                {"1 GB text", "text_1gb", huge},
                {"120 MB text", "text_120mb", large}};
  for (const auto& in : inputs) {
    const auto [shown, peak] = startOn(in.argument, 20);
    const std::string name = std::string("intake_unusual_") + in.figure;
    // A window that never showed has no time to report.
    if (shown < 0) {
      report.say("unusual: %s: no window, peak %.0f MB\n", in.name, peak);
    } else {
      report.say("unusual: %s: window after %.2f s, peak %.0f MB\n", in.name, shown, peak);
      report.figure(name + "_window", shown, "s");
    }
    report.figure(name + "_peak", peak, "MB");
  }
}

// The measurement `which` names ("links", "playlist", "library", "unusual").
void measureOne(const QString& which, MeasureReport& report) {
  if (which == QStringLiteral("links")) measure("links", &linksFile, report);
  if (which == QStringLiteral("playlist")) measure("playlist", &playlistFile, report);
  if (which == QStringLiteral("library")) measureLibraries(report);
  if (which == QStringLiteral("unusual")) measureUnusual(report);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line of prose as soon as it is known
  QStringList which = app.arguments().mid(1);
  if (which.isEmpty()) which = {QStringLiteral("links"), QStringLiteral("playlist"), QStringLiteral("library")};
  MeasureReport warmUp(false);
  measureOne(which[0], warmUp);
  MeasureReport report;
  for (const QString& w : which) measureOne(w, report);
  report.printFigures();
  return 0;
}
