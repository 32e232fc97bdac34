// The main screen keeps its keys in the real window: after the toolbar's style menu,
// after a chart opened through "Open irealb:// link…", and after the library and iReal
// Pro dialogs, Space plays and stops, and Ctrl+E opens and closes the editor; a whole
// file of links pasted into the open-link field as it opens is stored song by song. A
// song picked in the sidebar plays with Space there; the editor's Ctrl+S works after a
// message, which Escape closes. The library
// dialog lists its playlists and selects, renames and deletes them; music symbols on the
// editor's keys are drawn at the size of the letters beside them. Without a GPU the
// program draws with Qt Quick's software scene graph unless told otherwise. The program
// runs in its own X server with a PulseAudio null sink; what Space does is heard in the
// recording, what the screen shows is read from its pixels.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "testing/app/ireal_fixture.h"
#include "testing/corpus.h"
#include "testing/qt/heard_recording.h"
#include "testing/qt/program_screen.h"

using pindrake::testing::chartShown;
using pindrake::testing::endChild;
using pindrake::testing::Geometry;
using pindrake::testing::HeardRecording;
using pindrake::testing::irealSongsListed;
using pindrake::testing::messageShown;
using pindrake::testing::printFile;
using pindrake::testing::ProgramScreen;
using pindrake::testing::runTool;
using pindrake::testing::steadySeconds;
using pindrake::testing::within;

namespace {

// Where the test clicks and looks, from the window's geometry: the toolbar along its
// top, the native sidebar at its left, the player panel (281 wide) at its right, and the
// dialogs over the chart between them.
struct Places {
  Places() = default;
  explicit Places(const Geometry& window) : w(window), panelLeft(w.x + w.width - 281) {}
  Geometry w;
  int panelLeft = 0;

  // The toolbar's style menu, "Library" and "Add charts", and the latter's items.
  QPoint styleMenu() const { return {w.x + w.width - 50, w.y + 45}; }
  QPoint library() const { return {panelLeft + 34, w.y + 90}; }
  QPoint addCharts() const { return {panelLeft + 90, w.y + 90}; }
  QPoint openLinkItem() const { return {panelLeft + 120, w.y + 123}; }
  QPoint irealItem() const { return {panelLeft + 120, w.y + 145}; }
  // Where the menus open: below the toolbar, over the player panel.
  QRect menus() const { return {panelLeft, w.y + 112, 275, 50}; }
  QRect styleMenus() const { return {panelLeft, w.y + 70, 275, 200}; }
  // Below a dialog, over the chart's paper: a click there closes the dialog.
  QPoint besideDialog() const { return {w.x + 400, w.y + w.height - 30}; }
  // The chart area between the sidebar and the player panel.
  QRect chartArea() const { return {w.x + 260, w.y + 70, w.width - 550, w.height - 80}; }
  // Where a dialog's top, with its buttons, stands.
  QRect dialogTop() const { return {w.x, w.y + 60, w.width - 281, 160}; }
  // The sidebar's "All Songs" and its rows.
  QPoint allSongs() const { return {w.x + 68, w.y + 123}; }
  QRect sidebar() const { return {w.x + 2, w.y + 100, 230, 300}; }
  // The chart's header (title, style and composer) and the header's style line.
  QRect header() const { return {w.x + 250, w.y + 55, panelLeft - w.x - 260, 50}; }
  QRect styleLine() const { return {w.x + 245, w.y + 84, 240, 32}; }
  // The player panel, or the editor's side panel in its place.
  QRect panel() const { return {panelLeft + 2, w.y + 200, 270, 300}; }
  QRect symbolPanel() const { return {w.x + w.width - 370, w.y + 60, 360, w.height - 80}; }
  // The on-screen keyboard at the bottom of a window `width` wide.
  QRect keyboard(int width) const { return {w.x + 250, w.y + w.height - 260, width - 260, 255}; }
  // The library dialog's area where its playlist column's selected title is searched.
  QRect libraryTop() const { return {w.x, w.y + 60, w.width - 281, 200}; }
  // The iReal Pro dialog: its list, a point in it to scroll at, the first row shown,
  // the playlist menu's button, its panel and second item, and the search field.
  QRect irealList() const { return {w.x + 380, w.y + 175, 520, 510}; }
  QPoint irealScroll() const { return {w.x + 640, w.y + 430}; }
  QPoint irealFirstRow() const { return {w.x + 720, w.y + 190}; }
  QPoint irealPlaylists() const { return {w.x + 420, w.y + 128}; }
  QRect irealPlaylistPanel() const { return {w.x + 400, w.y + 260, 100, 300}; }
  QPoint irealSecondPlaylist() const { return {w.x + 422, w.y + 202}; }
  QPoint irealSearch() const { return {w.x + 766, w.y + 128}; }
  QRect irealSearchField() const { return {w.x + 700, w.y + 115, 200, 26}; }
  // Where the error dialog's scrim greys the paper, and where the chart's ink shows
  // through it.
  QPoint scrimProbe() const { return {w.x + w.width / 2, w.y + w.height - 20}; }
  QRect inkUnderScrim() const { return {w.x + 300, w.y + 120, w.width - 600, 380}; }
};

// A short chart's link, for typing into the open-link field.
std::string typedLink() {
  pindrake::core::ChartMeta meta{};
  meta.title = "Typed In";
  meta.composer = "Test";
  meta.style = "Medium Swing";
  meta.key = "F";
  meta.tempo = 160;
  return pindrake::core::IRealExport::url(
      meta, pindrake::core::IReal::parseCells("[T44F7 |Bb7 |F7 |C7 Z"));
}

// The share of `area` in per cent lighter than the iReal Pro dialog's list (grey 236):
// a menu's panel over it.
int lightPixels(const QImage& shot, const QRect& area) {
  const QRect r = area.intersected(shot.rect());
  if (r.isEmpty()) return 0;
  int light = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) light += qGray(shot.pixel(x, y)) > 241 ? 1 : 0;
  return 100 * light / (r.width() * r.height());
}

// How many pixels of `area` hold text's ink.
int inkIn(const QImage& shot, const QRect& area) {
  const QRect r = area.intersected(shot.rect());
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ink += qGray(shot.pixel(x, y)) < 120 ? 1 : 0;
  return ink;
}

// How many pixels of `area` differ between two looks at the screen.
int changed(const QImage& a, const QImage& b, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    for (int x = area.left(); x <= area.right(); x += 2) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return n;
}

bool isAccent(QRgb c) { return qRed(c) < 20 && std::abs(qGreen(c) - 122) < 20 && qBlue(c) > 235; }

// Text and the accent's faces: darker than the sheets, key faces, bezels and dividers.
bool isInk(QRgb c) { return qGray(c) < 190; }

// The bounding box of the accent-blue pixels within `area`; null when there are none.
QRect accentBox(const QImage& shot, const QRect& area) {
  int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!isAccent(shot.pixel(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The centre of the accent-blue button within `area` (the dialogs' primary button).
QPoint blueButton(const QImage& shot, const QRect& area) {
  const QRect box = accentBox(shot, area);
  return box.isNull() ? QPoint() : box.center();
}

// A word as drawn: a run of columns holding ink, and the rows its ink spans.
struct Word {
  int left = 0, right = 0, top = 0, bottom = 0;
  int middleX() const { return (left + right) / 2; }
  int height() const { return bottom - top + 1; }
};

// The words drawn in `area`, left to right: runs of columns with ink, at least `gap`
// columns apart.
std::vector<Word> words(const QImage& shot, const QRect& area, int gap = 5) {
  std::vector<Word> out;
  int blank = gap;
  for (int x = area.left(); x <= area.right(); ++x) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (!isInk(shot.pixel(x, y))) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    if (top < 0) {
      ++blank;
      continue;
    }
    if (blank >= gap) out.push_back({x, x, top, bottom});
    Word& w = out.back();
    w.right = x;
    w.top = std::min(w.top, top);
    w.bottom = std::max(w.bottom, bottom);
    blank = 0;
  }
  return out;
}

// A line as drawn across an area: a run of rows holding ink, how many of its pixels are
// the accent (a selected title), and its words.
struct Line {
  int top = 0, bottom = 0, accent = 0;
  std::vector<Word> words;
  int middle() const { return (top + bottom) / 2; }
  int height() const { return bottom - top + 1; }
};

std::vector<Line> lines(const QImage& shot, const QRect& area) {
  std::vector<Line> out;
  bool open = false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    bool ink = false;
    int accent = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb c = shot.pixel(x, y);
      ink = ink || isInk(c);
      accent += isAccent(c) ? 1 : 0;
    }
    if (!ink) {
      open = false;
      continue;
    }
    if (!open) out.push_back({y, y, 0, {}});
    open = true;
    out.back().bottom = y;
    out.back().accent += accent;
  }
  for (Line& l : out) l.words = words(shot, QRect(area.left(), l.top, area.width(), l.height()));
  return out;
}

// The library dialog's playlist column, found by its selected "All songs" (accent
// blue, 8 in from the column's left) and reaching down to the sheet's bottom edge;
// null when no such title shows.
QRect playlistColumn(const QImage& shot, const Geometry& w) {
  const QRect title = accentBox(shot, Places(w).libraryTop());
  if (title.isNull()) return {};
  const int x = title.left() - 7;
  const QRgb sheet = shot.pixel(x, title.center().y());
  int bottom = title.bottom();
  // Hairlines cross the column; the sheet ends where three rows in turn are not its own.
  for (int off = 0; off < 3 && bottom + 1 < w.y + w.height;) {
    ++bottom;
    off = shot.pixel(x, bottom) == sheet ? 0 : off + 1;
  }
  return QRect(QPoint(x + 1, title.top() - 10), QPoint(x + 193, bottom - 3));
}

// The lines of the song pane right of `column`, below its search field (whose inside
// is white): the count, the empty text and the rows' titles and descriptions.
std::vector<Line> paneLines(const QImage& shot, const QRect& column, int height) {
  const int x = column.left() + 450;
  int y = column.top();
  while (y < column.bottom() && shot.pixel(x, y) != qRgb(255, 255, 255)) ++y;
  while (y < column.bottom() && shot.pixel(x, y) == qRgb(255, 255, 255)) ++y;
  return lines(shot, QRect(column.left() + 210, y + 2, 300, height));
}

// How many stretches of `minLength` to `maxLength` pixels along row `y` of `area` are
// all of pixels that `match`.
template <typename F>
int stretches(const QImage& shot, const QRect& area, int y, F&& match, int minLength, int maxLength) {
  int found = 0, run = 0;
  for (int x = area.left(); x <= area.right() + 1; ++x) {
    if (x <= area.right() && match(shot.pixel(x, y))) {
      ++run;
      continue;
    }
    found += run >= minLength && run <= maxLength ? 1 : 0;
    run = 0;
  }
  return found;
}

// Rows of the keyboard's keys within `area`, top to bottom: runs of rows that cross at
// least `keys` stretches of white (key faces, parted by the keys' gaps and captions)
// 25 or more pixels long.
std::vector<QRect> keyRows(const QImage& shot, const QRect& area, int keys) {
  const auto white = [](QRgb c) { return c == qRgb(255, 255, 255); };
  std::vector<QRect> rows;
  bool open = false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    if (stretches(shot, area, y, white, 25, INT_MAX) < keys) {
      open = false;
      continue;
    }
    if (!open) rows.emplace_back(area.left(), y, area.width(), 1);
    open = true;
    rows.back().setBottom(y);
  }
  return rows;
}

// Rows of the side panel's keys within `area`: pairs of rows crossing at least six key
// edges (the macOS keys' grey bezel, 15 to 60 pixels long), the top and the bottom edge
// of one row of keys; returned as the rows between them.
std::vector<QRect> bezelRows(const QImage& shot, const QRect& area) {
  const auto bezel = [](QRgb c) {
    return std::abs(qRed(c) - 0xCC) <= 6 && std::abs(qGreen(c) - 0xCC) <= 6 && std::abs(qBlue(c) - 0xCC) <= 6;
  };
  std::vector<int> edges;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    if (stretches(shot, area, y, bezel, 15, 60) >= 6) edges.push_back(y);
  }
  std::vector<QRect> rows;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    if (edges[i + 1] - edges[i] < 20 || edges[i + 1] - edges[i] > 40) continue;
    rows.emplace_back(QPoint(area.left(), edges[i] + 2), QPoint(area.right(), edges[i + 1] - 2));
    ++i;
  }
  return rows;
}

// Whether `symbol` is drawn at the size of `letters` beside it: as tall within a pixel,
// and centred on them within a pixel.
QString sizedLike(const Word& symbol, const Word& letters, const char* what) {
  if (std::abs(symbol.height() - letters.height()) <= 1 &&
      std::abs((symbol.top + symbol.bottom) - (letters.top + letters.bottom)) <= 2) {
    return {};
  }
  return QStringLiteral("%1: ink %2..%3 beside the letters' %4..%5\n")
      .arg(QString::fromUtf8(what))
      .arg(symbol.top)
      .arg(symbol.bottom)
      .arg(letters.top)
      .arg(letters.bottom);
}

// The texts of the first column a query of the program's stored library gives, in
// order (the program has quit).
// The link stored for the song titled `title`, empty for none.
std::string songUrl(const QString& library, const QString& title) {
  SQLite::Database db(library.toStdString(), SQLite::OPEN_READONLY);
  SQLite::Statement q(db, "SELECT url FROM song WHERE title = ?");
  q.bind(1, title.toStdString());
  return q.executeStep() ? q.getColumn(0).getString() : std::string();
}

QStringList storedTexts(const QTemporaryDir& dir, const char* sql) {
  SQLite::Database db(dir.filePath(QStringLiteral("data/Pindrake/library.db")).toStdString(),
                      SQLite::OPEN_READONLY);
  SQLite::Statement q(db, sql);
  QStringList texts;
  while (q.executeStep()) texts << QString::fromStdString(q.getColumn(0).getString());
  return texts;
}

void click(ProgramScreen& x, QPoint at) { x.click(at.x(), at.y()); }

// Waits until `area` of the screen holds still, the same in four looks in a row (what
// opened or closed has finished moving); the last look.
QImage settled(ProgramScreen& x, const QRect& area, int ms = 5000) {
  QImage last;
  int still = 0;
  within(ms, [&] {
    const QImage shot = x.screen().grab();
    still = !last.isNull() && !shot.isNull() && changed(last, shot, area) == 0 ? still + 1 : 0;
    last = shot;
    return still >= 3;
  });
  return last;
}

// Waits until `area` differs from `before` in more than `least` of its looked-at pixels
// (what a click or key opened shows; the mouse pointer alone changes fewer) and then
// holds still; whether it changed.
bool changesFrom(ProgramScreen& x, const QImage& before, const QRect& area, int least = 200, int ms = 10000) {
  const bool seen = within(ms, [&] {
    const QImage shot = x.screen().grab();
    return !shot.isNull() && changed(before, shot, area) > least;
  });
  settled(x, area);
  return seen;
}

// Waits until `area` shows `before` again, but for the mouse pointer (what was open
// has gone), and holds still.
bool returnsTo(ProgramScreen& x, const QImage& before, const QRect& area, int ms = 10000) {
  const bool seen = within(ms, [&] {
    const QImage shot = x.screen().grab();
    return !shot.isNull() && changed(before, shot, area) < 100;
  });
  settled(x, area);
  return seen;
}

// Waits until the recording reaches the steady-clock second `t`.
void heardUntil(HeardRecording& rec, double t) {
  within(10000, [&] { return rec.lastHeard() >= t; });
}

// Waits up to `ms` for the band to be heard since the steady-clock second `from`.
void heardPlaying(HeardRecording& rec, double from, int ms) {
  within(ms, [&] { return rec.peakBetween(from, steadySeconds()) > 0.01f; });
}

// How many of `links` the library file holds; -1 while it cannot be read.
int storedOf(const QString& library, const std::set<std::string>& links) {
  try {
    SQLite::Database db(library.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement song(db, "SELECT url FROM song");
    int stored = 0;
    while (song.executeStep()) stored += links.count(song.getColumn(0).getString()) ? 1 : 0;
    return stored;
  } catch (const SQLite::Exception&) {
    return -1;
  }
}

// The links of the corpus file `name`, each once.
std::set<std::string> corpusLinks(const char* name) {
  std::set<std::string> links;
  for (const auto& c : pindrake::core::IReal::parse(pindrake::testing::corpusFile(name).text)) links.insert(c.url);
  return links;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT
 private slots:
  void theScreenKeepsItsKeys() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QVERIFY2(x.pulse().up(), "the PulseAudio server did not start");
    HeardRecording rec(x.environment());
    QVERIFY2(rec.started() && rec.waitForSamples(10000), "parec recorded nothing");

    QProcess program;
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] { printFile(programLog); });
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });
    const QString started = startToChart(x, program, {}, programLog);
    QVERIFY2(started.isEmpty(), qPrintable(started));

    // The toolbar's style menu, closed with Escape.
    const QImage beforeMenu = x.screen().grab();
    click(x, at_.styleMenu());
    changesFrom(x, beforeMenu, at_.styleMenus());
    x.press(QStringLiteral("Escape"));
    returnsTo(x, beforeMenu, at_.styleMenus());
    spaceStillPlays(x, rec, "after the style menu");

    // A chart opened through the open-link dialog.
    const QImage beforeOpen = x.screen().grab();
    openLinkDialog(x);
    const QPoint open = blueButton(x.screen().grab(), at_.dialogTop());
    QVERIFY2(!open.isNull(), "no Open button");
    // The field has the keys as the dialog opens.
    x.type(QString::fromStdString(typedLink()));
    const QRect field(open.x() - 420, open.y() - 9, 380, 18);
    QVERIFY2(within(3000, [&] { return inkIn(x.screen().grab(), field) > 100; }),
             "the link typed as the dialog opened is not in its field");
    click(x, open);
    within(10000, [&] { return blueButton(x.screen().grab(), at_.dialogTop()).isNull(); });
    changesFrom(x, beforeOpen, at_.header());
    spaceStillPlays(x, rec, "after opening a link");
    ctrlEStillEdits(x, "after opening a link");

    // A whole file of links pasted into the field: every song is stored.
    const QString pasted =
        QString::fromStdString(pindrake::testing::corpusDir() + "/pop-400.txt");
    QProcess clipboard;
    clipboard.setProcessEnvironment(x.environment());
    pindrake::testing::endWithThisProcess(clipboard);
    clipboard.start(QStandardPaths::findExecutable(QStringLiteral("xclip")),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), pasted});
    QVERIFY2(clipboard.waitForFinished(10000), "xclip did not take the file");
    openLinkDialog(x);
    x.press(QStringLiteral("ctrl+v"));
    QVERIFY2(within(5000, [&] { return inkIn(x.screen().grab(), field) > 100; }),
             "the links pasted as the dialog opened are not in its field");
    QDir().mkpath(QStringLiteral(PINDRAKE_SMOKE_OUTPUT));
    x.screen().grab().save(QStringLiteral(PINDRAKE_SMOKE_OUTPUT "/pasted-link.png"));
    click(x, open);
    const QString library = dir.filePath(QStringLiteral("data/Pindrake/library.db"));
    const std::set<std::string> links = corpusLinks("pop-400.txt");
    within(60000, [&] { return storedOf(library, links) == static_cast<int>(links.size()); });
    within(10000, [&] { return blueButton(x.screen().grab(), at_.dialogTop()).isNull(); });

    // The library dialog and the iReal Pro dialog, each closed by a click beside it.
    const QImage beforeDialogs = settled(x, at_.chartArea());
    click(x, at_.library());
    within(10000, [&] { return !playlistColumn(x.screen().grab(), w_).isNull(); });
    settled(x, at_.chartArea());
    click(x, at_.besideDialog());
    returnsTo(x, beforeDialogs, at_.chartArea());
    spaceStillPlays(x, rec, "after the library dialog");
    ctrlEStillEdits(x, "after the library dialog");
    const QImage beforeIReal = settled(x, at_.chartArea());
    openMenuItem(x, at_.irealItem());
    changesFrom(x, beforeIReal, at_.chartArea());
    click(x, at_.besideDialog());
    returnsTo(x, beforeIReal, at_.chartArea());
    spaceStillPlays(x, rec, "after the iReal Pro dialog");
    ctrlEStillEdits(x, "after the iReal Pro dialog");

    x.press(QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForFinished(60000), "the program did not quit");
    // The link typed into the dialog was opened and stored.
    SQLite::Database db(library.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT count(*) FROM song WHERE title = 'Typed In'");
    QVERIFY(q.executeStep());
    QCOMPARE(q.getColumn(0).getInt(), 1);
    QCOMPARE(links.size(), std::size_t(403));
    QCOMPARE(storedOf(library, links), 403);
  }

  // A song picked in the native sidebar plays with Space at once, pauses with "." and
  // opens in the editor with Ctrl+E, while the arrows go on moving in the list. In the
  // editor, a failed save's message goes with Escape and Ctrl+S saves again; Ctrl+E while
  // the edit is being written closes the editor once it is, asking nothing. The save
  // fails, and is held up, by a second program's write lock on the library.
  void keysGoWhereAPersonExpects() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QVERIFY2(x.pulse().up(), "the PulseAudio server did not start");
    HeardRecording rec(x.environment());
    QVERIFY2(rec.started() && rec.waitForSamples(10000), "parec recorded nothing");
    QProcess program;
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] { printFile(programLog); });
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });
    const QString songs = QString::fromStdString(pindrake::testing::corpusDir() + "/blues-50.txt");
    const QString started = startToChart(x, program, {songs}, programLog);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QRect header = at_.header();
    const auto headerChanges = [&](const char* key) {
      const QImage before = x.screen().grab();
      x.press(QString::fromUtf8(key));
      return within(10000, [&] { return changed(before, x.screen().grab(), header) > 20; });
    };

    // "All Songs" clicked, opened with Right; Down picks its first song, then the next.
    const QImage unpicked = x.screen().grab();
    click(x, at_.allSongs());
    changesFrom(x, unpicked, at_.sidebar());
    const QImage closed = x.screen().grab();
    x.press(QStringLiteral("Right"));
    changesFrom(x, closed, at_.sidebar());
    x.press(QStringLiteral("Down"));
    QVERIFY2(headerChanges("Down"), "Down in the sidebar did not pick the next song");
    settled(x, header);
    spaceStillPlays(x, rec, "after a song picked in the sidebar");
    // Each key once the one before has been heard to take effect; a pause long enough
    // to hear that it is silent.
    const double played = x.press(QStringLiteral("space"));
    heardPlaying(rec, played, 1500);
    const double paused = x.press(QStringLiteral("period"));
    heardUntil(rec, paused + 1.0);
    const double resumed = x.press(QStringLiteral("period"));
    heardPlaying(rec, resumed, 1000);
    const double stopped = x.press(QStringLiteral("space"));
    heardUntil(rec, stopped + 0.8);
    QVERIFY2(rec.peakBetween(played, paused) > 0.01f, "Space in the sidebar did not play");
    QVERIFY2(rec.peakBetween(paused + 0.4, resumed) < 0.01f, "\".\" in the sidebar did not pause");
    QVERIFY2(rec.peakBetween(resumed, stopped) > 0.01f, "\".\" in the sidebar did not resume");
    QVERIFY2(rec.peakBetween(stopped + 0.4, stopped + 0.8) < 0.01f, "Space in the sidebar did not stop");
    QVERIFY2(headerChanges("Down"), "Down in the sidebar did nothing after Space");
    ctrlEStillEdits(x, "after a song picked in the sidebar");

    // An edit whose save fails: the message goes with Escape, and Ctrl+S saves again.
    const QString library = dir.filePath(QStringLiteral("data/Pindrake/library.db"));
    const QString title = QStringLiteral("Back Door Man");
    const std::string original = songUrl(library, title);
    QVERIFY2(!original.empty(), "the sidebar's third song is not stored");
    const QRect panel = at_.panel();
    const QImage viewing = x.screen().grab();
    x.press(QStringLiteral("ctrl+e"));
    QVERIFY2(within(10000, [&] { return changed(viewing, x.screen().grab(), panel) > 1000; }),
             "Ctrl+E did not open the editor");
    const QImage unedited = settled(x, panel);
    x.type(QStringLiteral("F7"));
    x.press(QStringLiteral("Return"));
    changesFrom(x, unedited, at_.chartArea(), 20);
    {
      SQLite::Database other(library.toStdString(), SQLite::OPEN_READWRITE);
      other.exec("BEGIN EXCLUSIVE");
      x.press(QStringLiteral("ctrl+s"));
      QVERIFY2(within(20000, [&] { return messageShown(x.screen().grab(), w_); }),
               "a save the library refused showed no message");
      x.press(QStringLiteral("Escape"));
      QVERIFY2(within(5000, [&] { return !messageShown(x.screen().grab(), w_); }),
               "Escape did not close the message");
      other.exec("COMMIT");
    }
    x.press(QStringLiteral("ctrl+s"));
    QVERIFY2(within(20000, [&] { return songUrl(library, title) != original; }),
             "Ctrl+S after the message did not store the edit");
    const std::string firstSave = songUrl(library, title);

    // Ctrl+E while the next save waits for the library: the editor closes once it is
    // written.
    const QImage saved = settled(x, at_.chartArea());
    x.type(QStringLiteral("G7"));
    x.press(QStringLiteral("Return"));
    changesFrom(x, saved, at_.chartArea(), 20);
    {
      SQLite::Database other(library.toStdString(), SQLite::OPEN_READWRITE);
      other.exec("BEGIN EXCLUSIVE");
      // The program reads its keys in order: the save waits for the library when Ctrl+E
      // comes.
      x.press(QStringLiteral("ctrl+s"));
      x.press(QStringLiteral("ctrl+e"));
      // No question shows while the save waits.
      const bool asked = within(1500, [&] { return messageShown(x.screen().grab(), w_); });
      QVERIFY2(!asked, "Ctrl+E during the save asked a question");
      other.exec("COMMIT");
    }
    QVERIFY2(within(20000, [&] { return changed(viewing, x.screen().grab(), panel) < 1000; }),
             "the editor did not close once its edit was written");
    QVERIFY(!messageShown(x.screen().grab(), w_));
    const std::string secondSave = songUrl(library, title);
    QVERIFY2(secondSave != firstSave && !secondSave.empty(), "the second edit was not stored");

    x.press(QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForFinished(60000), "the program did not quit");
  }

  // The library dialog lists "All songs", then "No playlists yet" or every playlist, also
  // when it opens on playlists made before; a playlist is selected, renamed and deleted
  // there. The song count and an empty playlist's text each take one line.
  void theLibraryListsItsPlaylists() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QProcess program;
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] { printFile(programLog); });
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });
    // Fifty songs: their count is wider than the "0 songs" the pane first shows.
    const QString songs = QString::fromStdString(pindrake::testing::corpusDir() + "/blues-50.txt");
    const QString started = startToChart(x, program, {songs}, programLog);
    QVERIFY2(started.isEmpty(), qPrintable(started));

    // No playlists: "All songs" (selected), "No playlists yet" and "+ New playlist".
    const QImage beforeLibrary = settled(x, at_.chartArea());
    QVERIFY2(openLibrary(x), "the library dialog shows no selected \"All songs\"");
    std::vector<Line> rows = columnLines(x, 3);
    QVERIFY2(rows.size() == 3, qPrintable(QStringLiteral("%1 lines in the playlist column, not 3").arg(rows.size())));
    QVERIFY2(rows[0].accent > 0 && rows[1].accent == 0, "\"All songs\" is not the one selected row");
    // The count is one line: the first song's title follows after the count's margin.
    const std::vector<Line> pane = paneLines(x.screen().grab(), column_, 60);
    QVERIFY2(pane.size() >= 2 && pane[0].height() <= 13 && pane[1].top - pane[0].bottom >= 8,
             "the song count takes more than a line");

    // Each new playlist takes a row ("No playlists yet" goes with the first).
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
    for (int i = 0; i < names.size(); ++i) {
      const Line add = rows.back();  // "+ New playlist"
      const QImage adding = x.screen().grab();
      x.click(column_.left() + 30, add.middle());
      changesFrom(x, adding, rowOf(add));
      x.type(names[i]);  // into the name field in its place
      x.press(QStringLiteral("Return"));
      rows = columnLines(x, std::size_t(3 + i));
      QVERIFY2(rows.size() == std::size_t(3 + i),
               qPrintable(QStringLiteral("%1 lines after adding %2").arg(rows.size()).arg(names[i])));
    }
    // The selection may move a frame after the row shows.
    within(3000, [&] {
      rows = lines(x.screen().grab(), column_);
      return rows.size() == 5 && rows[3].accent > 0 && rows[0].accent == 0;
    });
    QVERIFY2(rows.size() == 5 && rows[3].accent > 0 && rows[0].accent == 0, "the new playlist is not selected");

    // Shown again, the dialog opens on "All songs" and lists the three playlists.
    click(x, at_.besideDialog());
    returnsTo(x, beforeLibrary, at_.chartArea());
    QVERIFY2(openLibrary(x), "the library dialog shows no selected \"All songs\"");
    rows = columnLines(x, 5);
    QVERIFY2(rows.size() == 5, qPrintable(QStringLiteral("%1 lines on opening again, not 5").arg(rows.size())));

    // "Alpha" selected: its empty list shows "0 songs" and "This playlist is empty".
    x.click(column_.left() + 24, rows[1].middle());
    QVERIFY2(within(3000,
                    [&] {
                      rows = lines(x.screen().grab(), column_);
                      return rows.size() == 5 && rows[1].accent > 0 && rows[0].accent == 0;
                    }),
             "a click on \"Alpha\" does not select it");
    std::vector<Line> empty;
    within(5000, [&] {
      empty = paneLines(x.screen().grab(), column_, 90);
      return empty.size() == 2 && empty[0].height() <= 13 && empty[1].height() <= 14;
    });
    QVERIFY2(empty.size() == 2 && empty[0].height() <= 13 && empty[1].height() <= 14,
             qPrintable(QStringLiteral("%1 lines under the search field, not the count and the empty text")
                            .arg(empty.size())));

    // "Bravo" renamed "Bossa" in its row.
    QVERIFY(rows[2].words.size() >= 3);
    const QImage naming = x.screen().grab();
    x.click(rows[2].words[rows[2].words.size() - 2].middleX(), rows[2].middle());  // "Rename"
    changesFrom(x, naming, rowOf(rows[2]));
    x.press(QStringLiteral("End"));  // in the name field in its place
    for (int i = 0; i < 5; ++i) x.press(QStringLiteral("BackSpace"));
    x.type(QStringLiteral("Bossa"));
    const QImage renaming = settled(x, rowOf(rows[2]));
    x.press(QStringLiteral("Return"));
    changesFrom(x, renaming, rowOf(rows[2]));

    // "Alpha", the selected playlist, deleted after its question: "All songs" is selected.
    rows = columnLines(x, 5);
    QVERIFY(rows.size() == 5 && !rows[1].words.empty());
    const QImage deleting = x.screen().grab();
    x.click(rows[1].words.back().middleX(), rows[1].middle());  // "Delete"
    changesFrom(x, deleting, rowOf(rows[1]));
    rows = columnLines(x, 5);
    QVERIFY2(rows.size() == 5 && rows[1].words.size() >= 3, "no question in the playlist's row");
    x.click(rows[1].words[rows[1].words.size() - 2].middleX(), rows[1].middle());  // its "Delete"
    rows = columnLines(x, 4);
    QVERIFY2(rows.size() == 4, qPrintable(QStringLiteral("%1 lines after the deletion, not 4").arg(rows.size())));
    // The row may go a frame before the selection moves.
    QVERIFY2(within(3000,
                    [&] {
                      rows = lines(x.screen().grab(), column_);
                      return rows.size() == 4 && rows[0].accent > 0;
                    }),
             "\"All songs\" is not selected after deleting the selected playlist");

    click(x, at_.besideDialog());
    returnsTo(x, beforeLibrary, at_.chartArea());
    x.press(QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForFinished(60000), "the program did not quit");
    const QStringList stored =
        storedTexts(dir, "SELECT name FROM playlist WHERE deleted_at IS NULL ORDER BY sort_index");
    QCOMPARE(stored, QStringList({QStringLiteral("Bossa"), QStringLiteral("Charlie")}));
  }

  // Music symbols on the editor's keys are drawn at the size of the letters on the keys
  // beside them: on the side panel's symbol keys, and in a narrow window on the
  // on-screen keyboard and its marks picker.
  void musicSymbolKeysMatchTheirLetters() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QProcess program;
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] { printFile(programLog); });
    const QString started = startToChart(x, program, {}, programLog);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    x.press(QStringLiteral("ctrl+e"));

    // The symbol grid's first row: 𝄎 𝄏 N.C. 𝄐 ⁄ ↓ ⇊ ⇶; its last: A B C D in V 𝄌 𝄋. The
    // editor is made when first opened: the look waits for its keys to be drawn.
    QImage shot;
    const QRect panel = at_.symbolPanel();
    std::vector<QRect> grid;
    std::vector<Word> first, last;
    within(30000, [&] {
      shot = x.screen().grab();
      grid = bezelRows(shot, panel);
      if (grid.size() < 3) return false;
      first = words(shot, grid.front());
      last = words(shot, grid.back());
      return first.size() == 8 && last.size() == 8;
    });
    QVERIFY2(grid.size() >= 3, qPrintable(QStringLiteral("%1 rows of symbol keys").arg(grid.size())));
    QCOMPARE(first.size(), std::size_t(8));
    QCOMPARE(last.size(), std::size_t(8));
    QString wrong = sizedLike(first[0], first[2], "repeat bar") + sizedLike(first[1], first[2], "repeat two bars") +
                    sizedLike(first[3], first[2], "fermata") + sizedLike(last[6], last[1], "coda") +
                    sizedLike(last[7], last[1], "segno");

    // A window narrower than the wide editor: the keyboard, with its ♭ beside B and its
    // coda key beside the section key "A"; the coda key opens 𝄌 𝄋 𝄐 END.
    const int narrow = 950;
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowsize"), QString::number(x.windowId()), QString::number(narrow),
             QString::number(w_.height)},
            x.environment());
    const QRect keyboard = at_.keyboard(narrow);
    std::vector<QRect> keys;
    QRect rootRow, markRow;
    std::vector<Word> roots, marks;
    within(30000, [&] {
      shot = x.screen().grab();
      keys = keyRows(shot, keyboard, 6);
      if (keys.size() < 4) return false;
      rootRow = keys[keys.size() - 4];
      markRow = keys.back();
      roots = words(shot, rootRow);
      marks = words(shot, markRow);
      return roots.size() == 10 && marks.size() == 8;
    });
    // What is drawn once the layout has settled.
    shot = settled(x, keyboard);
    keys = keyRows(shot, keyboard, 6);
    QVERIFY2(keys.size() >= 4, qPrintable(QStringLiteral("%1 rows of keyboard keys").arg(keys.size())));
    rootRow = keys[keys.size() - 4];
    markRow = keys.back();
    roots = words(shot, rootRow);
    marks = words(shot, markRow);
    QVERIFY2(roots.size() == 10 && marks.size() == 8,
             qPrintable(QStringLiteral("%1 and %2 keyboard captions").arg(roots.size()).arg(marks.size())));
    wrong += sizedLike(roots[7], roots[6], "flat") + sizedLike(marks[4], marks[3], "coda key");
    x.click(marks[4].middleX(), markRow.center().y());
    // The picker opens above the chord field, over what was the chart's empty paper.
    std::vector<Word> picker;
    within(30000, [&] {
      shot = x.screen().grab();
      for (const QRect& row : keyRows(shot, QRect(keyboard.left(), keyboard.top() - 60, keyboard.width(), 120), 4)) {
        if (words(shot, row).size() == 4) picker = words(shot, row);
      }
      return picker.size() == 4;
    });
    QVERIFY2(picker.size() == 4, "the coda key opens no picker of four");
    wrong += sizedLike(picker[0], picker[3], "picked coda") + sizedLike(picker[1], picker[3], "picked segno") +
             sizedLike(picker[2], picker[3], "picked fermata");
    if (!wrong.isEmpty()) {
      const QString file = QStringLiteral(PINDRAKE_SMOKE_OUTPUT) + QStringLiteral("/music-keys.png");
      QDir().mkpath(QStringLiteral(PINDRAKE_SMOKE_OUTPUT));
      shot.save(file);
      QFAIL(qPrintable(wrong + QStringLiteral("(the screen: %1)").arg(file)));
    }
  }

  // The iReal Pro dialog over a library of 7,319 songs in 40 playlists (in the program's
  // home folder, where iReal Pro keeps it): it lists songs, scrolls to others, lists the
  // songs of a chosen playlist and of a search, and a click on a row opens that song.
  void theIRealDialogListsALargeLibrary() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(pindrake::app::ireal::testing::installLibrary(dir.path().toStdString(), 7319, 40));
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    QProcess program;
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] { printFile(programLog); });
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });
    const QString started = startToChart(x, program, {}, programLog);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString out = QStringLiteral(PINDRAKE_SMOKE_OUTPUT);
    QDir().mkpath(out);
    const QRect list = at_.irealList();

    // Scrolled with the wheel, it shows other songs; a click opens the first one shown.
    QVERIFY2(irealDialogOpens(x), "the dialog lists no songs");
    const QImage top = x.screen().grab();
    top.save(out + QStringLiteral("/ireal-large.png"));
    x.scroll(at_.irealScroll().x(), at_.irealScroll().y(), 30);
    QImage scrolled;
    within(10000, [&] {
      scrolled = x.screen().grab();
      return irealSongsListed(scrolled, w_) && changed(top, scrolled, list) > 2000;
    });
    QVERIFY2(irealSongsListed(scrolled, w_), "no songs after the scroll");
    QVERIFY2(changed(top, scrolled, list) > 2000, "the wheel did not scroll the list");
    settled(x, list);
    click(x, at_.irealFirstRow());
    QVERIFY2(irealDialogCloses(x), "the dialog stayed open after a click on a song");

    // A playlist chosen from the menu, its first song opened.
    QVERIFY2(irealDialogOpens(x), "the dialog lists no songs");
    click(x, at_.irealPlaylists());  // the playlist menu, "All songs"
    // The menu's light panel covers the list below the button.
    const QRect menuPanel = at_.irealPlaylistPanel();
    QVERIFY2(within(10000, [&] { return lightPixels(x.screen().grab(), menuPanel) > 80; }),
             "the playlist menu did not open");
    settled(x, menuPanel).save(out + QStringLiteral("/ireal-large-menu.png"));
    click(x, at_.irealSecondPlaylist());  // "Playlist 2"
    QVERIFY2(within(10000, [&] {
               const QImage shot = x.screen().grab();
               return lightPixels(shot, menuPanel) < 20 && irealSongsListed(shot, w_);
             }),
             "the playlist lists no songs");
    settled(x, list).save(out + QStringLiteral("/ireal-large-playlist.png"));
    click(x, at_.irealFirstRow());
    QVERIFY2(irealDialogCloses(x), "the dialog stayed open after a click on a song of the playlist");

    // A search, its one song opened.
    QVERIFY2(irealDialogOpens(x), "the dialog lists no songs");
    click(x, at_.irealSearch());  // the search field
    // It takes the keys typed after the click, which reach the program in order.
    settled(x, at_.irealSearchField());
    x.type(QStringLiteral("Song 7000"));
    // One song found leaves the list short of the whole screen of titles.
    QVERIFY2(within(10000, [&] { return !irealSongsListed(x.screen().grab(), w_); }),
             "the search left the whole list");
    settled(x, list).save(out + QStringLiteral("/ireal-large-search.png"));
    click(x, at_.irealFirstRow());
    QVERIFY2(irealDialogCloses(x), "the dialog stayed open after a click on the song found");

    x.press(QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForFinished(60000), "the program did not quit");
    // Each song opened was stored: one far down the list, then "Song 2" (the first of
    // "Playlist 2") and "Song 7000".
    const QStringList opened =
        storedTexts(dir, "SELECT title FROM song WHERE title LIKE 'Song %' ORDER BY rowid");
    QCOMPARE(opened.size(), 3);
    QVERIFY2(opened[0].mid(5).toInt() > 12, qPrintable(opened[0]));
    QCOMPARE(opened.mid(1), (QStringList{QStringLiteral("Song 2"), QStringLiteral("Song 7000")}));
  }

  // Under an X server without direct rendering OpenGL would be drawn by Mesa's software
  // rasteriser: the program draws with Qt Quick's software scene graph instead, unless
  // the person asked for another.
  void theSceneGraphIsSoftwareWithoutAGpuUnlessAsked() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    const struct {
      const char* backend;  // QT_QUICK_BACKEND, none when null
      const char* said;     // what the scene graph says it loaded
      const char* notSaid;
    } cases[] = {
        {nullptr, "Loading backend software", "Using QRhi"},
        {"rhi", "Using QRhi with backend OpenGL", "Loading backend software"},
    };
    for (const auto& c : cases) {
      QProcessEnvironment env = x.environment();
      env.remove(QStringLiteral("QT_QUICK_BACKEND"));
      if (c.backend) env.insert(QStringLiteral("QT_QUICK_BACKEND"), QString::fromLatin1(c.backend));
      env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.general=true"));
      const QString log = dir.filePath(QStringLiteral("%1.log").arg(QString::fromLatin1(c.backend ? c.backend : "none")));
      QProcess program;
      x.start(program, QStringLiteral(PINDRAKE_PROGRAM), {QString::fromStdString(typedLink())}, log, env);
      QVERIFY(program.waitForStarted(10000));
      const auto cleanup = qScopeGuard([&program] { endChild(program); });
      const Geometry w = x.window();
      QVERIFY2(w.width > 0, qPrintable(QStringLiteral("no window; ") + x.xState()));
      QVERIFY2(within(90000, [&] { return chartShown(x.screen().grab(), w); }), c.said);
      x.focus();
      x.press(QStringLiteral("ctrl+q"));
      QVERIFY(program.waitForFinished(30000));
      QFile f(log);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray said = f.readAll();
      QVERIFY2(said.contains(c.said) && !said.contains(c.notSaid), said.constData());
    }
  }

  // A style written with a right-to-left override draws reversed within its own
  // parentheses: "(assoB)", not "((assoB" with the closing one turned around.
  void directionalControlsStayInTheirField() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    pindrake::core::ChartMeta meta{};
    meta.title = "\u202E" "Abc Title";
    meta.composer = "\u202E" "Smith";
    meta.style = "\u202E" "Bossa";
    meta.key = "C";
    const QString file = dir.filePath(QStringLiteral("reversed.txt"));
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(pindrake::core::IRealExport::url(meta, pindrake::core::IReal::parseCells("[T44C7 |F7 |C7 |G7 Z"))
                  .c_str());
    }
    QProcess program;
    const QString programLog = dir.filePath(QStringLiteral("program.log"));
    const auto showLog = qScopeGuard([&programLog] { printFile(programLog); });
    const auto cleanupProgram = qScopeGuard([&program] { endChild(program); });
    const QString started = startToChart(x, program, {file}, programLog);
    QVERIFY2(started.isEmpty(), qPrintable(started));

    // The style's text: the first word of the header's second line. A parenthesis
    // reaches below the letters' baseline at both of its ends.
    const QImage shot = settled(x, at_.header());
    QDir().mkpath(QStringLiteral(PINDRAKE_SMOKE_OUTPUT));
    shot.save(QStringLiteral(PINDRAKE_SMOKE_OUTPUT "/reversed-style.png"));
    const QRect line = at_.styleLine();
    const std::vector<Word> found = words(shot, line, 8);
    QVERIFY2(!found.empty(), "no style drawn in the header");
    const Word style = found.front();
    const auto lowestInk = [&](int column) {
      for (int y = line.bottom(); y >= line.top(); --y) {
        if (isInk(shot.pixel(column, y))) return y;
      }
      return -1;
    };
    const auto endReach = [&](int from, int to) {
      int lowest = -1;
      for (int c = from; c <= to; ++c) lowest = std::max(lowest, lowestInk(c));
      return lowest;
    };
    // The letters' baseline: the median of the lowest ink of the columns that have any.
    std::vector<int> bottoms;
    for (int c = style.left; c <= style.right; ++c) {
      if (const int y = lowestInk(c); y >= 0) bottoms.push_back(y);
    }
    std::nth_element(bottoms.begin(), bottoms.begin() + bottoms.size() / 2, bottoms.end());
    const int middle = bottoms[bottoms.size() / 2];
    QVERIFY2(endReach(style.left, style.left + 3) > middle + 2, "the style does not begin with \"(\"");
    QVERIFY2(endReach(style.right - 3, style.right) > middle + 2, "the style does not end with \")\"");
    x.press(QStringLiteral("ctrl+q"));
    QVERIFY2(program.waitForFinished(60000), "the program did not quit");
  }

  // An argument that cannot be read names its reason on stderr and in the window; with a
  // library that cannot be opened the argument's chart still shows.
  void theStartSaysWhatWentWrong() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramScreen x(dir.path());
    QVERIFY2(x.xUp(), "Xvfb did not start (scripts/setup.sh installs it)");
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QByteArray said = runOnce(x, {missing}, dir.filePath(QStringLiteral("missing.log")), false);
    QVERIFY2(said.contains(QStringLiteral("%1 could not be read: no such file").arg(missing).toUtf8()),
             said.constData());

    // The data folder is a file: the library cannot be made there.
    QDir(dir.filePath(QStringLiteral("data"))).removeRecursively();
    QFile blocker(dir.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    said = runOnce(x, {QString::fromStdString(typedLink())}, dir.filePath(QStringLiteral("nolib.log")), true);
    QVERIFY2(!said.startsWith("FAILED"), said.constData());
  }

 private:
  // Starts the program with `args` and waits for its window to show a chart; empty, or
  // what went wrong. The caller ends the program.
  QString startToChart(ProgramScreen& x, QProcess& program, const QStringList& args, const QString& log) {
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), args, log);
    if (!program.waitForStarted(10000)) return QStringLiteral("the program did not start");
    w_ = x.window();
    if (w_.width <= 0) {
      const bool runs = program.state() == QProcess::Running;
      return QStringLiteral("no window (the program %1); ").arg(runs ? "runs" : "has ended") + x.xState();
    }
    if (!within(90000, [&] { return chartShown(x.screen().grab(), w_); })) {
      return QStringLiteral("the window shows no chart");
    }
    x.focus();
    at_ = Places(w_);
    return {};
  }

  // Starts the program, checks that it shows its error dialog (and, with `chart`, a chart
  // under it), quits it and returns what it wrote on stderr, or what failed ("FAILED: …").
  QByteArray runOnce(ProgramScreen& x, const QStringList& args, const QString& log, bool chart) {
    QProcess program;
    x.start(program, QStringLiteral(PINDRAKE_PROGRAM), args, log);
    if (!program.waitForStarted(10000)) return "FAILED: not started";
    const auto cleanup = qScopeGuard([&program] { endChild(program); });
    const Geometry w = x.window();
    const Places at(w);
    // The dialog's scrim greys the white paper under it.
    const auto dimmed = [&] {
      const QImage shot = x.screen().grab();
      return !shot.isNull() && w.width > 0 && qGray(shot.pixel(at.scrimProbe())) < 240;
    };
    const bool shown = within(90000, dimmed);
    if (chart) {
      // The chart's dark ink shows through the scrim; the chart may come after the error.
      const bool inked = within(30000, [&] {
        const QImage shot = x.screen().grab();
        if (shot.isNull()) return false;
        const QRect area = at.inkUnderScrim();
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); y += 2) {
          for (int px = area.left(); px <= area.right(); px += 2) ink += qGray(shot.pixel(px, y)) < 90 ? 1 : 0;
        }
        return ink >= 500;
      });
      if (!inked) return "FAILED: no chart under the error";
    }
    x.focus();
    x.press(QStringLiteral("ctrl+q"));
    program.waitForFinished(30000);
    QFile f(log);
    const QByteArray said = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return shown ? said : "FAILED: no error dialog; " + x.xState().toUtf8() + "; the program said: " + said;
  }

  // Opens the iReal Pro dialog through "Add charts"; whether it lists songs within a
  // minute.
  bool irealDialogOpens(ProgramScreen& x) {
    openMenuItem(x, at_.irealItem());
    const bool listed = within(60000, [&] { return irealSongsListed(x.screen().grab(), w_); });
    settled(x, at_.irealList());
    return listed;
  }

  // Opens "Add charts" and clicks `item` once its menu shows.
  void openMenuItem(ProgramScreen& x, QPoint item) {
    const QImage before = x.screen().grab();
    click(x, at_.addCharts());
    changesFrom(x, before, at_.menus());
    click(x, item);
  }

  // Opens the open-link dialog, waiting for its Open button.
  void openLinkDialog(ProgramScreen& x) {
    openMenuItem(x, at_.openLinkItem());
    within(10000, [&] { return !blueButton(x.screen().grab(), at_.dialogTop()).isNull(); });
    settled(x, at_.dialogTop());
  }

  // A row of the library dialog's playlist column.
  QRect rowOf(const Line& line) const {
    return QRect(column_.left(), line.top - 4, column_.width(), line.height() + 8);
  }

  // Whether the iReal Pro dialog has gone, its list no longer on the screen.
  bool irealDialogCloses(ProgramScreen& x) {
    const bool closed = within(30000, [&] { return !irealSongsListed(x.screen().grab(), w_); });
    settled(x, at_.chartArea());
    return closed;
  }

  // Space starts the band (heard within a second and a half) and Space stops it.
  void spaceStillPlays(ProgramScreen& x, HeardRecording& rec, const char* when) {
    const double played = x.press(QStringLiteral("space"));
    heardPlaying(rec, played, 1500);
    const double stopped = x.press(QStringLiteral("space"));
    heardUntil(rec, stopped + 0.8);
    const float playing = rec.peakBetween(played, stopped);
    const float after = rec.peakBetween(stopped + 0.4, stopped + 0.8);
    QVERIFY2(playing > 0.01f, qPrintable(QStringLiteral("Space did not play %1").arg(QString::fromUtf8(when))));
    QVERIFY2(after < 0.01f, qPrintable(QStringLiteral("Space did not stop %1").arg(QString::fromUtf8(when))));
  }

  // Ctrl+E replaces the player panel with the editor, and Ctrl+E brings it back.
  void ctrlEStillEdits(ProgramScreen& x, const char* when) {
    const QRect panel = at_.panel();
    const QImage before = x.screen().grab();
    const int whole = (panel.width() / 2) * (panel.height() / 2);
    // The first opening makes the editor, which takes a while in a slow build.
    QImage editing;
    x.press(QStringLiteral("ctrl+e"));
    within(10000, [&] {
      editing = x.screen().grab();
      return changed(before, editing, panel) > whole / 10;
    });
    settled(x, panel);
    QImage back;
    x.press(QStringLiteral("ctrl+e"));
    within(10000, [&] {
      back = x.screen().grab();
      return changed(before, back, panel) < whole / 50;
    });
    QVERIFY2(changed(before, editing, panel) > whole / 10,
             qPrintable(QStringLiteral("Ctrl+E did not open the editor %1").arg(QString::fromUtf8(when))));
    QVERIFY2(changed(before, back, panel) < whole / 50,
             qPrintable(QStringLiteral("Ctrl+E did not close the editor %1").arg(QString::fromUtf8(when))));
  }

  // Opens the library dialog and finds its playlist column; false when it shows none.
  bool openLibrary(ProgramScreen& x) {
    click(x, at_.library());
    return within(10000, [&] {
      column_ = playlistColumn(x.screen().grab(), w_);
      return !column_.isNull();
    });
  }

  // The playlist column's lines once there are `count` of them (within 5 s), else the
  // last look's.
  std::vector<Line> columnLines(ProgramScreen& x, std::size_t count) {
    std::vector<Line> seen;
    within(5000, [&] {
      seen = lines(x.screen().grab(), column_);
      return seen.size() == count;
    });
    return seen;
  }

  Geometry w_;
  Places at_;
  QRect column_;
};

QTEST_GUILESS_MAIN(WindowTest)
#include "window_test.moc"
