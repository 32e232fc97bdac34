// The program's start-up sequence and its intake of opened texts: it seeds a library
// that never held a song with the demo charts, opens the start-up text (the first
// command-line argument, or a file of it) and stores its charts, loads a first chart
// onto the screen, and from then on takes the texts opened later (a second start, a
// file opened from the desktop) one at a time. IntakeProgress shows an intake's
// progress; the open-link dialog follows its own intakes with one too.
//
//   Startup startup(screen);   // the screen's player and store are set
//   startup.setUrl(argument);
//   startup.start();           // once; later calls do nothing
#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/chart_intake.h"
#include "app/library/task_scope.h"

namespace pindrake::app {

class ChartScreenModel;

// "Importing… 200 / 450" while intakes store their charts, empty once the last has
// ended. Intakes still running when it goes are cancelled.
class IntakeProgress : public QObject {
  Q_OBJECT
 public:
  // When the text first shows: at the intake's first progress, or as soon as it starts.
  enum class Shown { ON_PROGRESS, AT_ONCE };

  explicit IntakeProgress(Shown shown, QObject* parent = nullptr);
  ~IntakeProgress() override;

  const QString& text() const { return text_; }
  bool busy() const { return running_ > 0; }
  // Follows `intake` until it ends; returns it. Connect to it after this call, so that
  // the text has ended before the intake's own finish is seen.
  QFuture<Intake> follow(QFuture<Intake> intake);

 signals:
  void textChanged();

 private:
  void setText(const QString& text);

  Shown shown_;
  QString text_;
  int running_ = 0;
  std::vector<QFuture<Intake>> intakes_;
};

class Startup : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The start-up is made by the window")
  // "Importing… 200 / 450" while an opened text's charts are stored, empty otherwise.
  Q_PROPERTY(QString importText READ importText NOTIFY importTextChanged)

 public:
  // Loads what it opens onto `screen`'s player and shows failures in its errorText;
  // `screen` outlives it.
  explicit Startup(ChartScreenModel& screen, QObject* parent = nullptr);
  ~Startup() override;

  // The text opened once at start-up (the first command-line argument); empty for none.
  QString url() const { return url_; }
  void setUrl(const QString& url) { url_ = url; }
  // A file whose text is opened once at start-up in place of `url` (read on a worker).
  void setStartupFile(const QString& path) { startupFile_ = path; }
  bool started() const { return started_; }
  // The start-up work is done: finished has been emitted.
  bool done() const { return done_; }
  QString importText() const { return progress_.text(); }

  // Runs the start-up work once (the screen gets a player of its own when it has none)
  // and starts taking opened texts.
  void start();

 signals:
  void importTextChanged();
  // The start-up work is done (with or without a chart).
  void finished();
  // An opened text (at start-up or later) gave no chart or was not all stored; the
  // message is shown in the screen's errorText.
  void intakeFailed(const QString& message);

 private:
  // Without a library the start-up text's chart still opens, unstored.
  void startWithoutLibrary();
  // Seeds a new library with the demo charts, then opens the start-up text.
  void seedThenOpen();
  void openStartupText();
  // What the start-up text gives to open: its file's or its own text.
  QFuture<Intake> startupIntake();
  void finishStartup(std::optional<core::IRealChart> opened);
  void loadFirstSong();
  void end();
  void takeIncoming();
  // Tells why an opened text gave no chart ("No iReal Pro chart found in that text"), or
  // why its charts were not all stored.
  void showIntakeFailure(const QString& message);
  // Shows `message` unless the screen already shows a failure, which says more.
  void showFirstError(const QString& message);
  void load(core::IRealChart chart);

  ChartScreenModel& screen_;
  QString url_;
  QString startupFile_;
  bool started_ = false;
  bool done_ = false;
  bool collecting_ = false;
  IntakeProgress progress_{IntakeProgress::Shown::ON_PROGRESS};
  // Declared last: destroyed first, dropping every pending continuation.
  std::unique_ptr<library::TaskScope> scope_;
};

}  // namespace pindrake::app
