// The synth that plays through the audio device (PortAudio by default). The device's
// callback mixes each 512-frame block from the mixer under the one lock as it hands it
// out, so what is in flight is the device's own buffer and that block. The clock follows
// the frame being heard: the frames handed out less the delay the device reports for
// them. Without a running device it follows the monotonic clock, so playback still runs
// (silently) and ends.
//
//   PortAudioChordSynth synth;   // opens nothing yet
//   synth.prepare();             // opens the default output
//   synth.click(true, synth.now() + 0.1);
//
// Notes and clicks are rendered on the synth's render worker, one at a time in the order
// asked for, and placed in the mixer under the lock: the caller's thread (the player's
// scheduler, on the main thread) only hands them over, 0.1 s or more ahead of the
// clock. The audio callback allocates and frees nothing and takes the lock only to mix. When the device
// goes away the synth notices at the next `now`, keeps the clock going from where the
// sound stopped, and opens the device again at the next `prepare`; after an underrun
// the next `prepare` opens it again with more latency.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "chart-ui/player/audio_device.h"
#include "chart-ui/player/chord_synth.h"
#include "chart-ui/player/mixer.h"
#include "chart-ui/player/render_worker.h"
#include "core/play/sound/note_source.h"

namespace pindrake::ui::player {

// Monotonic time in nanoseconds.
using MonotonicClock = std::function<int64_t()>;
int64_t steadyNanos();

class PortAudioChordSynth final : public ChordSynth {
 public:
  static constexpr int32_t SAMPLE_RATE = AudioDevice::SAMPLE_RATE;
  static constexpr int32_t BLOCK = AudioDevice::BLOCK_FRAMES;
  static constexpr int32_t CLICK_FRAMES = 4189;  // 95 ms
  // Without a callback for this long, a running stream counts as lost. A sound server
  // may take its first blocks a second or more after the stream's pre-fill, and take
  // blocks in bursts up to two seconds apart (PulseAudio's null sink when a recorder
  // asks for a long latency): such gaps hold the clock, they do not end the sound.
  static constexpr double STALL_SEC = 3.0;

  explicit PortAudioChordSynth(std::unique_ptr<AudioDevice> device = makePortAudioDevice(),
                               MonotonicClock clock = steadyNanos);
  ~PortAudioChordSynth() override;
  PortAudioChordSynth(const PortAudioChordSynth&) = delete;
  PortAudioChordSynth& operator=(const PortAudioChordSynth&) = delete;

  void prepare() override;
  double now() override;
  void note(core::play::Part part, int32_t key, int32_t velocity, double durationSec, float gain,
            double atSec) override;
  void click(bool accent, double atSec) override;
  void silence() override;
  void useSoundFont(std::shared_ptr<const core::soundfont::SoundFont> bank) override;
  void setStyle(std::optional<std::string> style) override;
  float volume() const override { return volume_; }
  void setVolume(float volume) override;
  // The device's latency and two blocks more: the one mixed ahead and the callback's
  // own granularity.
  double leadSec() const override;

  // Whether the device runs (sounds are kept, not dropped).
  bool running() const { return running_; }
  // The latency the running device reports (0 when none runs).
  double outputLatency() const { return running_ ? device_->latencySec() : 0.0; }
  // Whether the running device has run dry since it started.
  bool starved() const { return running_ && device_->starved(); }
  // The note source of the notes asked for next; valid until the next useSoundFont or
  // setStyle.
  const core::play::sound::NoteSource& source() const { return *source_; }
  // Waits until every note and click asked for so far is rendered and placed. A device
  // asks for a block long after its sounds were handed over; one pulled by hand (a
  // test's, an offline render's) waits for them first.
  void finishRendering() { worker_.finish(); }

  // The device callback: hands out `frames` samples, mixing blocks as they are needed;
  // the first is heard `delaySec` after the call. Audio thread only.
  static void render(void* self, float* out, int32_t frames, double delaySec);

  // The frame `atSec` falls on: nearest, halves up, saturated to 64 bits.
  static int64_t frameAt(double atSec);

 private:
  void hand(float* out, int32_t frames);  // audio thread, under the lock
  // Render worker: places a rendered sound unless a silence came since it was asked for.
  void place(std::vector<float> samples, int64_t frame, int32_t key, uint64_t generation);
  // Main thread: the next note source is `change` made to a copy of the current one; the
  // worker renders the notes asked for before with the one they were asked with.
  template <typename F>
  void changeSource(F&& change);
  double seconds(int64_t nanos) const { return static_cast<double>(nanos) / 1e9; }
  void checkDevice();
  // Stops the device and lets the clock go on from `at` on the monotonic clock.
  void goIdle(double at);
  // The frame heard `sinceMark` seconds after the last callback, in seconds; under the
  // lock.
  double frameLine(double sinceMark) const;

  std::unique_ptr<AudioDevice> device_;
  MonotonicClock clock_;
  std::mutex lock_;
  Mixer mixer_;                                       // guarded by lock_
  std::array<float, BLOCK> mix_{};    // guarded by lock_
  std::array<float, BLOCK> block_{};  // the block being handed out; guarded by lock_
  int32_t blockOffset_ = BLOCK;       // frames of it handed out (BLOCK: mix the next)
  int64_t handed_ = 0;                // frames handed to the device; guarded by lock_
  double heardBase_ = 0;              // the frame heard at lastMark_; guarded by lock_
  int64_t lastMark_ = 0;              // the latest callback; guarded by lock_
  double lastReading_ = 0;            // main thread: the clock never reads less
  std::atomic<float> outputVolume_{0.8f};
  bool running_ = false;        // main thread
  bool started_ = false;        // main thread: a start has succeeded once
  std::atomic<bool> armed_{false};  // the line is set up: the callback hands it out
  bool originSet_ = false;      // main thread: the idle clock's origin is taken
  int64_t idleMark_ = 0;        // the idle clock reads idleBase_ + time since idleMark_
  double idleBase_ = 0;
  // Written on the main thread only; the worker reads a job's own copy.
  std::shared_ptr<const core::play::sound::NoteSource> source_ =
      std::make_shared<const core::play::sound::NoteSource>();
  uint64_t generation_ = 0;  // silences so far; written on the main thread under lock_
  float volume_ = 0.8f;
  // Last: its jobs use the members above, and it ends (and joins) before they go.
  RenderWorker worker_;
};

}  // namespace pindrake::ui::player
