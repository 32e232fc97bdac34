// Pindrake: the window with the chart screen, the player and the song library. The first
// argument, a chart link, a text holding one or a file of such text, is opened at start.
#include <QtWidgets/QApplication>

#include <cstdio>

#include "app/app_library_store.h"
#include "app/app_window.h"
#include "app/native/native_sidebar.h"
#include "app/native/native_toolbar.h"
#include "chart-ui/player/chart_player.h"

namespace {

// The window with its native chrome, until the user quits; returns exec()'s code.
int runWindow(pindrake::app::library::LibraryStore* store, const QString& storeError, const QString& url) {
  using namespace pindrake;
  ui::player::ChartPlayer player;
  app::AppWindow window(player, store, url, app::systemDark(), storeError);
  window.show();

  // The native chrome lives as long as the window.
  std::unique_ptr<app::NativeSidebar> sidebar;
  if (store) {
    sidebar = std::make_unique<app::NativeSidebar>(
        *store, [&player](const core::IRealChart& chart) { player.load(chart); },
        [&window](double width) { window.setSidebarInset(width); });
  }
  app::NativeToolbar toolbar(player, [&sidebar] {
    if (sidebar) sidebar->toggle();
  });
  toolbar.install(window);
  if (sidebar) sidebar->install(window);

  window.raise();
  window.activateWindow();
  // The chrome built around the screen may have taken the keyboard: the chart has it.
  window.focusScreen();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pindrake;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pindrake"));
  app.installEventFilter(new app::FileOpenFilter(&app));

  QString url;
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) {
    if (std::optional<QString> text = app::startupText(args.at(1))) {
      url = *text;
    } else {
      std::fprintf(stderr, "pindrake: %s is not a UTF-8 text file\n", qPrintable(args.at(1)));
    }
  }

  app::library::LibraryStore* store = nullptr;
  QString storeError;
  try {
    store = &app::appLibraryStore();
  } catch (const std::exception& e) {
    storeError = QStringLiteral("The song library could not be opened: %1").arg(QString::fromUtf8(e.what()));
  }

  const int code = runWindow(store, storeError, url);
  // The window and its views are gone; library work still running would otherwise
  // use statics that exit() destroys.
  app::library::drainLibraryWork();
  return code;
}
