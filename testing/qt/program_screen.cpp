/*
 * Runs a program on a virtual X server with a sound server's environment, works it as a person
 * would and observes what it does. ProgramScreen starts Xvfb and builds the environment that both
 * the program and the xdotool calls get, so they meet on the same display. LiveScreen reads the
 * server's framebuffer file directly, and the image checks judge from such pictures whether a
 * chart, a song list or a message is up. EventLoopProbe measures from a thread of its own how long
 * the program takes to answer pings. Most waits here are polls with a time limit.
 */
#include "testing/qt/program_screen.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "testing/qt/heard_recording.h"
#include "testing/qt/window_places.h"

namespace pindrake::testing {

// Maps the framebuffer file and takes size, stride and pixel start from its XWD header. It fails
// while the file is absent or incomplete; pixels_ then stays null, so the next grab tries again.
bool LiveScreen::map() {
  if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly)) return false;
  // An XWD header has 25 words of 4 bytes, and fields up to 19 are read below.
  if (file_.size() < 100) return false;
  uchar* base = file_.map(0, file_.size());
  if (!base) return false;
  const auto field = [base](int i) {  // the header's 32-bit words are big-endian
    const uchar* p = base + 4 * i;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  };
  if (field(1) != 7 || field(11) != 32) return false;  // XWD version 7, 32 bits a pixel
  width_ = static_cast<int>(field(4));
  height_ = static_cast<int>(field(5));
  stride_ = static_cast<int>(field(12));
  // The pixels follow the header (word 0 is its size) and a colour table with 12 bytes an entry: a
  // header of 160 bytes and 256 colours put them at 160 + 3072 = 3232.
  const qsizetype offset = field(0) + 12 * static_cast<qsizetype>(field(19));
  if (offset + static_cast<qsizetype>(stride_) * height_ > file_.size()) return false;
  pixels_ = base + offset;
  return true;
}

QImage LiveScreen::grab() {
  if (!pixels_ && !map()) return {};
  // The QImage only wraps the mapped memory, which the server goes on drawing into; copy() makes
  // the picture stand still.
  return QImage(pixels_, width_, height_, stride_, QImage::Format_RGB32).copy();
}

QImage LiveScreen::grab(const QRect& area) {
  if (!pixels_ && !map()) return {};
  const QRect r = area.intersected(QRect(0, 0, width_, height_));
  if (r.isEmpty()) return {};
  // Starts at the area's first pixel but keeps the stride of the full screen: with a stride of
  // 5120, left 10 and top 2 give byte 2 * 5120 + 40 = 10280. The area was clipped first, so no row
  // runs past the mapping.
  return QImage(pixels_ + static_cast<qsizetype>(r.top()) * stride_ + 4 * r.left(), r.width(), r.height(), stride_,
                QImage::Format_RGB32)
      .copy();
}

// Searches the live pixels without a copy and returns the box around those in the highlight's
// colour, or a null rectangle when there are none. Because of the coarse sampling, the right edge
// can fall up to 3 pixels short and the bottom edge 1 row.
QRect LiveScreen::highlight(const QRect& area) {
  if (!pixels_ && !map()) return {};
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  const QRect r = area.intersected(QRect(0, 0, width_, height_));
  // Every fourth pixel of every second row: the highlight spans a whole bar.
  for (int y = r.top(); y <= r.bottom(); y += 2) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels_ + static_cast<qsizetype>(y) * stride_);
    for (int x = r.left(); x <= r.right(); x += 4) {
      const QRgb c = row[x];
      // A small tolerance for each channel: red from 250, green 235 to 243, blue 211 to 221.
      if (std::abs(qRed(c) - 253) <= 3 && std::abs(qGreen(c) - 239) <= 4 &&
          std::abs(qBlue(c) - 216) <= 5) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void printFile(const QString& path) {
  QFile log(path);
  if (log.open(QIODevice::ReadOnly)) std::fputs(log.readAll().constData(), stderr);
}

// A file that cannot be opened gives the same empty text as an empty one.
QString fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Blocks until the tool ends or the time is up, and returns what it wrote to stdout. The exit code
// is not passed on, so callers must judge by the output, which is empty when the tool could not
// start.
QByteArray runTool(const QString& tool, const QStringList& args, const QProcessEnvironment& env,
                   int timeoutMs) {
  QProcess p;
  p.setProcessEnvironment(env);
  endWithThisProcess(p);
  p.start(QStandardPaths::findExecutable(tool), args);
  if (!p.waitForFinished(timeoutMs)) endChild(p, 1000);
  return p.readAllStandardOutput();
}

namespace {

// Ink is judged by brightness from 0 to 255, so dark colours count as well as black.
bool dark(QRgb c) { return qGray(c) < 90; }

// The rows, within a band of the window, that hold ink.
int inkRows(const QImage& shot, const QRect& band) {
  int rows = 0;
  const QRect r = band.intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    int ink = 0;
    for (int x = r.left(); x <= r.right(); ++x) ink += dark(shot.pixel(x, y)) ? 1 : 0;
    // Three dark pixels are asked for, so a vertical line one or two pixels wide does not by
    // itself make every row count.
    if (ink >= 3) ++rows;
  }
  return rows;
}

int inkPixels(const QImage& shot, const QRect& band) {
  int n = 0;
  const QRect r = band.intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += dark(shot.pixel(x, y)) ? 1 : 0;
  return n;
}

// A display number, from `from` on, that no X server uses.
int freeDisplay(int from) {
  // Starting at 70 plus the last two digits of the process id keeps tests that run side by side
  // apart: process 1234 starts at 104. A higher `from` wins, which lets a retry move on. 0 means
  // that nothing below 400 was free.
  for (int n = std::max(from, 70 + static_cast<int>(QCoreApplication::applicationPid() % 100)); n < 400; ++n) {
    if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
        !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
      return n;
    }
  }
  return 0;
}

// Whether an X server answers a client on `display`.
bool answers(int display) {
  if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))) return false;
  xcb_connection_t* c = xcb_connect(QStringLiteral(":%1").arg(display).toUtf8().constData(), nullptr);
  const bool up = xcb_connection_has_error(c) == 0;
  // xcb_connect gives back a connection object even when it fails, and that one has to be released
  // too.
  xcb_disconnect(c);
  return up;
}

}  // namespace

// Looks for a title in the middle third of the chart area and for a grid below it. In a window
// 1281 wide, areaW is 1000: the title band starts at 333 and is 333 wide, the grid band starts at
// 300 and is 684 wide. The title needs more than 40 dark pixels, the grid more than 60 inked rows
// of its 300.
bool chartShown(const QImage& shot, const Geometry& w) {
  if (shot.isNull()) return false;
  // The bands leave out the native sidebar at the left (at most 300 wide), whose rows
  // and the empty screen's text would read as a grid.
  const int areaW = w.width - 281;
  const QRect titleBand(w.x + areaW / 3, w.y + 30, areaW / 3, 60);
  const QRect gridBand(w.x + 300, w.y + 100, areaW - 316, 300);
  // A window mapped but not yet drawn is black: a chart is ink on mostly white paper.
  const QRect grid = gridBand.intersected(shot.rect());
  const bool paper = inkPixels(shot, gridBand) < grid.width() * grid.height() / 4;
  return paper && inkPixels(shot, titleBand) > 40 && inkRows(shot, gridBand) > 60;
}

// Takes the list as filled when less than a twentieth of it is pure white and at least 8 lines of
// text are found.
bool irealSongsListed(const QImage& shot, const Geometry& w) {
  const QRect list = irealSongList(w).intersected(shot.rect());
  if (list.isEmpty()) return false;
  int white = 0, titles = 0;
  bool inTitle = false;
  for (int y = list.top(); y <= list.bottom(); ++y) {
    int ink = 0;
    for (int x = list.left(); x <= list.right(); ++x) {
      const QRgb c = shot.pixel(x, y);
      white += c == qRgb(255, 255, 255) ? 1 : 0;
      ink += dark(c) ? 1 : 0;
    }
    // A title is counted at its first inked row and ends at the first row with fewer than 3 dark
    // pixels: ink in rows 10 to 18 and 24 to 32 makes two.
    if (ink >= 3 && !inTitle) ++titles;
    inTitle = ink >= 3;
  }
  return white < list.width() * list.height() / 20 && titles >= 8;
}

bool messageShown(const QImage& shot, const Geometry& w) {
  // Right of the sidebar, left of the player panel.
  const QRect chart = QRect(w.x + 260, w.y + 70, w.width - 550, w.height - 80).intersected(shot.rect());
  int white = 0, all = 0;
  for (int y = chart.top(); y <= chart.bottom(); y += 3) {
    for (int x = chart.left(); x <= chart.right(); x += 3, ++all) white += shot.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
  }
  // A chart's white paper would far exceed one sample in a hundred. A window of 1280 by 800 that
  // lies wholly on the screen gives 244 * 240 = 58560 samples, so fewer than 585 may be white. An
  // area off the screen gives none and counts as no message.
  return all > 0 && white < all / 100;
}

// Returns the present and the highest resident memory. The kernel states both in kB, so 204800
// becomes 200. A process that is gone gives zeros.
std::pair<double, double> residentMb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  double now = 0, peak = 0;
  if (!status.open(QIODevice::ReadOnly)) return {0, 0};
  for (const QByteArray& line : status.readAll().split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 2) continue;
    if (parts[0] == "VmRSS:") now = parts[1].toDouble() / 1024;
    if (parts[0] == "VmHWM:") peak = parts[1].toDouble() / 1024;
  }
  return {now, peak};
}

double cpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // The line's fields counted from 1: pid, the command in parentheses (which may hold
  // spaces), state, ..., utime 14th and stime 15th, in clock ticks. Counted from 0 after
  // the command's last ')', state is field 0, so utime is field 11 and stime field 12.
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (f.size() < 13) return 0;
  // With 100 ticks a second, 250 user and 50 system ticks make 3 seconds.
  return (f[11].toDouble() + f[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

ProgramScreen::ProgramScreen(const QString& dir)
    : pulse_(dir), screen_(QDir(dir).filePath(QStringLiteral("Xvfb_screen0"))) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  // A display found free can be taken by another test's server before this one binds
  // it, and a socket can be there before its server answers: the server is up once a
  // client has connected to it, else the next free display is tried. Without -noreset
  // the server starts afresh each time its last client leaves (the look that found it
  // up, each xdotool call while the program starts), and drops a client that connects
  // meanwhile: the program then stopped at once, unable to connect.
  for (int attempt = 0; attempt < 3 && !xUp_ && !xvfb.isEmpty(); ++attempt) {
    // display_ holds the number tried last, so each further attempt looks above it.
    const int display = freeDisplay(display_ + 1);
    if (display <= 0) break;
    display_ = display;
    endWithThisProcess(x_);
    // Into a file: a pipe nobody reads while the test waits could fill and stop the server.
    xLog_ = QDir(dir).filePath(QStringLiteral("Xvfb-%1.log").arg(display));
    x_.setProcessChannelMode(QProcess::MergedChannels);
    x_.setStandardOutputFile(xLog_);
    x_.start(xvfb, {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(WIDTH).arg(HEIGHT), QStringLiteral("-fbdir"), dir,
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (x_.waitForStarted(5000)) {
      // The wait also ends when the server has exited, for instance because the display was taken,
      // so that the next attempt need not wait out the 20 seconds.
      within(20000, [&] {
        xUp_ = x_.state() == QProcess::Running && answers(display);
        return xUp_ || x_.state() != QProcess::Running;
      });
    }
    // x_ serves every attempt, and a QProcess can be started again only once its last process has
    // ended.
    if (!xUp_) endChild(x_);
  }
  // Built on the sound server's environment, so the program plays where the test listens. The data
  // directory lies under `dir`, away from the user's own, and the software backend lets Qt Quick
  // draw without a GPU.
  env_ = pulse_.environment();
  env_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display_));
  env_.insert(QStringLiteral("XDG_DATA_HOME"), QDir(dir).filePath(QStringLiteral("data")));
  env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env_.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  // Under the sanitizers the program is checked for memory errors, not for leaks: at
  // exit the system libraries it loads (D-Bus, the ALSA plugins PortAudio unloads)
  // leave blocks from code no longer mapped, which no suppression can name. The
  // program's own parts are leak-checked by their test programs.
  const QString asan = env_.value(QStringLiteral("ASAN_OPTIONS"));
  // Options are separated by colons and a later one overrides an earlier, so this one is put last:
  // verbosity=1 becomes verbosity=1:detect_leaks=0.
  env_.insert(QStringLiteral("ASAN_OPTIONS"),
              (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
}

ProgramScreen::~ProgramScreen() { endChild(x_); }

// Gathers for a failure message whether the server runs, the last 8 lines of its log, whether a
// client can connect and which windows are shown. The last two are asked only of a running server;
// the window search can take up to 5 seconds.
QString ProgramScreen::xState() const {
  QString said = x_.state() == QProcess::Running
                     ? QStringLiteral("the X server runs")
                     : QStringLiteral("the X server has ended (exit %1)").arg(x_.exitCode());
  QFile log(xLog_);
  if (log.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    said += QStringLiteral("; it wrote:\n") + QString::fromUtf8(lines.mid(std::max<qsizetype>(0, lines.size() - 8)).join('\n'));
  }
  if (x_.state() == QProcess::Running) {
    said += answers(display_) ? QStringLiteral("\na client connects to it now")
                              : QStringLiteral("\nno client connects to it now");
    // The pattern "." matches any name that is not empty, and %@ makes xdotool name every window
    // found, not just the first.
    const QByteArray shown = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("."),
                                      QStringLiteral("getwindowname"), QStringLiteral("%@")},
                                     env_, 5000)
                                 .trimmed();
    said += QStringLiteral("\nwindows shown: ") +
            (shown.isEmpty() ? QStringLiteral("none") : QString::fromUtf8(shown).replace(QLatin1Char('\n'), QStringLiteral(", ")));
  }
  return said;
}

void ProgramScreen::start(QProcess& program, const QString& path, const QStringList& args,
                          const QString& log) {
  start(program, path, args, log, env_);
}

void ProgramScreen::start(QProcess& program, const QString& path, const QStringList& args, const QString& log,
                          const QProcessEnvironment& env) {
  program.setProcessEnvironment(env);
  endWithThisProcess(program);
  // The program's stdout goes on to the test's own, while its stderr is kept in `log`. The call
  // does not wait for the program to come up; window() does.
  program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  program.setStandardErrorFile(log);
  program.start(path, args);
}

// Asks xdotool again and again until a visible window named Pindrake is at least 1000 wide. A
// narrower one is not accepted: when the time is up, the result is an empty Geometry.
Geometry ProgramScreen::window(int ms) {
  Geometry g;
  within(ms, [&] {
    // Cleared for each try, so that values from an earlier answer do not mix with this one.
    g = {};
    const QByteArray out = runTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral("^Pindrake$"),
                                    QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")},
                                   env_, 5000);
    // The --shell form gives one NAME=value pair a line, such as WIDTH=1280; lines without exactly
    // one '=' are passed over.
    for (const QByteArray& line : out.split('\n')) {
      const QList<QByteArray> kv = line.split('=');
      if (kv.size() != 2) continue;
      const int v = kv[1].toInt();
      if (kv[0] == "X") g.x = v;
      if (kv[0] == "Y") g.y = v;
      if (kv[0] == "WIDTH") g.width = v;
      if (kv[0] == "HEIGHT") g.height = v;
    }
    return g.width >= 1000;
  });
  if (g.width < 1000) g = {};
  return g;
}

unsigned long ProgramScreen::windowId() {
  const QString wid = QString::fromUtf8(runTool(QStringLiteral("xdotool"),
                                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("^Pindrake$")},
                                                env_)
                                            .trimmed())
                          .split(QLatin1Char('\n'))
                          .value(0);
  // The first window found, or 0 when the output holds no number; EventLoopProbe does not start
  // its thread for window 0.
  return wid.toULong();
}

void ProgramScreen::focus() {
  runTool(QStringLiteral("xdotool"),
          {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(windowId())}, env_);
}

void ProgramScreen::unfocus() {
  xcb_connection_t* c = xcb_connect(display().toUtf8().constData(), nullptr);
  if (!xcb_connection_has_error(c)) {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // once the server has done it
  }
  xcb_disconnect(c);
}

// What the probe's thread and its callers share. The constructor fills in the connection, window
// and atoms before the thread starts, and they stay unchanged while it runs, so only the measured
// values need the mutex.
struct EventLoopProbe::State {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_window_t root = 0;
  xcb_atom_t protocols = 0, ping = 0;
  std::thread thread;
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  double longest = 0;      // guarded by mutex
  double sentAt = 0;       // guarded by mutex: the unanswered ping's moment, 0 for none
  int answered = 0;        // guarded by mutex
};

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : 0;
  std::free(r);
  return a;
}

}  // namespace

EventLoopProbe::EventLoopProbe(const QString& display, unsigned long window) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.connection = xcb_connect(display.toUtf8().constData(), nullptr);
  if (!s.connection || xcb_connection_has_error(s.connection)) return;
  s.window = static_cast<xcb_window_t>(window);
  s.root = xcb_setup_roots_iterator(xcb_get_setup(s.connection)).data->root;
  s.protocols = atom(s.connection, "WM_PROTOCOLS");
  s.ping = atom(s.connection, "_NET_WM_PING");
  // The program answers on the root window, to the one who redirects its children.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  // X lets only one client at a time select substructure redirection on a window, so this needs a
  // screen without a window manager.
  xcb_change_window_attributes(s.connection, s.root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(s.connection);
  connected_ = s.window != 0 && s.protocols != 0 && s.ping != 0;
  // Started last, when everything run() reads is in place.
  if (connected_) s.thread = std::thread([this] { run(); });
}

EventLoopProbe::~EventLoopProbe() {
  // The thread uses the connection, so it is stopped and joined before the connection is closed.
  state_->stop = true;
  if (state_->thread.joinable()) state_->thread.join();
  if (state_->connection) xcb_disconnect(state_->connection);
}

// Keeps at most one ping under way and sends them at least 20 ms apart. A ping sent at 10.000 and
// answered at 10.150 makes the longest wait at least 0.15 s, and the next goes out in the
// following round, since 10.020 has passed.
void EventLoopProbe::run() {
  State& s = *state_;
  uint32_t sequence = 0;
  double nextPing = 0;
  while (!s.stop) {
    const double now = steadySeconds();
    {
      std::lock_guard guard(s.mutex);
      if (s.sentAt == 0 && now >= nextPing) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = s.window;
        e.type = s.protocols;
        e.data.data32[0] = s.ping;
        // The answer returns the message's data, so a running number in this place shows which
        // ping it belongs to.
        e.data.data32[1] = ++sequence;
        e.data.data32[2] = s.window;
        // With an empty event mask the server delivers the message to the client that created the
        // window.
        xcb_send_event(s.connection, 0, s.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(s.connection);
        s.sentAt = now;
        nextPing = now + 0.02;
      } else if (s.sentAt != 0) {
        // Counted while the answer is still out, so a program that hangs at this moment shows in
        // longestWait() too.
        s.longest = std::max(s.longest, now - s.sentAt);
      }
    }
    while (xcb_generic_event_t* ev = xcb_poll_for_event(s.connection)) {
      // The top bit marks events sent by another client, as the answer is, and has to be masked
      // off before the type is compared.
      if ((ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(ev);
        if (m->type == s.protocols && m->data.data32[0] == s.ping && m->data.data32[1] == sequence) {
          std::lock_guard guard(s.mutex);
          s.longest = std::max(s.longest, steadySeconds() - s.sentAt);
          s.sentAt = 0;
          ++s.answered;
        }
      }
      std::free(ev);
    }
    if (xcb_connection_has_error(s.connection)) return;
    // The pause sets the resolution: an answer can be noticed about 1 ms after it came.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

double EventLoopProbe::longestWait() const {
  std::lock_guard guard(state_->mutex);
  return state_->longest;
}

int EventLoopProbe::answered() const {
  std::lock_guard guard(state_->mutex);
  return state_->answered;
}

// Clears only the longest wait. A ping under way keeps its sending time: sent at 5.0, with a reset
// at 5.3 and the answer at 5.4, it still counts 0.4 s. The number answered runs on.
void EventLoopProbe::reset() {
  std::lock_guard guard(state_->mutex);
  state_->longest = 0;
}

double ProgramScreen::press(const QString& key) {
  runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), key},
          env_);
  // Taken once xdotool has ended, so the tool's start-up time does not count into a latency
  // measured from here.
  return steadySeconds();
}

// The position is in screen pixels, so a place within the window needs the window's own x and y
// added.
void ProgramScreen::click(int x, int y) {
  runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                                      QStringLiteral("click"), QStringLiteral("1")},
          env_);
}

// X reports the wheel as buttons, 4 for up and 5 for down: -3 notches press button 4 three times,
// 20 ms apart.
void ProgramScreen::scroll(int x, int y, int notches) {
  runTool(QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
           QStringLiteral("--repeat"), QString::number(std::abs(notches)), QStringLiteral("--delay"),
           QStringLiteral("20"), notches < 0 ? QStringLiteral("4") : QStringLiteral("5")},
          env_);
}

void ProgramScreen::type(const QString& text) {
  runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"), text},
          env_);
}

}  // namespace pindrake::testing
