// Whether the environment leads to a D-Bus session bus.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "app/session_bus.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app {
namespace {

// A listening Unix socket at `path`, as a bus daemon leaves it; -1 when none was made.
int listenAt(const QString& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = path.toLocal8Bit();
  // The name must leave room for a closing zero byte, which the zeroed address supplies since only
  // the name's own bytes are copied. With the 108 bytes Linux gives sun_path, 107 is the longest
  // name that passes.
  if (fd < 0 || name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return -1;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  // Binding is what creates the entry in the file system that sessionBusIn looks for.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// Each case builds its environment from nothing, so a bus in the session running the test cannot
// sway the result.
class SessionBusTest : public QObject {
  Q_OBJECT
 private slots:
  void aBusIsNamedOrItsSocketIsThere() {
    QTemporaryDir withSocket, withFile, empty;
    const int fd = listenAt(withSocket.filePath(QStringLiteral("bus")));
    QVERIFY(fd >= 0);
    QFile file(withFile.filePath(QStringLiteral("bus")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder named empty holds an entry, just none called "bus": a runtime folder that merely
    // exists must not count.
    QVERIFY(QDir(empty.path()).mkdir(QStringLiteral("other")));
    const struct {
      const char* address;  // DBUS_SESSION_BUS_ADDRESS, unset when null
      QString runtime;      // XDG_RUNTIME_DIR, unset when empty
      bool bus;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", {}, true},
        {"unix:path=/run/user/1000/bus", empty.path(), true},
        {nullptr, withSocket.path(), true},
        {"", withSocket.path(), true},
        {nullptr, {}, false},
        {"", {}, false},
        {nullptr, empty.path(), false},
        // Only a socket is a bus.
        {nullptr, withFile.path(), false},
        {nullptr, QStringLiteral("/nowhere/at/all"), false},
    };
    for (const auto& c : cases) {
      QProcessEnvironment env;
      // A null address stays unset while "" is inserted as set but empty; sessionBusIn must treat
      // both alike and go on to the runtime folder.
      if (c.address) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(c.address));
      if (!c.runtime.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.runtime);
      const QByteArray name = QByteArray(c.address ? c.address : "-") + " / " + c.runtime.toUtf8();
      QVERIFY2(sessionBusIn(env) == c.bus, name.constData());
    }
    // Closing leaves the socket's entry on disk; it goes with its temporary folder.
    close(fd);
  }
};

}  // namespace pindrake::app

PINDRAKE_QT_TEST(pindrake::app::SessionBusTest)
#include "session_bus_test.moc"
