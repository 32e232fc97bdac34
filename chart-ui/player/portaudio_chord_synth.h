// The synth that plays through the audio device (PortAudio by default): four pre-mixed
// 512-frame blocks in flight, each handed to the device's callback in turn and mixed
// again from the mixer under the one lock once it has been taken. The clock counts the
// frames taken; without a running device it follows the monotonic clock, so playback
// still runs (silently) and ends.
//
//   PortAudioChordSynth synth;   // opens nothing yet
//   synth.prepare();             // opens the default output
//   synth.click(true, synth.now() + 0.1);
//
// Notes and clicks are rendered on the caller's thread, outside the lock; the audio
// callback allocates and frees nothing and takes the lock only to mix one block. When
// the device goes away the synth notices at the next `now`, keeps the clock going from
// where the frames stopped, and opens the device again at the next `prepare`.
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
#include "core/play/sound/note_source.h"

namespace pindrake::ui::player {

// Monotonic time in nanoseconds.
using MonotonicClock = std::function<int64_t()>;
int64_t steadyNanos();

class PortAudioChordSynth final : public ChordSynth {
 public:
  static constexpr int32_t SAMPLE_RATE = AudioDevice::SAMPLE_RATE;
  static constexpr int32_t BLOCK = AudioDevice::BLOCK_FRAMES;
  static constexpr int32_t BLOCKS = 4;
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

  // Whether the device runs (sounds are kept, not dropped).
  bool running() const { return running_; }
  const core::play::sound::NoteSource& source() const { return source_; }

  // The device callback: hands out `frames` samples of the queued blocks, mixing each
  // consumed block again. Audio thread only.
  static void render(void* self, float* out, int32_t frames);

  // The frame `atSec` falls on: nearest, halves up, saturated to 64 bits.
  static int64_t frameAt(double atSec);

 private:
  void consumeBlock(float* out, int32_t frames);  // audio thread
  void refill(std::size_t slot);                  // under the lock
  void place(std::vector<float> samples, double atSec, int32_t key);
  double seconds(int64_t nanos) const { return static_cast<double>(nanos) / 1e9; }
  void checkDevice();
  // The clock `sinceMark` seconds after the last block was taken; under the lock.
  double frameLine(double sinceMark) const;

  std::unique_ptr<AudioDevice> device_;
  MonotonicClock clock_;
  std::mutex lock_;
  Mixer mixer_;                                       // guarded by lock_
  std::array<float, BLOCK> mix_{};                    // guarded by lock_
  std::array<std::array<float, BLOCK>, BLOCKS> blocks_{};
  std::size_t head_ = 0;        // the block the device takes next (audio thread)
  int32_t headOffset_ = 0;      // frames of it already taken (audio thread)
  int64_t framesPlayed_ = 0;    // guarded by lock_
  int64_t lastMark_ = 0;        // guarded by lock_
  std::atomic<float> outputVolume_{0.8f};
  bool running_ = false;        // main thread
  bool started_ = false;        // main thread: a start has succeeded once
  std::atomic<bool> armed_{false};  // the blocks are filled: the callback hands them out
  bool originSet_ = false;      // main thread: the idle clock's origin is taken
  int64_t idleMark_ = 0;        // the idle clock reads idleBase_ + time since idleMark_
  double idleBase_ = 0;
  core::play::sound::NoteSource source_;
  float volume_ = 0.8f;
};

}  // namespace pindrake::ui::player
