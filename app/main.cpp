// Pindrake: the window with the chart screen, the player and the song library. The first
// argument, a chart link, a text holding one or a file of such text, is opened at start;
// while the program runs, a second start hands its argument to it and ends.
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>

#include <cstdio>
#include <functional>
#include <future>
#include <optional>

#include "app/app_library_store.h"
#include "app/chart_intake.h"
#include "app/app_window.h"
#include "app/chart_screen_model.h"
#include "app/instance_channel.h"
#include "app/native/native_sidebar.h"
#include "app/native/native_toolbar.h"
#include "app/scene_graph_choice.h"
#include "app/session_bus.h"
#include "app/startup.h"
#include "app/startup_heap.h"
#include "chart-ui/player/chart_player.h"
#include "chart-ui/resources/bundled_fonts.h"

namespace {

// The longest the window waits for its start-up chart before it shows: a large start-up
// text shows its progress in the window instead.
constexpr int START_WAIT_MS = 250;

// Runs the event loop until the screen's start-up work is done and its QML types are
// loaded, or `ms` have passed; what the chrome does once the loop runs is done meanwhile.
// The window is not shown yet, so no input reaches it.
void awaitStartup(const pindrake::app::AppWindow& window, int ms) {
  using pindrake::app::AppWindow;
  using pindrake::app::Startup;
  const auto ready = [&window] {
    return window.startup().done() && window.screenTypesReady();
  };
  if (ready()) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  const auto quitWhenReady = [&] {
    if (ready()) loop.quit();
  };
  QObject::connect(&window.startup(), &Startup::finished, &loop, quitWhenReady);
  QObject::connect(&window, &AppWindow::screenTypesLoaded, &loop, quitWhenReady);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// What this start hands to a program already running: its argument's text (a file's
// read now), why the argument could not be read (also said here), or, with no
// argument, only to show the window.
pindrake::app::Handover handoverOf(const pindrake::app::StartupText& start, bool hasArgument) {
  using namespace pindrake::app;
  QString error = start.error;
  if (!start.file.isEmpty()) {
    TextFile file = readTextFile(start.file);
    if (file.text) return {Handover::Kind::TEXT, QByteArray::fromStdString(*file.text)};
    error = unreadableMessage(start.file, file.reason);
    std::fprintf(stderr, "pindrake: %s\n", qPrintable(error));
  }
  if (!error.isEmpty()) return {Handover::Kind::ERROR, error.toUtf8()};
  if (hasArgument) return {Handover::Kind::TEXT, start.text.toUtf8()};
  return {};
}

// Hands the message `make` gives to the program already running for this user and
// display, and returns this start's exit code; none when this start is the program,
// `server` then listening for the starts that follow (where the desktop has a place).
std::optional<int> handToRunningProgram(const std::function<pindrake::app::Handover()>& make,
                                        pindrake::app::InstanceServer& server) {
  using namespace pindrake::app;
  std::optional<InstanceChannel> channel =
      InstanceChannel::find(QProcessEnvironment::systemEnvironment(), QGuiApplication::platformName());
  if (!channel) return std::nullopt;
  if (!channel->lock()) {
    std::fprintf(stderr, "pindrake: another start of Pindrake did not finish; this one runs on its own\n");
    return std::nullopt;
  }
  switch (channel->handOver(make)) {
    case HandoverResult::TAKEN:
      return 0;
    case HandoverResult::REFUSED:
      std::fprintf(stderr, "pindrake: the running Pindrake did not take the text: it is larger than %lld MB\n",
                   static_cast<long long>(MAX_TEXT_BYTES >> 20));
      return 1;
    case HandoverResult::NO_ANSWER:
      std::fprintf(stderr, "pindrake: the running Pindrake did not answer\n");
      return 1;
    case HandoverResult::NO_PROGRAM:
      break;
  }
  if (!server.listen(channel->socketPath())) {
    std::fprintf(stderr, "pindrake: cannot listen at %s: later starts run on their own\n",
                 qPrintable(channel->socketPath()));
  }
  channel->unlock();
  return std::nullopt;
}

// The window with its native chrome, until the user quits; returns exec()'s code.
int runWindow(pindrake::app::library::LibraryStore* store, const QString& startError,
              const pindrake::app::StartupText& start, pindrake::app::InstanceServer& server) {
  using namespace pindrake;
  ui::player::ChartPlayer player;
  app::AppWindow window(player, store, start, app::systemDark(), startError);
  // What the opened texts could not give is said here too, as the argument's errors are.
  const auto tell = [](const QString& message) { std::fprintf(stderr, "pindrake: %s\n", qPrintable(message)); };
  QObject::connect(&window.startup(), &app::Startup::intakeFailed, tell);
  // A library file replaced under the program is said there too.
  QObject::connect(&window.screen(), &app::ChartScreenModel::libraryReloaded, tell);
  // What later starts hand over is taken as a file opened from the desktop.
  QObject::connect(&server, &app::InstanceServer::received, &window, [&window](const app::Handover& m) {
    if (m.kind == app::Handover::Kind::TEXT) {
      app::IncomingContent::instance().push(m.payload.toStdString());
    } else if (m.kind == app::Handover::Kind::ERROR) {
      window.screen().showError(QString::fromUtf8(m.payload));
    }
    window.present();
  });
  // The heap grown for the start settles once the window has drawn.
  QObject::connect(&window, &app::AppWindow::firstPainted, &app::settleHeap);
  // The band's SoundFont is read as soon as the window shows, so that the first play's
  // first notes are the bank's.
  QObject::connect(&window, &app::AppWindow::firstPainted, &player,
                   &ui::player::ChartPlayer::startBandLoading);

  // The native chrome lives as long as the window.
  std::unique_ptr<app::native::NativeSidebar> sidebar;
  if (store) {
    sidebar = std::make_unique<app::native::NativeSidebar>(
        *store, [&player](const core::IRealChart& chart) { player.load(chart); },
        [&window](double width) { window.setSidebarInset(width); });
    // Picked in the outline, a song plays with Space there as on the screen.
    sidebar->setScreenKeys([&window](const QKeyEvent& e) {
      return window.screen().handleKey(static_cast<int>(e.nativeScanCode()), e.key(),
                                       static_cast<int>(e.modifiers()));
    });
  }
  app::native::NativeToolbar toolbar(player, [&sidebar] {
    if (sidebar) sidebar->toggle();
  });
  toolbar.install(window);
  // The sidebar sizes itself by the content it covers: the window is laid out at its
  // size first. With the chrome in place before it shows, the window draws once, at its
  // final geometry.
  window.layout()->activate();
  if (sidebar) {
    sidebar->install(window, app::native::NativeSidebar::Follow::LATER);
    // The whole song list, read for the outline, would hold up the library's other
    // queries and the first frame: the outline follows the library once the start-up
    // chart is loaded and the window has drawn.
    const auto followWhenStarted = [&window, side = sidebar.get()] {
      if (window.hasPainted() && window.startup().done()) side->follow();
    };
    QObject::connect(&window, &app::AppWindow::firstPainted, sidebar.get(), followWhenStarted);
    QObject::connect(&window.startup(), &app::Startup::finished, sidebar.get(),
                     followWhenStarted);
  }

  // The first frame holds the start-up chart: loaded before the screen is made, so that
  // the chart view is laid out once, and drawn once, at its final size.
  awaitStartup(window, START_WAIT_MS);
  window.makeScreen();
  window.show();
  window.raise();
  window.activateWindow();
  // The chrome built around the screen may have taken the keyboard: the chart has it.
  window.focusScreen();
  const int code = QApplication::exec();
  // A start from now on runs a program of its own: this one is going.
  server.close();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else allocates: the heap the start uses.
  pindrake::app::prepareStartupHeap();
  pindrake::app::keepToTheSessionBus();
  using namespace pindrake;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pindrake"));
  // The desktop entry's name: desktops match the window to the entry (and its icon) by it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.pindrake.Pindrake"));

  const QStringList args = QApplication::arguments();
  const app::StartupText start = args.size() > 1 ? app::startupText(args.at(1)) : app::StartupText();
  if (!start.error.isEmpty()) std::fprintf(stderr, "pindrake: %s\n", qPrintable(start.error));
  app::InstanceServer server;
  const bool hasArgument = args.size() > 1;
  if (const std::optional<int> code =
          handToRunningProgram([&] { return handoverOf(start, hasArgument); }, server)) {
    return *code;
  }

  app.installEventFilter(new app::FileOpenFilter(&app));
  app::chooseSceneGraph();
  // The system's fonts are read and the bundled ones registered on a thread of their own
  // while the library opens and the window is made; the screen's first text waits for
  // them. A failure is reported when the window registers them again.
  std::future<void> fonts = std::async(std::launch::async, [] {
    try {
      ui::resources::registerBundledFonts();
    } catch (const std::exception&) {
    }
  });

  QStringList errors;
  if (!start.error.isEmpty()) errors << start.error;
  app::library::LibraryStore* store = nullptr;
  try {
    store = &app::appLibraryStore();
  } catch (const std::exception& e) {
    errors << QStringLiteral("The song library could not be opened: %1").arg(QString::fromUtf8(e.what()));
    std::fprintf(stderr, "pindrake: %s\n", qPrintable(errors.back()));
  }

  const int code = runWindow(store, errors.join(QStringLiteral("\n\n")), start, server);
  // The window and its views are gone, and with them the intakes they ran (cancelled);
  // work still running would otherwise use statics that exit() destroys.
  app::drainIntakeWork();
  app::library::drainLibraryWork();
  return code;
}
