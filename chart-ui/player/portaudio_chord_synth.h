// The synth that plays through the audio device (PortAudio by default). The device's
// callback mixes each 512-frame block from the mixer as it hands it out, so what is in
// flight is the device's own buffer and that block. The clock follows the frame being
// heard: the frames handed out less the delay the device reports for them. Without a
// running device it follows the monotonic clock, so playback still runs (silently) and
// ends.
//
//   PortAudioChordSynth synth;   // opens nothing yet
//   synth.prepare();             // opens the default output
//   synth.click(true, synth.now() + 0.1);
//
// Notes and clicks are rendered on the synth's render worker, one at a time in the order
// asked for: the caller's thread (the player's scheduler, on the main thread) only hands
// them over, 0.1 s or more ahead of the clock. The audio callback never waits on another
// thread: rendered sounds reach it through a fixed-capacity queue that it drains at the
// top of each callback, finished ones go back to the worker through another, a silence
// is a count it compares, and the clock reads what it last published without a lock. It
// allocates and frees nothing. When the device goes away the synth notices at the next
// `now`, keeps the clock going from where the sound stopped and, while the clock is read
// (while playing), tries every second on the render worker to open the output again,
// playing on from where the clock stands once it opens; after an underrun the next
// `prepare` opens it again with more latency.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "chart-ui/player/audio_device.h"
#include "chart-ui/player/callback_stamp.h"
#include "chart-ui/player/chord_synth.h"
#include "chart-ui/player/mixer.h"
#include "chart-ui/player/render_worker.h"
#include "chart-ui/player/spsc_queue.h"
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
  // While the output is lost, how often the synth tries to open it again.
  static constexpr double RETRY_SEC = 1.0;
  // Rendered sounds on their way to the callback, and finished ones on their way back:
  // as many as the mixer holds.
  static constexpr std::size_t QUEUE_CAPACITY = Mixer::CAPACITY;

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
  // A rendered sound on its way to the mixer.
  struct Placed {
    std::vector<float> samples;
    int64_t frame = 0;
    int32_t key = 0;
    uint64_t generation = 0;  // silences asked for before it
  };

  void hand(float* out, int32_t frames);  // audio thread
  void takeSounds();                      // audio thread: the queue, silences, finished
  // Render worker: hands a rendered sound to the callback, first freeing the finished.
  void place(std::vector<float> samples, int64_t frame, int32_t key, uint64_t generation);
  void freeFinished();  // render worker
  // Main thread: the next note source is `change` made to a copy of the current one; the
  // worker renders the notes asked for before with the one they were asked with.
  template <typename F>
  void changeSource(F&& change);
  double seconds(int64_t nanos) const { return static_cast<double>(nanos) / 1e9; }
  void checkDevice();
  // Stops the device and lets the clock go on from `at` on the monotonic clock.
  void goIdle(double at);
  // Opens the device under deviceLock_ (true when open, also by an earlier retry); any
  // thread. A `retry` opens only while one is wanted.
  bool openDevice(bool retry);
  // Main thread, the device just opened and its callback not yet armed: the frame line
  // goes on from the idle clock, and the callback starts handing it out.
  void arm();
  // Main thread, the output lost: arms a device the worker has opened, or asks the
  // worker to try again once RETRY_SEC has passed since the last try.
  void reopen();
  // The frame heard `sinceMark` seconds after the stamp's callback, in seconds.
  static double frameLine(const CallbackStamp::Value& v, double sinceMark);

  std::unique_ptr<AudioDevice> device_;
  MonotonicClock clock_;
  // Serialises the device's start and stop between the main thread and the worker's
  // retries; the callback never takes it.
  std::mutex deviceLock_;
  // The callback's own: touched elsewhere only while it is not armed.
  Mixer mixer_;
  std::array<float, BLOCK> mix_{};
  std::array<float, BLOCK> block_{};  // the block being handed out
  int32_t blockOffset_ = BLOCK;       // frames of it handed out (BLOCK: mix the next)
  int64_t handed_ = 0;                // frames handed to the device
  uint64_t silencesDone_ = 0;         // the silences applied to the mixer
  // Between the threads, without a lock.
  SpscQueue<Placed, QUEUE_CAPACITY> placed_;                // worker -> callback
  SpscQueue<std::vector<float>, QUEUE_CAPACITY> finished_;  // callback -> worker
  CallbackStamp stamp_;                                    // callback -> clock
  std::atomic<uint64_t> generation_{0};  // silences asked for; written by the main thread
  std::atomic<bool> reopened_{false};    // the device has been opened, not yet armed
  std::atomic<bool> wantReopen_{false};  // the output is lost: retries may open it
  double lastReading_ = 0;  // main thread: the clock never reads less
  std::atomic<float> outputVolume_{0.8f};
  bool running_ = false;        // main thread
  bool started_ = false;        // main thread: a start has succeeded once
  bool lost_ = false;           // main thread: the running device went away
  int64_t lastTry_ = 0;         // main thread: when the worker last tried to reopen
  std::atomic<bool> armed_{false};  // the line is set up: the callback hands it out
  bool originSet_ = false;      // main thread: the idle clock's origin is taken
  int64_t idleMark_ = 0;        // the idle clock reads idleBase_ + time since idleMark_
  double idleBase_ = 0;
  // Written on the main thread only; the worker reads a job's own copy.
  std::shared_ptr<const core::play::sound::NoteSource> source_ =
      std::make_shared<const core::play::sound::NoteSource>();
  float volume_ = 0.8f;
  // Last: its jobs use the members above, and it ends (and joins) before they go.
  RenderWorker worker_;
};

}  // namespace pindrake::ui::player
