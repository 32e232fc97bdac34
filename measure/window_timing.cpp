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
// chooses itself: QT_QUICK_BACKEND reaches it only when set for this program.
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

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/library/library_store.h"
#include "testing/app/corpus_charts.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/program_screen.h"

namespace {

using pindrake::testing::chartShown;
using pindrake::testing::Geometry;
using pindrake::testing::LiveScreen;
using pindrake::testing::ProgramScreen;
using pindrake::testing::steadySeconds;

// Keys and clicks as the X server's own input, through XTEST.
class XInput {
 public:
  explicit XInput(const QString& display) {
    c_ = xcb_connect(display.toUtf8().constData(), nullptr);
    if (xcb_connection_has_error(c_)) return;
    const xcb_setup_t* setup = xcb_get_setup(c_);
    root_ = xcb_setup_roots_iterator(setup).data->root;
    min_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, min_, static_cast<uint8_t>(count)), nullptr);
    if (!map) return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    perCode_ = map->keysyms_per_keycode;
    syms_.assign(syms, syms + count * perCode_);
    std::free(map);
  }
  ~XInput() { xcb_disconnect(c_); }
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // Presses and releases the key of `keysym` (with the key of `modifier` held when not
  // 0); returns the steady-clock second at which the press was sent.
  double key(uint32_t keysym, uint32_t modifier = 0) {
    const uint8_t code = codeOf(keysym), mod = modifier ? codeOf(modifier) : 0;
    if (mod) fake(XCB_KEY_PRESS, mod);
    fake(XCB_KEY_PRESS, code);
    xcb_flush(c_);
    const double sent = steadySeconds();
    fake(XCB_KEY_RELEASE, code);
    if (mod) fake(XCB_KEY_RELEASE, mod);
    xcb_flush(c_);
    return sent;
  }
  // A click of the left button at screen position (x, y); returns when the press was sent.
  double click(int x, int y) {
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    xcb_flush(c_);
    QThread::msleep(30);
    fake(XCB_BUTTON_PRESS, 1);
    xcb_flush(c_);
    const double sent = steadySeconds();
    fake(XCB_BUTTON_RELEASE, 1);
    xcb_flush(c_);
    return sent;
  }

 private:
  uint8_t codeOf(uint32_t keysym) const {
    for (size_t i = 0; i < syms_.size(); ++i) {
      if (syms_[i] == keysym) return static_cast<uint8_t>(min_ + i / perCode_);
    }
    return 0;
  }
  void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0) {
    xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  uint8_t min_ = 0;
  int perCode_ = 1;
  std::vector<xcb_keysym_t> syms_;
};

constexpr uint32_t BACKSPACE = 0xff08, CONTROL = 0xffe3;

struct Figures {
  std::vector<double> ms;
  void add(double v) { ms.push_back(v); }
  std::string text() const {
    if (ms.empty()) return "none";
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    char out[96];
    std::snprintf(out, sizeof out, "median %6.1f ms, slowest %6.1f ms (%zu)", s[s.size() / 2], s.back(), s.size());
    return out;
  }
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

Sidebar findSidebar(const QImage& shot, const Geometry& w) {
  Sidebar s;
  const int x = w.x + 120;
  int run = 0;
  for (int y = w.y; y < w.y + 250 && y < shot.height(); ++y) {
    run = (shot.pixel(x, y) & 0xffffff) == 0xffffff ? run + 1 : 0;
    if (run >= 12 && (y + 1 >= shot.height() || (shot.pixel(x, y + 1) & 0xffffff) != 0xffffff)) {
      s.searchX = x;
      s.searchY = y - run / 2;
      s.outline = QRect(w.x + 4, y + 6, 230, w.y + w.height - y - 16);
      break;
    }
  }
  if (s.outline.isNull()) return s;
  int top = -1;
  for (int y = s.outline.top(); y <= s.outline.bottom(); ++y) {
    bool ink = false;
    for (int px = s.outline.left() + 20; px < s.outline.right() && !ink; ++px) ink = qGray(shot.pixel(px, y)) < 150;
    if (ink && top < 0) top = y;
    if (!ink && top >= 0) {
      s.rows.push_back((top + y - 1) / 2);
      top = -1;
    }
  }
  return s;
}

double cpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  // utime and stime, the 14th and 15th fields of the line.
  return fields.size() > 13 ? (fields[11].toDouble() + fields[12].toDouble()) / sysconf(_SC_CLK_TCK) : 0;
}

void measure(const QString& path, size_t songs) {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("data"));
  makeLibrary(data, songs);
  ProgramScreen x(dir.path());
  if (!x.xUp()) {
    std::printf("Xvfb did not start\n");
    return;
  }
  XInput input(x.display());
  LiveScreen& screen = x.screen();
  std::printf("%zu songs\n", songs);

  // Start-up: a first start finds the window, then warm starts are timed. With
  // WINDOW_TIMING_OTHER naming a second program, the two start in turn, so that both
  // meet the machine in the same state.
  const int starts = qEnvironmentVariableIsSet("WINDOW_TIMING_STARTS") ? qEnvironmentVariableIntValue("WINDOW_TIMING_STARTS") : 5;
  QStringList programs{path};
  if (qEnvironmentVariableIsSet("WINDOW_TIMING_OTHER")) programs << qEnvironmentVariable("WINDOW_TIMING_OTHER");
  Geometry w;
  std::vector<Figures> startUp(static_cast<size_t>(programs.size()));
  for (int run = 0; run <= starts * programs.size(); ++run) {
    const qsizetype which = run == 0 ? 0 : (run - 1) % programs.size();
    QProcess program;
    const QString log = dir.filePath(QStringLiteral("start%1.log").arg(run));
    const double started = steadySeconds();
    start(program, x, programs[which], log);
    if (run == 0) w = x.window();
    if (w.width == 0) {
      std::printf("  no window\n");
      return;
    }
    while (!chartShown(screen.grab(), w) && steadySeconds() - started < 30) QThread::usleep(500);
    if (run > 0) startUp[static_cast<size_t>(which)].add((steadySeconds() - started) * 1000);
    if (run == 0) std::printf("  scene graph: %s\n", qPrintable(sceneGraphOf(log)));
    QThread::msleep(500);
    pindrake::testing::endChild(program, 5000);
  }
  std::printf("  start-up   %s\n", startUp[0].text().c_str());
  if (programs.size() > 1) std::printf("  other      %s (%s)\n", startUp[1].text().c_str(), qPrintable(programs[1]));

  QProcess program;
  start(program, x, path, dir.filePath(QStringLiteral("program.log")));
  while (!chartShown(screen.grab(), w)) QThread::msleep(20);
  QThread::msleep(1500);  // the sidebar's first lists
  Sidebar side = findSidebar(screen.grab(), w);
  if (side.outline.isNull()) {
    std::printf("  no search field found\n");
    return;
  }
  // A search opens "All Songs"; emptied, it stays open over every song.
  input.click(side.searchX, side.searchY);
  QThread::msleep(300);
  input.key('a');
  QThread::msleep(1500);
  input.key(BACKSPACE);
  QThread::msleep(2500);
  side = findSidebar(screen.grab(), w);
  if (side.rows.size() < 12) {
    std::printf("  the outline shows %zu rows\n", side.rows.size());
    return;
  }

  // Keystrokes: words typed and taken back, one key at a time.
  Figures keyFirst, keyLast;
  int unchanged = 0;
  for (const char* word : {"blue", "love", "night", "moon", "you", "st"}) {
    std::vector<uint32_t> keys;
    for (const char* c = word; *c; ++c) keys.push_back(static_cast<uint32_t>(*c));
    keys.insert(keys.end(), keys.size(), BACKSPACE);
    for (uint32_t k : keys) {
      const QImage before = screen.grab(side.outline);
      const double sent = input.key(k);
      const std::optional<double> first = firstChange(screen, side.outline, before, sent);
      if (first) {
        keyFirst.add(*first);
        keyLast.add(lastChange(screen, side.outline, sent));
      } else {
        ++unchanged;
      }
    }
  }
  std::printf("  keystroke  %s; last change %s; %d left the outline unchanged\n", keyFirst.text().c_str(),
              keyLast.text().c_str(), unchanged);

  // Picks: the songs of the first rows of "All Songs" (below "Library" and "All Songs").
  const QRect chartArea(w.x + 260, w.y + 60, w.width - 260 - 290, w.height - 70);
  Figures pickFirst, pickLast;
  for (size_t row = 2; row < std::min<size_t>(side.rows.size(), 22); ++row) {
    const QImage before = screen.grab(chartArea);
    const double sent = input.click(side.searchX, side.rows[row]);
    if (const std::optional<double> first = firstChange(screen, chartArea, before, sent)) {
      pickFirst.add(*first);
      pickLast.add(lastChange(screen, chartArea, sent));
    }
  }
  std::printf("  pick       %s; last change %s\n", pickFirst.text().c_str(), pickLast.text().c_str());
  screen.grab().save(dir.filePath(QStringLiteral("picked.png")));
  if (qEnvironmentVariableIsSet("WINDOW_TIMING_SHOTS")) {
    screen.grab().save(qEnvironmentVariable("WINDOW_TIMING_SHOTS") + QStringLiteral("/picked-%1.png").arg(songs));
  }

  // Playing: Space on the chart plays it; the CPU over ten seconds of it.
  input.click(chartArea.center().x(), chartArea.bottom() - 20);
  QThread::msleep(300);
  input.key(' ');
  QThread::msleep(3000);  // past the count-in, the band's sounds loaded
  const double cpu0 = cpuSeconds(program.processId()), t0 = steadySeconds();
  QThread::msleep(10000);
  const double cpu = (cpuSeconds(program.processId()) - cpu0) / (steadySeconds() - t0) * 100;
  input.key(' ');
  std::printf("  playing    %.1f %% of a core\n", cpu);
  input.key('q', CONTROL);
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
  for (const QString& a : args) measure(path, a.toULong());
  return 0;
}
