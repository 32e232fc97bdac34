// Measures how fast the real program answers as a person sees it, from outside: the
// program in its own X server (Xvfb, whose screen is read live) over a library of 7,300
// or 20,000 songs, input sent through the X server's XTEST extension, and the time from
// the input to the first changed pixels:
//   start-up   the program started to its first drawn chart (after one warm start)
//   pick       a click on a song in the sidebar's "All Songs" to the chart area
//   keystroke  a key typed into the sidebar's search field to the outline below it
//   playing    the program's CPU while it plays, in % of one core
// Each line gives the median and the slowest, and for picks and keystrokes also when
// the pixels last changed (within a second). The program draws with the scene graph it
// chooses itself: QT_QUICK_BACKEND reaches it only when set for this program. A first
// round over the first library, not reported, runs the same on a cold machine; after
// the prose, one line a figure ("window_7300_pick_median 41.2 ms").
//
//   build/measure/window_timing [--program <path>] [songs...]   (7300 20000 by default)
//   WINDOW_TIMING_STARTS=<n>     timed starts (5)
//   WINDOW_TIMING_OTHER=<path>   a second program started in turn with the first
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/library/library_store.h"
#include "testing/app/corpus_charts.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/measure_report.h"
#include "testing/qt/program_screen.h"
#include "testing/qt/window_places.h"
#include "testing/qt/xtest_input.h"

namespace {

using pindrake::testing::chartShown;
using pindrake::testing::Geometry;
using pindrake::testing::LiveScreen;
using pindrake::testing::MeasureReport;
using pindrake::testing::ProgramScreen;
using pindrake::testing::steadySeconds;
using pindrake::testing::XTestInput;

// Times in ms, told as their median and the slowest.
struct Figures {
  std::vector<double> ms;
  void add(double v) { ms.push_back(v); }
  std::string text() const {
    if (ms.empty()) return "none";
    char out[96];
    std::snprintf(out, sizeof out, "median %6.1f ms, slowest %6.1f ms (%zu)", median(), slowest(), ms.size());
    return out;
  }
  // The figures <name>_median and <name>_slowest; none without times.
  void report(MeasureReport& report, const std::string& name) const {
    if (ms.empty()) return;
    report.figure(name + "_median", median(), "ms");
    report.figure(name + "_slowest", slowest(), "ms");
  }

 private:
  double median() const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
  double slowest() const { return *std::max_element(ms.begin(), ms.end()); }
};

// When `area` of the screen first differs from `before` after `sent`, in ms; none when it
// does not within `timeoutMs`.
std::optional<double> firstChange(LiveScreen& screen, const QRect& area, const QImage& before, double sent,
                                  int timeoutMs = 3000) {
  for (;;) {
    if (screen.grab(area) != before) return (steadySeconds() - sent) * 1000;
    if (steadySeconds() - sent > timeoutMs / 1000.0) return std::nullopt;
    QThread::usleep(200);
  }
}

// When `area` last changed after `sent`, in ms: it is taken as still once unchanged for
// 300 ms, within a second of the input.
double lastChange(LiveScreen& screen, const QRect& area, double sent) {
  QImage seen = screen.grab(area);
  double changed = steadySeconds();
  while (steadySeconds() - changed < 0.3 && steadySeconds() - sent < 1.0) {
    QThread::usleep(1000);
    QImage now = screen.grab(area);
    if (now != seen) {
      seen = std::move(now);
      changed = steadySeconds();
    }
  }
  QThread::msleep(std::max(0, static_cast<int>((changed + 0.3 - steadySeconds()) * 1000)));
  return (changed - sent) * 1000;
}

// A library of `songs` songs under `dataDir` (the program's XDG_DATA_HOME).
void makeLibrary(const QString& dataDir, size_t songs) {
  QDir().mkpath(dataDir + QStringLiteral("/Pindrake"));
  const std::vector<pindrake::core::IRealChart> charts = pindrake::app::library::testing::manyCharts(songs);
  pindrake::app::library::SqliteLibraryStore store(
      (dataDir + QStringLiteral("/Pindrake/library.db")).toStdString(), {});
  for (const auto& chunk : pindrake::app::library::testing::chunksOf(charts)) store.upsert(chunk).waitForFinished();
}

// The program's environment: the X and sound servers' with the scene graph left to the
// program, unless this program was given one.
QProcessEnvironment programEnvironment(const ProgramScreen& x) {
  QProcessEnvironment env = x.environment();
  if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) env.remove(QStringLiteral("QT_QUICK_BACKEND"));
  // The scene graph says which it uses.
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.general=true"));
  return env;
}

void start(QProcess& program, ProgramScreen& x, const QString& path, const QString& log) {
  x.start(program, path, {}, log, programEnvironment(x));
}

// The line of the log that names the scene graph.
QString sceneGraphOf(const QString& log) {
  QFile f(log);
  if (!f.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.contains("Using QRhi with backend") || line.contains("software")) return QString::fromUtf8(line.trimmed());
  }
  return QStringLiteral("(not named)");
}

// Where the sidebar's search field and rows lie, read from the screen.
struct Sidebar {
  int searchX = 0, searchY = 0;  // the search field's centre
  QRect outline;                  // the outline below it
  std::vector<int> rows;          // centres of the text lines in the outline, top down
};

// The sidebar's search field: the run of at least 12 white rows down a column through it.
void findSearchField(const QImage& shot, const Geometry& w, Sidebar& s) {
  const int x = pindrake::testing::sidebarSearchColumn(w);
  int run = 0;
  for (int y = w.y; y < pindrake::testing::sidebarSearchBandBottom(w) && y < shot.height(); ++y) {
    run = (shot.pixel(x, y) & 0xffffff) == 0xffffff ? run + 1 : 0;
    if (run >= 12 && (y + 1 >= shot.height() || (shot.pixel(x, y + 1) & 0xffffff) != 0xffffff)) {
      s.searchX = x;
      s.searchY = y - run / 2;
      s.outline = pindrake::testing::sidebarOutline(w, y);
      return;
    }
  }
}

Sidebar findSidebar(const QImage& shot, const Geometry& w) {
  Sidebar s;
  findSearchField(shot, w, s);
  if (s.outline.isNull()) return s;
  // The rows' text, clear of the outline's left margin.
  const int textLeft = s.outline.left() + 20;
  int top = -1;
  for (int y = s.outline.top(); y <= s.outline.bottom(); ++y) {
    bool ink = false;
    for (int px = textLeft; px < s.outline.right() && !ink; ++px) ink = qGray(shot.pixel(px, y)) < 150;
    if (ink && top < 0) top = y;
    if (!ink && top >= 0) {
      s.rows.push_back((top + y - 1) / 2);
      top = -1;
    }
  }
  return s;
}


// What one round's parts share: the program's X server, its input and what it prints.
struct Round {
  ProgramScreen& x;
  XTestInput& input;
  const QTemporaryDir& dir;
  MeasureReport& report;
  std::string name;  // the figures' prefix: "window_7300"
};

// Start-up: a first start finds the window, then warm starts are timed. With
// WINDOW_TIMING_OTHER naming a second program, the two start in turn, so that both
// meet the machine in the same state. The window's geometry, its width 0 when it did
// not show.
Geometry measureStarts(Round& r, const QString& path) {
  const int starts = qEnvironmentVariableIsSet("WINDOW_TIMING_STARTS") ? qEnvironmentVariableIntValue("WINDOW_TIMING_STARTS") : 5;
  QStringList programs{path};
  if (qEnvironmentVariableIsSet("WINDOW_TIMING_OTHER")) programs << qEnvironmentVariable("WINDOW_TIMING_OTHER");
  Geometry w;
  std::vector<Figures> startUp(static_cast<size_t>(programs.size()));
  for (int run = 0; run <= starts * programs.size(); ++run) {
    const qsizetype which = run == 0 ? 0 : (run - 1) % programs.size();
    QProcess program;
    const QString log = r.dir.filePath(QStringLiteral("start%1.log").arg(run));
    const double started = steadySeconds();
    start(program, r.x, programs[which], log);
    if (run == 0) w = r.x.window();
    if (w.width == 0) {
      r.report.say("  no window\n");
      return w;
    }
    while (!chartShown(r.x.screen().grab(), w) && steadySeconds() - started < 30) QThread::usleep(500);
    if (run > 0) startUp[static_cast<size_t>(which)].add((steadySeconds() - started) * 1000);
    if (run == 0) r.report.say("  scene graph: %s\n", qPrintable(sceneGraphOf(log)));
    QThread::msleep(500);
    pindrake::testing::endChild(program, 5000);
  }
  r.report.say("  start-up   %s\n", startUp[0].text().c_str());
  startUp[0].report(r.report, r.name + "_start_up");
  if (programs.size() > 1) {
    r.report.say("  other      %s (%s)\n", startUp[1].text().c_str(), qPrintable(programs[1]));
    startUp[1].report(r.report, r.name + "_other_start_up");
  }
  return w;
}

// A search opens "All Songs"; emptied, it stays open over every song. The sidebar then,
// its outline empty when the search field was not found.
Sidebar openAllSongs(Round& r, const Geometry& w) {
  QThread::msleep(1500);  // the sidebar's first lists
  Sidebar side = findSidebar(r.x.screen().grab(), w);
  if (side.outline.isNull()) {
    r.report.say("  no search field found\n");
    return side;
  }
  r.input.click(side.searchX, side.searchY);
  QThread::msleep(300);
  r.input.key('a');
  QThread::msleep(1500);
  r.input.key(XTestInput::BACKSPACE);
  QThread::msleep(2500);
  return findSidebar(r.x.screen().grab(), w);
}

// Keystrokes: words typed and taken back, one key at a time.
void measureKeystrokes(Round& r, const Sidebar& side) {
  LiveScreen& screen = r.x.screen();
  Figures keyFirst, keyLast;
  int unchanged = 0;
  for (const char* word : {"blue", "love", "night", "moon", "you", "st"}) {
    std::vector<uint32_t> keys;
    for (const char* c = word; *c; ++c) keys.push_back(static_cast<uint32_t>(*c));
    keys.insert(keys.end(), keys.size(), XTestInput::BACKSPACE);
    for (uint32_t k : keys) {
      const QImage before = screen.grab(side.outline);
      const double sent = r.input.key(k);
      const std::optional<double> first = firstChange(screen, side.outline, before, sent);
      if (first) {
        keyFirst.add(*first);
        keyLast.add(lastChange(screen, side.outline, sent));
      } else {
        ++unchanged;
      }
    }
  }
  r.report.say("  keystroke  %s; last change %s; %d left the outline unchanged\n", keyFirst.text().c_str(),
               keyLast.text().c_str(), unchanged);
  keyFirst.report(r.report, r.name + "_keystroke");
  keyLast.report(r.report, r.name + "_keystroke_last_change");
  r.report.figure(r.name + "_keystroke_unchanged", unchanged, "keys");
}

// Picks: the songs of the first rows of "All Songs" (below "Library" and "All Songs").
void measurePicks(Round& r, const Sidebar& side, const Geometry& w, size_t songs) {
  LiveScreen& screen = r.x.screen();
  const QRect chartArea = pindrake::testing::chartArea(w);
  Figures pickFirst, pickLast;
  for (size_t row = 2; row < std::min<size_t>(side.rows.size(), 22); ++row) {
    const QImage before = screen.grab(chartArea);
    const double sent = r.input.click(side.searchX, side.rows[row]);
    if (const std::optional<double> first = firstChange(screen, chartArea, before, sent)) {
      pickFirst.add(*first);
      pickLast.add(lastChange(screen, chartArea, sent));
    }
  }
  r.report.say("  pick       %s; last change %s\n", pickFirst.text().c_str(), pickLast.text().c_str());
  pickFirst.report(r.report, r.name + "_pick");
  pickLast.report(r.report, r.name + "_pick_last_change");
  screen.grab().save(r.dir.filePath(QStringLiteral("picked.png")));
  if (qEnvironmentVariableIsSet("WINDOW_TIMING_SHOTS")) {
    screen.grab().save(qEnvironmentVariable("WINDOW_TIMING_SHOTS") + QStringLiteral("/picked-%1.png").arg(songs));
  }
}

// Playing: Space on the chart plays it; the CPU over ten seconds of it.
void measurePlaying(Round& r, const QProcess& program, const Geometry& w) {
  const QRect chartArea = pindrake::testing::chartArea(w);
  r.input.click(chartArea.center().x(), chartArea.bottom() - 20);
  QThread::msleep(300);
  r.input.key(' ');
  QThread::msleep(3000);  // past the count-in, the band's sounds loaded
  const double cpu0 = pindrake::testing::cpuSeconds(program.processId()), t0 = steadySeconds();
  QThread::msleep(10000);
  const double cpu = (pindrake::testing::cpuSeconds(program.processId()) - cpu0) / (steadySeconds() - t0) * 100;
  r.input.key(' ');
  r.report.say("  playing    %.1f %% of a core\n", cpu);
  r.report.figure(r.name + "_playing_cpu", cpu, "%");
}

void measure(const QString& path, size_t songs, MeasureReport& report) {
  QTemporaryDir dir;
  makeLibrary(dir.filePath(QStringLiteral("data")), songs);
  ProgramScreen x(dir.path());
  if (!x.xUp()) {
    report.say("Xvfb did not start\n");
    return;
  }
  XTestInput input(x.display());
  Round r{x, input, dir, report, "window_" + std::to_string(songs)};
  report.say("%zu songs\n", songs);
  const Geometry w = measureStarts(r, path);
  if (w.width == 0) return;

  QProcess program;
  start(program, x, path, dir.filePath(QStringLiteral("program.log")));
  while (!chartShown(x.screen().grab(), w)) QThread::msleep(20);
  const Sidebar side = openAllSongs(r, w);
  if (side.outline.isNull()) return;
  if (side.rows.size() < 12) {
    report.say("  the outline shows %zu rows\n", side.rows.size());
    return;
  }
  measureKeystrokes(r, side);
  measurePicks(r, side, w, songs);
  measurePlaying(r, program, w);
  input.key('q', XTestInput::CONTROL);
  if (!program.waitForFinished(10000)) pindrake::testing::endChild(program);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString path = QStringLiteral(PINDRAKE_PROGRAM);
  if (args.size() >= 2 && args[0] == QStringLiteral("--program")) {
    path = args[1];
    args = args.mid(2);
  }
  if (args.isEmpty()) args = {QStringLiteral("7300"), QStringLiteral("20000")};
  std::printf("program: %s\n", qPrintable(path));
  std::fflush(stdout);
  MeasureReport warmUp(false);
  measure(path, args[0].toULong(), warmUp);
  MeasureReport report;
  for (const QString& a : args) measure(path, a.toULong(), report);
  report.printFigures();
  return 0;
}
