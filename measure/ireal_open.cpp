// Measures the real program opening the "iReal Pro library" dialog over an iReal Pro
// library of 7,319 songs in 40 playlists (made from scratch in the program's home
// folder), in its own X server: how long from the click on "From the iReal Pro
// library…" until the dialog lists songs on the screen, and how long the window's
// event loop once took to answer meanwhile (a frame can be no later), for three
// openings; then that longest answer while the playlist menu opens, while the list is
// scrolled with the mouse wheel and after each key of a search. The screen is saved as
// PNGs: with the dialog open, scrolled and searched. A first round, not reported, runs
// the same on a cold machine; then one line a figure ("ireal_open_1_listed 0.42 s").
//
//   build/measure/ireal_open [screenshot.png]
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <cstdio>
#include <string>

#include "testing/app/ireal_fixture.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/measure_report.h"
#include "testing/qt/program_screen.h"
#include "testing/qt/window_places.h"

namespace {

using pindrake::testing::EventLoopProbe;
using pindrake::testing::Geometry;
using pindrake::testing::MeasureReport;
using pindrake::testing::ProgramScreen;
using pindrake::testing::steadySeconds;
using pindrake::testing::within;

constexpr int SONGS = 7319;

// How many pixels of the dialog's song list differ between two looks at the screen.
int changed(const QImage& a, const QImage& b, const Geometry& w) {
  const QRect r = pindrake::testing::irealSongList(w);
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return n;
}

// `shotPath` with `suffix` added to its name ("ireal-open-scrolled.png").
QString shotBeside(const QString& shotPath, const char* suffix) {
  const QFileInfo shot(shotPath);
  return shot.dir().filePath(shot.completeBaseName() + QString::fromUtf8(suffix) + QStringLiteral(".png"));
}

// Opens the dialog through "Add charts"; returns the seconds until it lists songs, or
// a negative number when it does not within a minute.
double openDialog(ProgramScreen& x, const Geometry& w, EventLoopProbe& probe) {
  x.click(pindrake::testing::addChartsButton(w));
  QThread::msleep(700);
  probe.reset();
  const double clicked = steadySeconds();
  x.click(pindrake::testing::irealLibraryItem(w));
  if (!within(60000, [&] { return pindrake::testing::irealSongsListed(x.screen().grab(), w); })) return -1;
  return steadySeconds() - clicked;
}

// Three openings of the dialog, closed between them and left open after the last;
// false when songs were not listed.
bool measureOpenings(ProgramScreen& x, const Geometry& w, EventLoopProbe& probe, const QString& shotPath,
                     MeasureReport& report) {
  for (int i = 1; i <= 3; ++i) {
    const double took = openDialog(x, w, probe);
    if (took < 0) {
      report.say("  open %d: no songs listed within a minute\n", i);
      return false;
    }
    QThread::msleep(300);
    report.say("  open %d: songs listed after %.3f s, event loop answered within %.3f s\n", i, took,
               probe.longestWait());
    const std::string name = "ireal_open_" + std::to_string(i);
    report.figure(name + "_listed", took, "s");
    report.figure(name + "_event_loop", probe.longestWait(), "s");
    if (i == 1) x.screen().grab().save(shotPath);
    if (i == 3) break;
    x.click(pindrake::testing::besideDialog(w));
    QThread::msleep(700);
  }
  return true;
}

// The playlist menu opened, and closed with Escape.
void measurePlaylistMenu(ProgramScreen& x, const Geometry& w, EventLoopProbe& probe, MeasureReport& report) {
  probe.reset();
  x.click(pindrake::testing::irealPlaylistMenu(w));
  QThread::msleep(700);
  report.say("  playlist menu: opened, event loop answered within %.3f s\n", probe.longestWait());
  report.figure("ireal_playlist_menu_event_loop", probe.longestWait(), "s");
  x.press(QStringLiteral("Escape"));
  QThread::msleep(500);
}

// The mouse wheel over the list, 100 steps down.
void measureScroll(ProgramScreen& x, const Geometry& w, EventLoopProbe& probe, const QString& shotPath,
                   MeasureReport& report) {
  const QImage before = x.screen().grab();
  probe.reset();
  const double started = steadySeconds();
  const QPoint list = pindrake::testing::irealSongList(w).center();
  x.scroll(list.x(), list.y(), 100);
  const double scrolled = steadySeconds() - started;
  QThread::msleep(300);
  const QImage after = x.screen().grab();
  const int pixels = changed(before, after, w);
  report.say("  scroll: 100 wheel steps in %.2f s, %d pixels of the list changed, event loop answered within "
             "%.3f s\n",
             scrolled, pixels, probe.longestWait());
  report.figure("ireal_scroll_time", scrolled, "s");
  report.figure("ireal_scroll_changed", pixels, "px");
  report.figure("ireal_scroll_event_loop", probe.longestWait(), "s");
  after.save(shotBeside(shotPath, "-scrolled"));
}

// A search typed into the field, a key at a time: the longest answer after each key.
void measureSearch(ProgramScreen& x, const Geometry& w, EventLoopProbe& probe, const QString& shotPath,
                   MeasureReport& report) {
  x.click(pindrake::testing::irealSearchField(w));
  QThread::msleep(300);
  const QString typed = QStringLiteral("Song 73");
  report.say("  search: \"%s\" typed, event loop answered within", qPrintable(typed));
  for (qsizetype i = 0; i < typed.size(); ++i) {
    probe.reset();
    x.type(QString(typed[i]));
    QThread::msleep(300);
    report.say(" %.3f", probe.longestWait());
    report.figure("ireal_search_key_" + std::to_string(i + 1) + "_event_loop", probe.longestWait(), "s");
  }
  report.say(" s\n");
  x.screen().grab().save(shotBeside(shotPath, "-search"));
}

// One round in a home folder of its own: the program started over the library and the
// dialog measured; false when something did not show.
bool measureRound(const QString& shotPath, MeasureReport& report) {
  QTemporaryDir dir;
  if (!pindrake::app::ireal::testing::installLibrary(dir.path().toStdString(), SONGS, 40)) {
    report.say("the iReal Pro library could not be made\n");
    return false;
  }
  ProgramScreen x(dir.path());
  QProcess program;
  x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {}, dir.filePath(QStringLiteral("log")));
  const Geometry w = x.window();
  if (w.width == 0 || !within(90000, [&] { return pindrake::testing::chartShown(x.screen().grab(), w); })) {
    report.say("no window\n");
    return false;
  }
  x.focus();
  EventLoopProbe probe(x.display(), x.windowId());
  report.say("iReal Pro library of %d songs\n", SONGS);
  if (!measureOpenings(x, w, probe, shotPath, report)) return false;
  measurePlaylistMenu(x, w, probe, report);
  measureScroll(x, w, probe, shotPath, report);
  measureSearch(x, w, probe, shotPath, report);
  x.press(QStringLiteral("ctrl+q"));
  program.waitForFinished(60000);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString shotPath = app.arguments().value(1, QStringLiteral("ireal-open.png"));
  MeasureReport warmUp(false);
  measureRound(shotPath, warmUp);
  MeasureReport report;
  const bool measured = measureRound(shotPath, report);
  report.printFigures();
  return measured ? 0 : 1;
}
