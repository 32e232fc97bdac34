// The program's window: the menu bar with "Quit Pindrake", and the main screen in a
// Quick widget as the window's content, themed and inset by the sidebar's width.
// Closing it with unsaved edits in the editor asks first.
//
//   AppWindow window(player, &appLibraryStore(), startupText(firstArgument), systemDark());
//   window.makeScreen();  // once the chrome around the content is in place
//   window.show();
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <optional>

#include "app/chart_intake.h"

class QQmlComponent;
class QQuickWidget;

namespace pindrake::ui::player {
class ChartPlayer;
}
namespace pindrake::app::library {
class LibraryStore;
}

namespace pindrake::app {

class ChartScreenModel;
class Startup;

class AppWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int WIDTH = 1200, HEIGHT = 860;

  // `store` null: the library could not be opened. `start` is what the first argument
  // gives to open (nothing for none). `startError` (a library that could not be opened,
  // an argument that could not be read) is shown at once. The screen's start-up (its
  // chart read from the library or the start-up text) and the loading of its QML types
  // begin here.
  AppWindow(ui::player::ChartPlayer& player, library::LibraryStore* store, const StartupText& start,
            bool dark, const QString& startError = QString(), QWidget* parent = nullptr);
  ~AppWindow() override;

  // Whether the screen's QML types are loaded (or failed to load), so that makeScreen
  // waits for nothing; screenTypesLoaded() tells when.
  bool screenTypesReady() const;
  // Makes the main screen in the content widget at the content's size: call it once the
  // window is laid out with its chrome, so that the screen is laid out once. Later calls
  // do nothing.
  void makeScreen();

  ChartScreenModel& screen() { return *screen_; }
  const ChartScreenModel& screen() const { return *screen_; }
  // The screen's start-up, started once by the constructor.
  Startup& startup() { return *startup_; }
  const Startup& startup() const { return *startup_; }
  QQuickWidget& content() { return *content_; }
  // The native sidebar's visible width in points, taken as the content's left inset.
  void setSidebarInset(double width);
  // Gives the keyboard to the screen (the chart and its keys).
  void focusScreen();
  // Brings the shown window to the front (out of the dock or task bar) and asks for the
  // keyboard, as when the desktop opens a file with the program.
  void present();
  // Whether the window has painted itself yet.
  bool hasPainted() const { return painted_; }

 signals:
  void screenTypesLoaded();
  // The window has painted itself for the first time (emitted once, just after).
  void firstPainted();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ChartScreenModel* screen_;
  Startup* startup_;
  QQuickWidget* content_;
  QQmlComponent* preload_ = nullptr;  // the screen's QML types, loading; gone once made
  bool dark_;
  double sidebarInset_ = 0;
  bool painted_ = false;
  QObject* focusKeeper_ = nullptr;  // watches content_'s focus; goes before it
  bool closeApproved_ = false;
};

// Whether the system's palette is dark (its window colour's lightness below half).
bool systemDark();

// Passes the texts of files the desktop asks the program to open (macOS) to the
// incoming queue. Install on the application.
class FileOpenFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace pindrake::app
