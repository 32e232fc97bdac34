#include "app/instance_channel.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/chart_intake.h"

namespace pindrake::app {
namespace {

// A message on the wire: the magic, the kind, the payload's length (8 bytes, little
// endian), the payload. The answer is one byte.
constexpr char MAGIC[] = {'P', 'D', 'K', '1'};
constexpr int HEADER_BYTES = sizeof MAGIC + 1 + 8;
constexpr char TAKEN = 'Y', REFUSED = 'N';

// A start that connects and then sends nothing is let go after this long.
constexpr int IDLE_MS = 60000;

// The folder of the channels, inside the runtime folder.
constexpr const char* FOLDER = "org.pindrake.Pindrake";

// Whether `path` is a real folder (not a link) of this user that nobody else can enter.
bool privateFolder(const QByteArray& path) {
  struct stat st {};
  return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

// The display's name as part of a file name: its screen number and anything but
// letters, digits, '-' and '.' dropped or replaced.
QString displayKey(const QString& platform, const QProcessEnvironment& env) {
  QString name;
  if (platform == QLatin1String("xcb")) {
    name = env.value(QStringLiteral("DISPLAY"));
    // ":0" and ":0.0" are one display.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (colon >= 0 && dot > colon) name.truncate(dot);
    if (name.startsWith(QLatin1Char(':'))) name.remove(0, 1);
    if (name.isEmpty()) return {};
    name = QStringLiteral("x11-") + name;
  } else if (platform == QLatin1String("wayland")) {
    name = env.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    name = QStringLiteral("wl-") + name.section(QLatin1Char('/'), -1);
  } else {
    return {};
  }
  for (QChar& c : name) {
    const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                       (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                       (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                       c == QLatin1Char('.');
    if (!plain) c = QLatin1Char('_');
  }
  return name;
}

// Whether the process at the other end of the connected socket `fd` is this user's.
bool peerIsUs(int fd) {
#if defined(SO_PEERCRED)
  struct ucred cred {};
  socklen_t size = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  return getpeereid(fd, &uid, &gid) == 0 && uid == geteuid();
#endif
}

QByteArray header(const Handover& message) {
  QByteArray h(MAGIC, sizeof MAGIC);
  h.append(static_cast<char>(message.kind));
  auto size = static_cast<quint64>(message.payload.size());
  for (int i = 0; i < 8; ++i, size >>= 8) h.append(static_cast<char>(size & 0xff));
  return h;
}

// Waits up to `ms` for `events` on `fd`; false on a timeout or an error.
bool await(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int n;
  do {
    n = poll(&p, 1, ms);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & events) != 0;
}

bool sendAll(int fd, const char* data, qsizetype size, int quietMs) {
  while (size > 0) {
    if (!await(fd, POLLOUT, quietMs)) return false;
    const ssize_t n = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// One start's connection while its message comes in.
class Incoming : public QObject {
 public:
  Incoming(QLocalSocket* socket, InstanceServer* server) : QObject(server), socket_(socket) {
    socket->setParent(this);
    // The socket's own buffer stays small; the message's bytes go straight to `data_`.
    socket->setReadBufferSize(1 << 20);
    idle_.setSingleShot(true);
    idle_.setInterval(IDLE_MS);
    connect(&idle_, &QTimer::timeout, this, &Incoming::end);
    connect(socket, &QLocalSocket::readyRead, this, [this, server] { read(server); });
    connect(socket, &QLocalSocket::disconnected, this, &Incoming::end);
    idle_.start();
    read(server);
  }

 private:
  void read(InstanceServer* server) {
    if (done_) return;
    idle_.start();
    if (need_ < 0) {
      if (socket_->bytesAvailable() < HEADER_BYTES) return;
      const QByteArray h = socket_->read(HEADER_BYTES);
      quint64 size = 0;
      for (int i = 7; i >= 0; --i) size = (size << 8) | static_cast<uchar>(h[sizeof MAGIC + 1 + i]);
      const char kind = h[sizeof MAGIC];
      const bool known = kind == 'A' || kind == 'T' || kind == 'E';
      if (!h.startsWith(QByteArray(MAGIC, sizeof MAGIC)) || !known) {
        end();
        return;
      }
      if (size > static_cast<quint64>(MAX_TEXT_BYTES)) {
        answer(REFUSED);
        return;
      }
      message_.kind = static_cast<Handover::Kind>(kind);
      need_ = static_cast<qint64>(size);
      message_.payload.reserve(need_);
    }
    while (message_.payload.size() < need_ && socket_->bytesAvailable() > 0) {
      message_.payload.append(socket_->read(need_ - message_.payload.size()));
    }
    if (message_.payload.size() < need_) return;
    answer(TAKEN);
    emit server->received(message_);
  }

  void answer(char reply) {
    done_ = true;
    socket_->write(&reply, 1);
    socket_->disconnectFromServer();
    if (socket_->state() == QLocalSocket::UnconnectedState) deleteLater();
  }

  void end() {
    done_ = true;
    socket_->abort();
    deleteLater();
  }

  QLocalSocket* socket_;
  QTimer idle_;
  Handover message_;
  qint64 need_ = -1;  // the payload's length once the header is read
  bool done_ = false;
};

}  // namespace

InstanceChannel::InstanceChannel(QString path) : path_(std::move(path)) {}

std::optional<InstanceChannel> InstanceChannel::find(const QProcessEnvironment& env,
                                                     const QString& platform) {
  const QString key = displayKey(platform, env);
  const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
  if (key.isEmpty() || runtime.isEmpty() || !privateFolder(QFile::encodeName(runtime))) return std::nullopt;
  const QString folder = QDir(runtime).filePath(QLatin1String(FOLDER));
  const QByteArray folderName = QFile::encodeName(folder);
  if (mkdir(folderName.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!privateFolder(folderName)) return std::nullopt;
  const QString path = QDir(folder).filePath(key);
  if (QFile::encodeName(path).size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path))) {
    return std::nullopt;
  }
  return InstanceChannel(path);
}

bool InstanceChannel::lock(int ms) {
  if (!lock_) {
    lock_ = std::make_shared<QLockFile>(path_ + QStringLiteral(".lock"));
    // Held for a moment at each start: only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
  }
  return lock_->isLocked() || lock_->tryLock(ms);
}

void InstanceChannel::unlock() {
  if (lock_) lock_->unlock();
}

HandoverResult InstanceChannel::handOver(const std::function<Handover()>& make, int quietMs) const {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return HandoverResult::NO_PROGRAM;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path_);
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // No socket, or one that a killed program left: nobody listens.
    const bool busy = errno == EAGAIN;
    close(fd);
    return busy ? HandoverResult::NO_ANSWER : HandoverResult::NO_PROGRAM;
  }
  HandoverResult result = HandoverResult::NO_ANSWER;
  const Handover message = make();
  const QByteArray h = header(message);
  char reply = 0;
  if (peerIsUs(fd) && sendAll(fd, h.constData(), h.size(), quietMs) &&
      sendAll(fd, message.payload.constData(), message.payload.size(), quietMs) &&
      await(fd, POLLIN, quietMs) && recv(fd, &reply, 1, 0) == 1) {
    result = reply == TAKEN ? HandoverResult::TAKEN
             : reply == REFUSED ? HandoverResult::REFUSED
                                : HandoverResult::NO_ANSWER;
  } else if (reply == 0 && await(fd, POLLIN, 0) && recv(fd, &reply, 1, MSG_DONTWAIT) == 1 &&
             reply == REFUSED) {
    // Refused after the header, while the rest was still being sent.
    result = HandoverResult::REFUSED;
  }
  close(fd);
  return result;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::take);
}

InstanceServer::~InstanceServer() { close(); }

void InstanceServer::close() { server_->close(); }

bool InstanceServer::listen(const QString& socketPath) {
  if (server_->listen(socketPath)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
  // The socket of a program that was killed.
  QLocalServer::removeServer(socketPath);
  return server_->listen(socketPath);
}

void InstanceServer::take() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!peerIsUs(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    new Incoming(socket, this);
  }
}

}  // namespace pindrake::app
