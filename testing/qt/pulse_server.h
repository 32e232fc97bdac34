// A private PulseAudio server with one null sink "out" for a test, so that PortAudio's
// ALSA default plays into it and `parec -d out.monitor` records what was played. The
// server writes its log, down to debug lines, into pulse.log under its home: there it
// says each time a stream ran dry.
//
//   PulseServer server(tempDir.path());
//   if (server.up()) child.setProcessEnvironment(server.environment());
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

#include "testing/qt/test_process.h"

namespace pindrake::testing {

// The child gets SIGTERM should the test process die first, so nothing outlives it.
void endWithThisProcess(QProcess& child);

// ALSA unloads the plugins PortAudio's device scan opened when PortAudio ends, and what
// they keep until exit would then count as leaked: they stay loaded in the test.
void keepAlsaPluginsLoaded();

// Stops a child: SIGTERM, then SIGKILL after `graceMs`; waits for it to end.
void endChild(QProcess& child, int graceMs = 5000);

class PulseServer {
 public:
  // Starts the server with its runtime folder under `home`; up() tells whether it runs.
  explicit PulseServer(const QString& home);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  bool up() const { return up_; }
  // Kills the server at once (SIGKILL), as a crash would; its clients lose it.
  void kill();
  // Starts a new server in the same runtime folder, as a restarted sound server does;
  // false when it did not come up.
  bool restart();
  QString home() const { return home_; }
  QString runtime() const { return home_ + QStringLiteral("/run"); }
  // The system environment with XDG_RUNTIME_DIR and HOME pointing at the server.
  QProcessEnvironment environment() const;
  // How often a stream has run dry so far: each time the server played silence for want
  // of sound from a client too busy to hand it over in time. What was heard after such
  // an underrun comes later than it was played.
  int underruns() const;

 private:
  bool start();

  QString home_;
  QProcess daemon_;
  bool up_ = false;
};

// Points this process's sound output (PortAudio through ALSA's pulse plugin) at
// `server` while it lives: XDG_RUNTIME_DIR and HOME as the server's environment has
// them; then puts back what they were.
class UsingServer {
 public:
  explicit UsingServer(const PulseServer& server)
      : runtime_("XDG_RUNTIME_DIR", server.runtime().toUtf8()),
        home_("HOME", server.home().toUtf8()) {}

 private:
  ScopedEnv runtime_;
  ScopedEnv home_;
};

}  // namespace pindrake::testing
