#include "app/session_bus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace pindrake::app {

bool sessionBusIn(const QProcessEnvironment& env) {
  if (!env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) return true;
  const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
  if (runtime.isEmpty()) return false;
  const QFileInfo socket(runtime + QStringLiteral("/bus"));
  // A socket reads as neither a file nor a folder.
  return socket.exists() && !socket.isFile() && !socket.isDir();
}

void keepToTheSessionBus() {
  if (sessionBusIn(QProcessEnvironment::systemEnvironment())) return;
#ifndef Q_OS_MACOS
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
#endif
  // An address of no known kind: a connection to it fails at once, with no bus started.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace pindrake::app
