// Whether the program has a D-Bus session bus to talk to. Without one, libdbus would
// start a bus of its own (it forks dbus-launch) the first time anything asks for the
// session bus: Qt's accessibility bridge does when the first item view is made, its
// global menu when the menu bar is. That fork comes while the start-up threads allocate,
// and the child can hang on an allocator lock taken before it. Without a bus the program
// asks for none: the menu bar stays in the window and the session bus reads as absent.
//
//   keepToTheSessionBus();            // first thing in main, before the QApplication
//   bool bus = sessionBusIn(QProcessEnvironment::systemEnvironment());
#pragma once

#include <QtCore/QProcessEnvironment>

namespace pindrake::app {

// Whether the environment leads to a session bus: DBUS_SESSION_BUS_ADDRESS is set, or
// the user's bus socket, $XDG_RUNTIME_DIR/bus, is there (where libdbus looks next).
bool sessionBusIn(const QProcessEnvironment& env);

// When the process's environment leads to no session bus, keeps the menu bar in the
// window and sets DBUS_SESSION_BUS_ADDRESS to an address that connects nowhere, so that
// no library starts a bus. Call before the QApplication is made and before any thread.
void keepToTheSessionBus();

}  // namespace pindrake::app
