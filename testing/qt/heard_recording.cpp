/*
 * Records what a PulseAudio sink plays through a child parec process, and reads timings out of the
 * samples. The constructor forks parec with its stdout on a pipe; a reader thread turns the bytes
 * into floats and notes, with each chunk, when it came and how many samples there were by then.
 * From those notes sample indices and steady-clock seconds are converted into each other, so a
 * sound can be set against a key press. samples_ and arrivals_ are shared with the reader thread
 * under lock_. The functions in heard work on plain vectors and need no recording.
 */
#include "testing/qt/heard_recording.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pindrake::testing {

double steadySeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

HeardRecording::HeardRecording(const QProcessEnvironment& env) {
  const std::string parec = QStandardPaths::findExecutable(QStringLiteral("parec")).toStdString();
  if (parec.empty()) return;
  // Everything the child needs is built before the fork: after it, only exec.
  std::vector<std::string> args = {parec,
                                   "-d",
                                   "out.monitor",
                                   "--raw",
                                   "--format=float32le",
                                   "--rate=44100",
                                   "--channels=1",
                                   "--latency-msec=5"};
  std::vector<std::string> vars;
  for (const QString& kv : env.toStringList()) vars.push_back(kv.toStdString());
  std::vector<char*> argv, envp;
  // The pointers lead into the strings of args and vars, so neither vector may change from here
  // on; execve needs the closing null in both lists.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    // The kernel ends parec when the thread that forked it dies, so a crashed test leaves no
    // recorder behind. The setting outlasts the exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when the exec failed. _exit leaves out the exit handlers and stdio buffers the
    // child inherited from the parent.
    _exit(127);
  }
  // While the parent held a write end of its own, the reader would get no end of file after parec
  // is gone, and stop() would hang in join().
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return;
  }
  pid_ = pid;
  fd_ = pipeFds[0];
  reader_ = std::thread([this] { read(fd_); });
}

HeardRecording::~HeardRecording() { stop(); }

void HeardRecording::read(int fd) {
  std::vector<char> buffer(4096);
  std::size_t carry = 0;  // bytes of a sample split between two reads
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data() + carry, buffer.size() - carry);
    if (n <= 0) return;
    // Stamped before the lock is taken, so that waiting for another thread does not make the chunk
    // look later.
    const double at = steadySeconds();
    const std::size_t bytes = carry + static_cast<std::size_t>(n);
    const std::size_t whole = bytes / sizeof(float);
    std::lock_guard guard(lock_);
    const std::size_t before = samples_.size();
    samples_.resize(before + whole);
    std::memcpy(samples_.data() + before, buffer.data(), whole * sizeof(float));
    arrivals_.emplace_back(at, samples_.size());
    // With 1026 bytes in hand, 256 floats are stored and 2 bytes move to the front, where the next
    // read continues behind them.
    carry = bytes - whole * sizeof(float);
    std::memmove(buffer.data(), buffer.data() + whole * sizeof(float), carry);
  }
}

bool HeardRecording::waitForSamples(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    {
      // Held for the look only, not for the sleep, so the reader can add samples meanwhile.
      std::lock_guard guard(lock_);
      if (!samples_.empty()) return true;
    }
    QThread::msleep(5);
  }
  return false;
}

// Can be called again, as the destructor does: each handle is reset once released. Ending parec
// first gives the reader its end of file; the descriptor is closed only after the join, so the
// thread cannot read from a closed or reused one.
void HeardRecording::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

std::vector<float> HeardRecording::samples() const {
  std::lock_guard guard(lock_);
  return samples_;
}

double HeardRecording::origin() const {
  double first = std::numeric_limits<double>::infinity();
  // If 4410 samples are in by 10.110 s and 8820 by 10.205 s, the chunks give 10.010 and 10.005,
  // and 10.005 is taken. Without chunks the result is infinity, which indexAt() turns into index
  // 0.
  for (const auto& [at, count] : arrivals_) first = std::min(first, at - count / RATE);
  return first;
}

double HeardRecording::secondsOf(std::size_t index) const {
  std::lock_guard guard(lock_);
  return origin() + static_cast<double>(index) / RATE;
}

std::size_t HeardRecording::indexAt(double seconds) const {
  std::lock_guard guard(lock_);
  const double i = std::round((seconds - origin()) * RATE);
  return i <= 0 ? 0 : static_cast<std::size_t>(i);
}

double HeardRecording::lastHeard() const {
  std::lock_guard guard(lock_);
  if (samples_.empty()) return 0;
  return origin() + static_cast<double>(samples_.size() - 1) / RATE;
}

float HeardRecording::peakBetween(double from, double to) const {
  // samples() and indexAt() each take lock_, which is not recursive, so it must not be held here.
  const std::vector<float> x = samples();
  float peak = 0;
  for (std::size_t i = indexAt(from); i < std::min(x.size(), indexAt(to)); ++i) {
    peak = std::max(peak, std::fabs(x[i]));
  }
  return peak;
}

namespace heard {

std::vector<std::size_t> onsets(const std::vector<float>& x, std::size_t from, float threshold,
                                std::size_t quietFrames) {
  std::vector<std::size_t> found;
  std::size_t quiet = quietFrames;  // the search start counts as after a quiet stretch
  for (std::size_t i = from; i < x.size(); ++i) {
    if (std::fabs(x[i]) > threshold) {
      if (quiet >= quietFrames) found.push_back(i);
      // Each loud sample starts the count afresh, so the ringing of one click is not found as
      // another onset.
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return found;
}

namespace {

constexpr std::size_t WINDOW = 220;  // 5 ms

double rms(const std::vector<float>& x, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < from + WINDOW; ++i) sum += double(x[i]) * x[i];
  return std::sqrt(sum / WINDOW);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // The upper of the two middle values when the count is even; v must not be empty.
  return v[v.size() / 2];
}

}  // namespace

std::optional<std::size_t> silentFrom(const std::vector<float>& x, std::size_t request,
                                      std::size_t span) {
  // Needs 8820 samples (200 ms) ahead of the request to measure the loudness from, and the whole
  // span after it.
  if (request < 8820 || request + span > x.size()) return std::nullopt;
  double before = 0;
  for (std::size_t w = request - 8820; w + WINDOW <= request; w += WINDOW / 2) {
    before = std::max(before, rms(x, w));
  }
  if (before <= 0) return std::nullopt;
  std::optional<std::size_t> lastLoud;
  for (std::size_t w = request; w + WINDOW <= request + span; w += WINDOW / 2) {
    if (rms(x, w) > 0.1 * before) lastLoud = w + WINDOW;
  }
  // The last loud window must be followed by at least 4410 samples (100 ms) of quiet within the
  // span, else the sound may still be going on.
  if (!lastLoud || *lastLoud + 4410 > request + span) return std::nullopt;
  return lastLoud;
}

double gridOrigin(const std::vector<double>& t, double step) {
  std::vector<double> offsets;
  for (std::size_t i = 0; i < t.size(); ++i) offsets.push_back(t[i] - static_cast<double>(i) * step);
  return offsets.empty() ? 0 : median(offsets);
}

double gridDeviation(const std::vector<double>& t, double step) {
  const double origin = gridOrigin(t, step);
  double worst = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    worst = std::max(worst, std::fabs(t[i] - static_cast<double>(i) * step - origin));
  }
  return worst;
}

std::optional<double> stepChangeAt(const std::vector<double>& t, double oldStep, double newStep) {
  // The first interval that is not the old step straddles the change.
  std::size_t split = t.size();
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (std::fabs((t[i] - t[i - 1]) - oldStep) > 0.002) {
      split = i;
      break;
    }
  }
  // Each side needs two clicks for its fit; this also keeps median() from an empty list.
  if (split < 2 || split + 2 > t.size()) return std::nullopt;
  std::vector<double> oldOffsets, newOffsets;
  for (std::size_t i = 0; i < split; ++i) oldOffsets.push_back(t[i] - static_cast<double>(i) * oldStep);
  for (std::size_t i = split; i < t.size(); ++i) {
    newOffsets.push_back(t[i] - static_cast<double>(i) * newStep);
  }
  const double a = median(oldOffsets), c = median(newOffsets);
  // For clicks at 0, 0.5, 1.0, 1.4, 1.8 with steps 0.5 and 0.4, split is 3, a is 0 and c is 0.2,
  // so h is 0.2 / 0.1 = 2 and the change lies at 1.0 s.
  const double h = (c - a) / (oldStep - newStep);  // the click index where the lines meet
  return a + h * oldStep;
}

}  // namespace heard

}  // namespace pindrake::testing
