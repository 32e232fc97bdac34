// What tests of this process need around the code they run: an environment variable set
// for a while, the event loop run for a time, and what the code wrote to stderr.
//
//   const ScopedEnv home("HOME", dir.path().toUtf8());
//   runFor(300);                                     // timers fire on time meanwhile
//   const QByteArray said = stderrOf([&] { synth.prepare(); });
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <unistd.h>

#include <cstdio>

namespace pindrake::testing {

// Sets an environment variable for the life of this object, then puts back what it was.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() { qputenv(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray old_;
};

// Runs the event loop for `ms`: precise timers (the player's 4 ms passes) run on time,
// as in the program (QTest::qWait would sleep 10 ms at a time between them).
inline void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// What the code run by `f` writes to stderr.
template <typename F>
QByteArray stderrOf(F&& f) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* sink = std::tmpfile();
  dup2(fileno(sink), STDERR_FILENO);
  f();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  QByteArray text;
  std::rewind(sink);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) text.append(buffer, n);
  std::fclose(sink);
  return text;
}

}  // namespace pindrake::testing
