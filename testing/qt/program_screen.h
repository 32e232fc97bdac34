// The real program as a person sees and drives it: its own X server (Xvfb) whose screen
// is read live from a file, with a private PulseAudio server for its sound, keys and
// clicks sent with xdotool, and the window found by its title.
//
//   ProgramScreen screen(dir.path());          // Xvfb and PulseAudio under dir
//   QProcess program;
//   screen.start(program, PINDRAKE_PROGRAM, {link}, dir.filePath("program.log"));
//   Geometry w = screen.window();              // once it shows
//   screen.press(QStringLiteral("space"));
//
// Everything it starts ends with it, and with the test process should that die first.
#pragma once

#include <QtCore/QFile>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>
#include <utility>

#include "testing/qt/pulse_server.h"

namespace pindrake::testing {

// The screen as the X server shows it at this moment: Xvfb keeps its frame buffer in a
// file (-fbdir), an XWD image whose pixels follow the header and the colour map.
class LiveScreen {
 public:
  explicit LiveScreen(const QString& file) : file_(file) {}

  // A copy of the whole screen; null until the server has written its file.
  QImage grab();
  // A copy of `area` of the screen (clipped to it); null until the file is written.
  QImage grab(const QRect& area);
  // The bounding box of the pixels within `area` that show the playing bar's highlight
  // (its translucent amber over the chart's white paper); null when none shows.
  QRect highlight(const QRect& area);

 private:
  bool map();

  QFile file_;
  const uchar* pixels_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Copies a file (a program's log) to stderr.
void printFile(const QString& path);
// The text of the file at `path` (a program's log), empty when it cannot be read.
QString fileText(const QString& path);

// Runs a tool to its end with `env` and returns its standard output.
QByteArray runTool(const QString& tool, const QStringList& args, const QProcessEnvironment& env,
                   int timeoutMs = 20000);

// Whether `seen` turns true within `ms`, asked once a look: the live screen can show a
// frame between two states, so a second look may not agree with the first.
template <typename F>
bool within(int ms, F&& seen) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    if (seen()) return true;
    if (timer.elapsed() > ms) return false;
    QTest::qWait(50);
  }
}

// Whether the window `w` shows a chart: a title centred at the top of the chart area and
// the grid's barlines and chords on many rows below it (the native sidebar takes the
// left, the player panel the right 280).
bool chartShown(const QImage& shot, const Geometry& w);

// Whether a message ("Something went wrong") lies over the window `w`'s screen: it dims
// the chart's white paper.
bool messageShown(const QImage& shot, const Geometry& w);

// The resident memory of the process `pid` now and at its peak, in MB.
std::pair<double, double> residentMb(qint64 pid);

// The CPU time the process `pid` has used so far, in user and system mode together, in
// seconds; 0 when it cannot be read (the process has ended).
double cpuSeconds(qint64 pid);

// Whether the window `w` shows the "iReal Pro library" dialog listing songs: the dialog's
// grey where the chart's white paper was, and the dark titles of at least eight rows.
bool irealSongsListed(const QImage& shot, const Geometry& w);

// How long the program's event loop takes to answer, measured the way a window manager
// does: a ping (_NET_WM_PING) is sent to the window every 20 ms, and the program answers
// it from its main thread when it gets to it. The longest wait is how late a frame could
// have been. The probe takes the window manager's place on the root window, so new
// top-level windows (not menus) wait unmapped while it runs: use it without them.
class EventLoopProbe {
 public:
  // Pings the window `window` (an X window id) on `display` (":99").
  EventLoopProbe(const QString& display, unsigned long window);
  ~EventLoopProbe();
  EventLoopProbe(const EventLoopProbe&) = delete;
  EventLoopProbe& operator=(const EventLoopProbe&) = delete;

  bool connected() const { return connected_; }
  // The longest wait for an answer so far (an unanswered ping counts as long as it has
  // waited), in seconds, and the pings answered.
  double longestWait() const;
  int answered() const;
  // Forgets the waits so far.
  void reset();

 private:
  void run();

  struct State;
  std::unique_ptr<State> state_;
  bool connected_ = false;
};

class ProgramScreen {
 public:
  static constexpr int WIDTH = 1400, HEIGHT = 1000;

  // Starts Xvfb on a free display and a PulseAudio server, both under `dir`.
  explicit ProgramScreen(const QString& dir);
  ~ProgramScreen();
  ProgramScreen(const ProgramScreen&) = delete;
  ProgramScreen& operator=(const ProgramScreen&) = delete;

  bool xUp() const { return xUp_; }
  // Whether the X server still runs, the last lines it wrote and the windows it shows,
  // for a report.
  QString xState() const;
  const PulseServer& pulse() const { return pulse_; }
  // The environment a program needs here: the display, the sound server, a library
  // under `dir`/data, Qt's X11 platform with its software scene graph, and leak checks
  // off (at exit the system libraries leave blocks of code no longer mapped).
  const QProcessEnvironment& environment() const { return env_; }
  LiveScreen& screen() { return screen_; }

  // Starts `program` with `args`, its standard error into `log`, in environment() or `env`.
  void start(QProcess& program, const QString& path, const QStringList& args, const QString& log);
  void start(QProcess& program, const QString& path, const QStringList& args, const QString& log,
             const QProcessEnvironment& env);
  // The program's window ("Pindrake") once it is at least 1000 wide, within `ms`; its
  // width is 0 when it did not show.
  Geometry window(int ms = 60000);
  // Gives the window the keyboard focus, as a click on it would.
  void focus();
  // Takes the keyboard focus from every window, as a click on another program would.
  void unfocus();
  // The window's X id, 0 when it does not show.
  unsigned long windowId();
  QString display() const { return env_.value(QStringLiteral("DISPLAY")); }
  // Sends a key (xdotool's names: "space", "ctrl+e"); returns the steady-clock second
  // once it has been sent.
  double press(const QString& key);
  // A click of the left button at screen position (x, y).
  void click(int x, int y);
  void click(const QPoint& at) { click(at.x(), at.y()); }
  // Turns the mouse wheel `notches` down (up when negative) at screen position (x, y).
  void scroll(int x, int y, int notches);
  // Types `text` into the focused field.
  void type(const QString& text);

 private:
  QProcess x_;
  QString xLog_;  // what the X server writes
  int display_ = 0;
  bool xUp_ = false;
  PulseServer pulse_;
  QProcessEnvironment env_;
  LiveScreen screen_;
};

}  // namespace pindrake::testing
