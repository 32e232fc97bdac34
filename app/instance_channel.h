// One program per user and display. A start while the program already runs for the same
// user and display hands its argument (a text, or why its file could not be read) over a
// local socket in the user's runtime folder ($XDG_RUNTIME_DIR) and ends; the running
// program takes it as a file opened from the desktop. Only the user's own processes can
// reach the socket: the runtime folder is the user's alone, and each side checks the
// other's user id. A socket left by a killed program is taken over by the next start.
//
//   std::optional<InstanceChannel> channel = InstanceChannel::find(env, "xcb");
//   if (channel && channel->lock() && channel->handOver(message) == HandoverResult::TAKEN) return 0;
//   InstanceServer server;  server.listen(channel->socketPath());  channel->unlock();
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLockFile>
#include <QtCore/QObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace pindrake::app {

// What a start hands to the running program.
struct Handover {
  enum class Kind : char {
    ACTIVATE = 'A',  // no argument: show the window
    TEXT = 'T',      // a text to open (UTF-8)
    ERROR = 'E',     // why the argument could not be read (UTF-8), to show
  };
  Kind kind = Kind::ACTIVATE;
  QByteArray payload;
  bool operator==(const Handover&) const = default;
};

enum class HandoverResult {
  NO_PROGRAM,  // nothing listens on the channel: this start is the program
  TAKEN,       // the running program has the message
  REFUSED,     // the running program would not take it (larger than it takes)
  NO_ANSWER,   // the running program did not take it in time, or went away
};

class InstanceChannel {
 public:
  // The channel of this user and display: `platform` is the Qt platform in use ("xcb"
  // keys the channel by $DISPLAY, "wayland" by $WAYLAND_DISPLAY). None where each start
  // runs on its own: another platform, no display, no runtime folder, a runtime folder
  // that others can reach or that is not the user's, or a socket path too long.
  static std::optional<InstanceChannel> find(const QProcessEnvironment& env, const QString& platform);

  const QString& socketPath() const { return path_; }

  // Holds the start lock, so that of two starts at once one becomes the program and the
  // other hands over to it; waits up to `ms` for a start holding it. A lock left by a
  // killed start does not count. Returns false when it could not be had.
  bool lock(int ms = 30000);
  void unlock();

  // Hands the message `make` gives (asked only once a program answers) to the program
  // listening on the channel. Waits at most `quietMs` for each step of the running
  // program (taking the bytes, answering).
  HandoverResult handOver(const std::function<Handover()>& make, int quietMs = 60000) const;
  HandoverResult handOver(const Handover& message, int quietMs = 60000) const {
    return handOver([&message] { return message; }, quietMs);
  }

 private:
  explicit InstanceChannel(QString path);

  QString path_;
  std::shared_ptr<QLockFile> lock_;
};

// The running program's end of the channel: takes each start's message, whole, from
// processes of the same user, and tells them it has it. Main thread.
class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;

  // Listens at `socketPath`, first removing a socket that nobody answers on (call it
  // under the channel's lock, after handOver found no program). Returns false when it
  // cannot listen; the program then runs on its own.
  bool listen(const QString& socketPath);
  // Stops listening and removes the socket: later starts run a program of their own.
  void close();

 signals:
  // A whole message from a start, in the order their last bytes came.
  void received(const pindrake::app::Handover& message);

 private:
  void take();

  QLocalServer* server_;
};

}  // namespace pindrake::app
