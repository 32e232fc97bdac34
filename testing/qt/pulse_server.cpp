/*
 * Runs a throwaway PulseAudio daemon as a child process and stops it, along with two helpers for
 * child processes and ALSA plugins. Daemon and clients meet through environment(): both get the
 * same XDG_RUNTIME_DIR, under which the socket pulse/native appears. start() takes that socket as
 * its sign of readiness, and underruns() reads the log file start() names.
 */
#include "testing/qt/pulse_server.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>

namespace pindrake::testing {

// Must be called before the child starts, as the modifier runs in the child between fork and exec.
// Linux ties the signal to the thread that started the child, so that thread's end triggers it
// too.
void endWithThisProcess(QProcess& child) {
  child.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void keepAlsaPluginsLoaded() {
  const QDir plugins(QStringLiteral("/usr/lib/x86_64-linux-gnu/alsa-lib"));
  for (const QString& f : plugins.entryList({QStringLiteral("libasound_module_*.so")})) {
    // The handle is dropped on purpose: RTLD_NODELETE keeps the library mapped even after ALSA
    // closes its own handle.
    dlopen(plugins.filePath(f).toUtf8().constData(), RTLD_NOW | RTLD_NODELETE);
  }
}

void endChild(QProcess& child, int graceMs) {
  if (child.state() == QProcess::NotRunning) return;
  child.terminate();
  if (!child.waitForFinished(graceMs)) {
    child.kill();
    child.waitForFinished(2000);
  }
}

PulseServer::PulseServer(const QString& home) : home_(home) { up_ = start(); }

void PulseServer::kill() {
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.kill();
  daemon_.waitForFinished(5000);
  up_ = false;
}

bool PulseServer::restart() {
  // The old socket has to go before start(), whose wait would otherwise end at once on the stale
  // file.
  kill();
  // A killed server leaves its socket behind.
  QFile::remove(runtime() + QStringLiteral("/pulse/native"));
  QFile::remove(runtime() + QStringLiteral("/pulse/pid"));
  up_ = start();
  return up_;
}

bool PulseServer::start() {
  const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (pulse.isEmpty()) return false;
  QDir().mkpath(runtime());
  QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
  daemon_.setProcessEnvironment(environment());
  endWithThisProcess(daemon_);
  daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QString log = QStringLiteral("--log-target=file:") + home_ + QStringLiteral("/pulse.log");
  // Without daemonizing, the server stays the process that daemon_ watches and signals; -n skips
  // the default configuration, so only the modules named here are loaded.
  daemon_.start(pulse, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--load=module-null-sink sink_name=out"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1"),
                        QStringLiteral("--load=module-always-sink"),
                        QStringLiteral("--log-level=debug"), log});
  if (!daemon_.waitForStarted(5000)) return false;
  const QString socket = runtime() + QStringLiteral("/pulse/native");
  // A started process may not listen yet, so this polls for up to about 5 s (100 looks, 50 ms
  // apart).
  for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) QTest::qWait(50);
  return QFileInfo::exists(socket) && daemon_.state() == QProcess::Running;
}

PulseServer::~PulseServer() { endChild(daemon_); }

// Counts over the whole log at each call; 0 also when the log cannot be opened.
int PulseServer::underruns() const {
  QFile log(home_ + QStringLiteral("/pulse.log"));
  if (!log.open(QIODevice::ReadOnly)) return 0;
  // The server's words for it: "Implicit underrun of '<stream>'" (or "Actual …").
  return static_cast<int>(log.readAll().count("underrun of '"));
}

QProcessEnvironment PulseServer::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
  env.insert(QStringLiteral("HOME"), home_);
  return env;
}

}  // namespace pindrake::testing
