// Measures the real program opening the "iReal Pro library" dialog over an iReal Pro
// library of 7,319 songs in 40 playlists (made from scratch in the program's home
// folder), in its own X server: how long from the click on "From the iReal Pro
// library…" until the dialog lists songs on the screen, and how long the window's
// event loop once took to answer meanwhile (a frame can be no later), for three
// openings; then that longest answer while the playlist menu opens, while the list is
// scrolled with the mouse wheel and after each key of a search. The screen is saved as
// PNGs: with the dialog open, scrolled and searched.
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

#include "testing/app/ireal_fixture.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/program_screen.h"

namespace {

using pindrake::testing::EventLoopProbe;
using pindrake::testing::Geometry;
using pindrake::testing::ProgramScreen;
using pindrake::testing::steadySeconds;
using pindrake::testing::within;

constexpr int SONGS = 7319;

// Where the dialog's song list lies in the window: below its header, search and count.
QRect listArea(const Geometry& w) { return QRect(w.x + 380, w.y + 175, 520, 510); }

// How many pixels of the list area differ between two looks at the screen.
int changed(const QImage& a, const QImage& b, const Geometry& w) {
  const QRect r = listArea(w);
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  return n;
}

// Opens the dialog through "Add charts"; returns the seconds until it lists songs, or
// a negative number when it does not within a minute.
double openDialog(ProgramScreen& x, const Geometry& w, EventLoopProbe& probe) {
  const int panelLeft = w.x + w.width - 281;
  x.click(panelLeft + 90, w.y + 90);  // "Add charts"
  QThread::msleep(700);
  probe.reset();
  const double clicked = steadySeconds();
  x.click(panelLeft + 120, w.y + 145);  // "From the iReal Pro library…"
  if (!within(60000, [&] { return pindrake::testing::irealSongsListed(x.screen().grab(), w); })) return -1;
  return steadySeconds() - clicked;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString shotPath = app.arguments().value(1, QStringLiteral("ireal-open.png"));
  QTemporaryDir dir;
  if (!pindrake::app::ireal::testing::installLibrary(dir.path().toStdString(), SONGS, 40)) {
    std::printf("the iReal Pro library could not be made\n");
    return 1;
  }
  ProgramScreen x(dir.path());
  QProcess program;
  x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {}, dir.filePath(QStringLiteral("log")));
  const Geometry w = x.window();
  if (w.width == 0 || !within(90000, [&] { return pindrake::testing::chartShown(x.screen().grab(), w); })) {
    std::printf("no window\n");
    return 1;
  }
  x.focus();
  EventLoopProbe probe(x.display(), x.windowId());
  std::printf("iReal Pro library of %d songs\n", SONGS);
  for (int i = 1; i <= 3; ++i) {
    const double took = openDialog(x, w, probe);
    if (took < 0) {
      std::printf("  open %d: no songs listed within a minute\n", i);
      return 1;
    }
    QThread::msleep(300);
    std::printf("  open %d: songs listed after %.3f s, event loop answered within %.3f s\n", i, took,
                probe.longestWait());
    if (i == 1) x.screen().grab().save(shotPath);
    if (i == 3) break;
    x.click(w.x + 400, w.y + w.height - 30);  // beside the dialog: closes it
    QThread::msleep(700);
  }

  // The playlist menu opened, and closed with Escape.
  probe.reset();
  x.click(w.x + 420, w.y + 128);
  QThread::msleep(700);
  std::printf("  playlist menu: opened, event loop answered within %.3f s\n", probe.longestWait());
  x.press(QStringLiteral("Escape"));
  QThread::msleep(500);

  // The mouse wheel over the list, 100 steps down.
  const QImage before = x.screen().grab();
  probe.reset();
  const double started = steadySeconds();
  x.scroll(w.x + 640, w.y + 430, 100);
  const double scrolled = steadySeconds() - started;
  QThread::msleep(300);
  const QImage after = x.screen().grab();
  std::printf("  scroll: 100 wheel steps in %.2f s, %d pixels of the list changed, event loop answered within "
              "%.3f s\n",
              scrolled, changed(before, after, w), probe.longestWait());
  after.save(QFileInfo(shotPath).dir().filePath(QFileInfo(shotPath).completeBaseName() + "-scrolled.png"));

  // A search typed into the field, a key at a time: the longest answer after each key.
  x.click(w.x + 760, w.y + 128);
  QThread::msleep(300);
  const QString typed = QStringLiteral("Song 73");
  std::printf("  search: \"%s\" typed, event loop answered within", qPrintable(typed));
  for (QChar c : typed) {
    probe.reset();
    x.type(QString(c));
    QThread::msleep(300);
    std::printf(" %.3f", probe.longestWait());
  }
  std::printf(" s\n");
  x.screen().grab().save(QFileInfo(shotPath).dir().filePath(QFileInfo(shotPath).completeBaseName() + "-search.png"));

  x.press(QStringLiteral("ctrl+q"));
  program.waitForFinished(60000);
  return 0;
}
