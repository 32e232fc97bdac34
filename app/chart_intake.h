// How chart text enters the song library: texts opened from the desktop wait in the
// incoming queue until the main screen takes them; `openIRealContent` finds the charts
// of any text holding an iReal Pro link and stores them; `demoCharts` seed a library
// that never held a song.
//
//   IncomingContent::instance().push(fileText);
//   QFuture<std::vector<IRealChart>> charts = openIRealContent(text, store);
#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <deque>
#include <optional>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::app {

namespace library {
class LibraryStore;
}

// The process's one queue of opened texts, main thread only. A text pushed before the
// screen collects, or while an earlier one still waits, is kept in order, not dropped.
class IncomingContent : public QObject {
  Q_OBJECT
 public:
  static IncomingContent& instance();

  // Queues the text and tells the collector; always takes it.
  bool push(const QString& text);
  // The oldest waiting text, taken out of the queue; none when empty.
  std::optional<QString> take();
  std::size_t waiting() const { return queue_.size(); }

 signals:
  void arrived();

 private:
  IncomingContent() = default;
  std::deque<QString> queue_;
};

// A file's text, or why it could not be read.
struct TextFile {
  std::optional<QString> text;
  // Set when `text` is none: "no such file", "it is a folder", "permission denied",
  // "not UTF-8 text" or the system's own words.
  QString reason;
};

// The whole file at `path` as UTF-8 text, or why it is not that.
TextFile readTextFile(const QString& path);

// The text as the link reader takes it: UTF-8, each link's scheme in lower case.
std::string linkText(const QString& text);

// Finds the charts of `text` (IReal::parse, with the link's scheme in any letter case)
// and adds them to the library; the future
// holds them in the order found, duplicates kept. A text without a chart gives a
// failed future (core::ChartNotFound) and stores nothing; a store failure arrives
// unchanged.
QFuture<std::vector<core::IRealChart>> openIRealContent(const QString& text,
                                                        library::LibraryStore& store);

// The demo charts that parse, in their fixed order (five with the shipped records).
const std::vector<core::IRealChart>& demoCharts();

// One demo record ("title=Demo==style=key==music=0=0") parsed, or none.
std::optional<core::IRealChart> demo(const std::string& title, const std::string& style,
                                     const std::string& key, const std::string& music);

}  // namespace pindrake::app
