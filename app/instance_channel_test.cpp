// One program per user and display: where a channel is found, messages handed over
// whole and in order, a socket left by a killed program taken over, and starts that
// send too much, nothing or garbage, or come from another user, refused without
// holding the program up.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <vector>

#include "app/chart_intake.h"
#include "app/instance_channel.h"
#include "testing/qt/qt_test.h"

namespace pindrake::app {
namespace {

// A runtime folder as the desktop makes it: the user's alone.
struct Runtime {
  QTemporaryDir dir;
  Runtime() { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
  QProcessEnvironment env(const QString& display = QStringLiteral(":7")) const {
    QProcessEnvironment e;
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    e.insert(QStringLiteral("DISPLAY"), display);
    return e;
  }
  InstanceChannel channel() const { return *InstanceChannel::find(env(), QStringLiteral("xcb")); }
};

// A connected socket to `path`, -1 when it did not connect.
int connectTo(const QString& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Hands `message` over on a thread of its own while this one runs the event loop.
HandoverResult handOver(const InstanceChannel& channel, const Handover& message) {
  std::future<HandoverResult> result =
      std::async(std::launch::async, [&] { return channel.handOver(message, 10000); });
  while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) QTest::qWait(5);
  return result.get();
}

Handover text(const QByteArray& t) { return {Handover::Kind::TEXT, t}; }

// Whether `seen` turns true within 5 s, asked until it does (and never again after).
template <typename F>
bool soon(F&& seen) {
  for (int waited = 0; waited < 5000; waited += 10) {
    if (seen()) return true;
    QTest::qWait(10);
  }
  return false;
}

}  // namespace

class InstanceChannelTest : public QObject {
  Q_OBJECT
 private slots:
  void aChannelIsFoundWhereOnlyTheUserReachesIt() {
    Runtime rt;
    QTemporaryDir open;
    QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther);
    QTemporaryDir linked;
    const QString link = linked.filePath(QStringLiteral("run"));
    QVERIFY(QFile::link(rt.dir.path(), link));
    const QString folder = rt.dir.filePath(QStringLiteral("org.pindrake.Pindrake/"));
    struct Case {
      const char* name;
      QString runtime;
      QString platform;
      QString display;
      QString wayland;
      QString path;  // empty: none
    } cases[] = {
        {"X display", rt.dir.path(), "xcb", ":7", "", folder + "x11-7"},
        {"its screen is the same display", rt.dir.path(), "xcb", ":7.1", "", folder + "x11-7"},
        {"a display on a host", rt.dir.path(), "xcb", "host/unix:0", "", folder + "x11-host_unix_0"},
        {"Wayland", rt.dir.path(), "wayland", ":7", "wayland-1", folder + "wl-wayland-1"},
        {"Wayland by path", rt.dir.path(), "wayland", "", "/run/w/wayland-2", folder + "wl-wayland-2"},
        {"no display", rt.dir.path(), "xcb", "", "", ""},
        {"no window system", rt.dir.path(), "offscreen", ":7", "", ""},
        {"no runtime folder", "", "xcb", ":7", "", ""},
        {"a runtime folder others can enter", open.path(), "xcb", ":7", "", ""},
        {"a runtime folder that is a link", link, "xcb", ":7", "", ""},
        {"a path too long for a socket", rt.dir.path(), "xcb", ":" + QString(120, QLatin1Char('9')), "", ""},
    };
    for (const Case& c : cases) {
      QProcessEnvironment env;
      if (!c.runtime.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.runtime);
      if (!c.display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), c.display);
      if (!c.wayland.isEmpty()) env.insert(QStringLiteral("WAYLAND_DISPLAY"), c.wayland);
      const std::optional<InstanceChannel> found = InstanceChannel::find(env, c.platform);
      QVERIFY2(found.has_value() == !c.path.isEmpty(), c.name);
      if (found) QVERIFY2(found->socketPath() == c.path, qPrintable(found->socketPath()));
    }
    // The channels' folder is the user's alone too.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  }

  void messagesArriveWholeAndInOrder() {
    Runtime rt;
    InstanceChannel channel = rt.channel();
    QCOMPARE(channel.handOver(text("nobody")), HandoverResult::NO_PROGRAM);
    InstanceServer server;
    QVERIFY(server.listen(channel.socketPath()));
    QSignalSpy got(&server, &InstanceServer::received);
    QByteArray large(4 << 20, 'x');  // many times what the socket buffers hold
    for (int i = 0; i < large.size(); i += 4096) large[i] = static_cast<char>('a' + i % 26);
    const std::vector<Handover> sent = {
        text("irealb://first"), {Handover::Kind::ERROR, "x.bin could not be read: not UTF-8 text"}, {},
        text(""), text(large)};
    for (const Handover& m : sent) QCOMPARE(handOver(channel, m), HandoverResult::TAKEN);
    QCOMPARE(got.count(), static_cast<int>(sent.size()));
    for (std::size_t i = 0; i < sent.size(); ++i) {
      QVERIFY2(got.at(static_cast<int>(i)).at(0).value<Handover>() == sent[i], qPrintable(QString::number(i)));
    }
    // A program that has quit leaves no socket behind.
    server.close();
    QVERIFY(!QFile::exists(channel.socketPath()));
    QCOMPARE(channel.handOver(text("late")), HandoverResult::NO_PROGRAM);
  }

  // kill -9 leaves the socket file: the next start finds nobody on it and takes it over.
  void aSocketLeftByAKilledProgramIsTakenOver() {
    Runtime rt;
    InstanceChannel channel = rt.channel();
    {
      InstanceServer killed;
      QVERIFY(killed.listen(channel.socketPath()));
      // As the kernel leaves it when the process dies: the file stays, nobody listens.
      const QString kept = channel.socketPath() + QStringLiteral(".kept");
      QVERIFY(QFile::rename(channel.socketPath(), kept));
      killed.close();
      QVERIFY(QFile::rename(kept, channel.socketPath()));
    }
    QVERIFY(QFileInfo::exists(channel.socketPath()));
    QCOMPARE(channel.handOver(text("anyone?")), HandoverResult::NO_PROGRAM);
    InstanceServer next;
    QVERIFY(next.listen(channel.socketPath()));
    QSignalSpy got(&next, &InstanceServer::received);
    QCOMPARE(handOver(channel, text("irealb://after")), HandoverResult::TAKEN);
    QCOMPARE(got.count(), 1);
  }

  // Of two starts at once, the second waits for the first to listen.
  void theLockKeepsTwoStartsApart() {
    Runtime rt;
    InstanceChannel first = rt.channel(), second = rt.channel();
    QVERIFY(first.lock(1000));
    QVERIFY(!second.lock(200));
    first.unlock();
    QVERIFY(second.lock(1000));
  }

  // A start that sends too much, nothing or garbage is let go, and holds up no other.
  void badStartsAreRefusedAndHoldNothingUp() {
    Runtime rt;
    InstanceChannel channel = rt.channel();
    InstanceServer server;
    QVERIFY(server.listen(channel.socketPath()));
    QSignalSpy got(&server, &InstanceServer::received);

    const int idle = connectTo(channel.socketPath());
    QVERIFY(idle >= 0);
    const int garbage = connectTo(channel.socketPath());
    QVERIFY(garbage >= 0);
    QVERIFY(::write(garbage, "GET / HTTP/1.0\r\n\r\n", 18) == 18);
    // A header that promises more than the program takes.
    const int huge = connectTo(channel.socketPath());
    QVERIFY(huge >= 0);
    QByteArray header("PDK1T", 5);
    quint64 size = static_cast<quint64>(MAX_TEXT_BYTES) + 1;
    for (int i = 0; i < 8; ++i, size >>= 8) header.append(static_cast<char>(size & 0xff));
    QVERIFY(::write(huge, header.constData(), static_cast<size_t>(header.size())) == header.size());

    QCOMPARE(handOver(channel, text("irealb://meanwhile")), HandoverResult::TAKEN);
    QCOMPARE(got.count(), 1);
    char answer = 0;
    QVERIFY(soon([&] { return recv(huge, &answer, 1, MSG_DONTWAIT) == 1; }));
    QCOMPARE(answer, 'N');
    // The garbage is hung up on.
    QTRY_VERIFY(recv(garbage, &answer, 1, MSG_DONTWAIT) == 0);
    for (int fd : {idle, garbage, huge}) close(fd);
    QTest::qWait(50);
    QCOMPARE(got.count(), 1);
  }

  // A process of another user that reaches the socket is hung up on unheard.
  void anotherUsersStartIsNotHeard() {
    if (geteuid() != 0) QSKIP("needs root to start a process as another user");
    QTemporaryDir shared;
    QFile::setPermissions(shared.path(), QFile::Permissions(0x7777));
    const QString path = shared.filePath(QStringLiteral("s"));
    InstanceServer server;
    QVERIFY(server.listen(path));
    chmod(QFile::encodeName(path).constData(), 0777);
    QSignalSpy got(&server, &InstanceServer::received);
    const pid_t child = fork();
    if (child == 0) {
      if (setuid(65534) != 0) _exit(2);
      const int fd = connectTo(path);
      if (fd < 0) _exit(3);
      const char message[] = "PDK1A\0\0\0\0\0\0\0\0";
      if (::write(fd, message, 13) != 13) _exit(0);  // hung up on already
      char answer = 0;
      _exit(recv(fd, &answer, 1, 0) == 1 && answer == 'Y' ? 1 : 0);
    }
    int status = -1;
    QVERIFY(soon([&] { return waitpid(child, &status, WNOHANG) == child; }));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(got.count(), 0);
  }
};

PINDRAKE_QT_TEST(InstanceChannelTest)

}  // namespace pindrake::app

#include "instance_channel_test.moc"
