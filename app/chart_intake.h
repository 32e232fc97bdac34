// How chart text enters the song library: texts opened from the desktop wait in the
// incoming queue until the main screen takes them; `openIRealContent` finds the charts
// of any text holding an iReal Pro link and stores them; `demoCharts` seed a library
// that never held a song.
//
//   IncomingContent::instance().push(fileText.toStdString());
//   QFuture<std::vector<IRealChart>> charts = openIRealContent(text, store);
#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::app {

namespace library {
class LibraryStore;
}

// The process's one queue of opened texts (UTF-8), main thread only. A text pushed
// before the screen collects, or while an earlier one still waits, is kept in order, not
// dropped.
class IncomingContent : public QObject {
  Q_OBJECT
 public:
  static IncomingContent& instance();

  // Queues the text and tells the collector; always takes it.
  bool push(std::string utf8);
  // The oldest waiting text, taken out of the queue; none when empty.
  std::optional<std::string> take();
  std::size_t waiting() const { return queue_.size(); }

 signals:
  void arrived();

 private:
  IncomingContent() = default;
  std::deque<std::string> queue_;
};

// The largest text the program takes, from a file or from another start: far above the
// largest real library export (a few MB), far below what would strain memory.
constexpr qint64 MAX_TEXT_BYTES = 128LL * 1024 * 1024;

// Why the file at `path` cannot be read as a text, told from what it is and its size
// without opening it (a FIFO nobody writes would hold up an open): "no such file", "it is
// a folder", "it is not a file", "larger than 128 MB", "permission denied" or the
// system's own words; empty when it may be read.
QString unreadableReason(const QString& path);

// "<path> could not be read: <reason>".
QString unreadableMessage(const QString& path, const QString& reason);

// A file's text, or why it could not be read.
struct TextFile {
  std::optional<std::string> text;  // UTF-8, without a byte order mark
  // Set when `text` is none: a reason of unreadableReason, or "not UTF-8 text".
  QString reason;
};

// The whole regular file at `path` as UTF-8 text, or why it is not that.
TextFile readTextFile(const QString& path);

// A file that could not be read as a text; what() is its unreadableMessage.
class TextNotReadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the program's first argument gives to open: the text itself when it holds a link,
// or a file to read (named by a path or a file:// URL, checked by unreadableReason);
// otherwise `error` says why not ("… could not be read: no such file").
struct StartupText {
  QString text;
  QString file;
  QString error;
};
StartupText startupText(const QString& argument);

// Each link's scheme in the UTF-8 text turned to lower case, as the link reader takes it
// (pages and mail programs write "IREALB://").
void lowerLinkSchemes(std::string& utf8);
// The text as the link reader takes it: UTF-8, each link's scheme in lower case.
std::string linkText(const QString& text);

// What an opened text gave.
struct Intake {
  std::optional<core::IRealChart> first;  // its first chart, to load
  int32_t charts = 0;                      // how many charts it holds, duplicates counted
  int32_t stored = 0;                      // how many of them reached the library
  QString storeError;                      // why the rest did not, or empty
};

// Finds the charts of `text` (every link of it, the scheme in any letter case) and adds
// them to the library, on a worker thread of its own and a few hundred at a time, so
// that a text of any size keeps the window drawing and memory low. The future's
// progress counts the charts stored of all the text holds; its result is the Intake. A
// text without a chart gives a failed future (core::ChartNotFound) and stores nothing.
// A store failure ends the storing (what was stored stays) and is told in the result.
// Cancelling the future stops the work after the batch being written.
QFuture<Intake> openIRealContent(const QString& text, library::LibraryStore& store);
QFuture<Intake> openIRealContent(std::string utf8, library::LibraryStore& store);
// openIRealContent of the file at `path`, read on the worker too; a file that cannot be
// read as a text fails the future with TextNotReadable.
QFuture<Intake> openIRealFile(const QString& path, library::LibraryStore& store);

// Why an intake stored fewer charts than it found, for the person who opened the text;
// empty when it stored them all.
QString storeFailureText(const Intake& intake);

// "Importing… 200 / 450" for an intake's progress; "Importing…" before the total is known.
QString intakeProgressText(int done, int total);

// Waits for the intakes still running to end; the program cancels them and calls it
// before the library's own work is drained.
void drainIntakeWork();

// The demo charts that parse, in their fixed order (five with the shipped records).
const std::vector<core::IRealChart>& demoCharts();

// One demo record ("title=Demo==style=key==music=0=0") parsed, or none.
std::optional<core::IRealChart> demo(const std::string& title, const std::string& style,
                                     const std::string& key, const std::string& music);

}  // namespace pindrake::app
