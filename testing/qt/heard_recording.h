// What a PulseAudio null sink played, each sample placed on the steady clock, so that a
// test can tell when a person would have heard a sound: how long after a key press or a
// call, and how far from the beat. parec records the sink's monitor; a reader thread
// stamps every chunk as it arrives, and the earliest stamp less the samples before it
// gives the moment the first sample was heard (a chunk can arrive late, never early).
//
//   HeardRecording rec(server.environment());
//   const double asked = steadySeconds();
//   player.play();
//   ...
//   rec.stop();
//   const auto clicks = heard::onsets(rec.samples(), rec.indexAt(asked));
//   const double latency = rec.secondsOf(clicks.at(0)) - asked;
#pragma once

#include <QtCore/QProcessEnvironment>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pindrake::testing {

// Seconds on the system's monotonic clock, the clock every process shares.
double steadySeconds();

class HeardRecording {
 public:
  static constexpr double RATE = 44100.0;

  // Starts parec on the sink "out" of the server `env` points at.
  explicit HeardRecording(const QProcessEnvironment& env);
  ~HeardRecording();
  HeardRecording(const HeardRecording&) = delete;
  HeardRecording& operator=(const HeardRecording&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits up to `timeoutMs` for the first samples; false when none came.
  bool waitForSamples(int timeoutMs);
  // Ends parec; the samples stay.
  void stop();

  std::vector<float> samples() const;
  // The steady-clock second at which sample `index` was heard, and the reverse.
  double secondsOf(std::size_t index) const;
  std::size_t indexAt(double seconds) const;
  // The loudest sample heard between the two steady-clock seconds.
  float peakBetween(double from, double to) const;
  // The steady-clock second the latest sample was heard at; 0 before the first.
  double lastHeard() const;

 private:
  void read(int fd);
  double origin() const;  // under lock_

  int pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  mutable std::mutex lock_;
  std::vector<float> samples_;
  // (arrival, samples received so far) per chunk.
  std::vector<std::pair<double, std::size_t>> arrivals_;
};

// Timing read from a recording; indices are samples at 44,100 Hz.
namespace heard {

// Where sounds begin: the first sample above `threshold` after at least `quietFrames`
// at or below it, searched from `from` on.
std::vector<std::size_t> onsets(const std::vector<float>& x, std::size_t from,
                                float threshold = 0.01f, std::size_t quietFrames = 2205);

// The sample from which the sound stays below a tenth (-20 dB) of its loudest 5 ms
// before `request`: where a stop asked for at `request` has been heard to end. None
// when the sound was already that quiet or never falls that low within `span` frames.
std::optional<std::size_t> silentFrom(const std::vector<float>& x, std::size_t request,
                                      std::size_t span = 44100);

// The grid of step `step` seconds that fits the times `t` (one a step, in order) best:
// the moment of its first step, the median of what each time gives for it.
double gridOrigin(const std::vector<double>& t, double step);

// How far the times `t` stray from that grid: the largest distance, in seconds.
double gridDeviation(const std::vector<double>& t, double step);

// Where a metronome's step changed from `oldStep` to `newStep` seconds: the clicks
// `t` (in order, the change among them) are fitted by the two grids, and the moment
// both grids give for the position where one turns into the other is returned. None
// when fewer than two clicks lie on either side of the change.
std::optional<double> stepChangeAt(const std::vector<double>& t, double oldStep, double newStep);

}  // namespace heard

}  // namespace pindrake::testing
