// The audio-output layer under the synth: one mono 32-bit float stream at 44,100 Hz
// whose callback, on the device's own thread, asks for 512 frames at a time and says
// when the first of them will be heard.
//
//   std::unique_ptr<AudioDevice> device = makePortAudioDevice();
//   if (device->start(&render, context)) ...  // render(context, out, frames, delay)
//
// `start`, `running`, `stop`, `latencySec` and `starved` are called on the main thread.
#pragma once

#include <cstdint>
#include <memory>

namespace pindrake::ui::player {

class AudioDevice {
 public:
  static constexpr int32_t SAMPLE_RATE = 44100;
  static constexpr int32_t BLOCK_FRAMES = 512;

  // Fills `out` with `frames` mono samples, the first of which is heard `delaySec`
  // seconds after the call began; runs on the audio thread.
  using Render = void (*)(void* context, float* out, int32_t frames, double delaySec);

  virtual ~AudioDevice() = default;
  // Opens the system's default output and starts calling `render`; false when no
  // stream could be opened or started (nothing is left open then).
  virtual bool start(Render render, void* context) = 0;
  // Whether the started stream still runs: false before `start`, after `stop`, and once
  // the device has gone away or the stream failed.
  virtual bool running() const = 0;
  // Stops the stream and closes it; `render` is not called any more once this returns.
  virtual void stop() = 0;
  // The seconds from a callback to the sound of its first frame, as the open stream
  // reports it; 0 when none is open.
  virtual double latencySec() const = 0;
  // Whether the open stream has run dry (an underrun) since it started: the next
  // start asks for more latency.
  virtual bool starved() const = 0;
};

// The latency asked of the output: three blocks to begin with (with the block the
// callback mixes as it hands it over, four blocks are in flight), twice the last after
// an underrun, never beyond a quarter second.
class OutputLatency {
 public:
  static constexpr double FIRST_SEC = 3.0 * AudioDevice::BLOCK_FRAMES / AudioDevice::SAMPLE_RATE;
  static constexpr double MOST_SEC = 0.25;

  double seconds() const { return seconds_; }
  void raise();
  // The seconds from a callback to the sound of its first frame, from the two stream
  // times the device gives; `fallback` when it gives none (zero) or one beyond reason.
  static double delayOf(double dacTime, double currentTime, double fallback);

 private:
  double seconds_ = FIRST_SEC;
};

// The default output through PortAudio (on Linux, ALSA's default, which reaches
// PulseAudio or PipeWire). PortAudio is initialised at the first `start`, not here.
// It asks for the OutputLatency (or the device's least, when that is more). The sound
// libraries under it print nothing; a failure to open the output is reported once on
// stderr.
std::unique_ptr<AudioDevice> makePortAudioDevice();

}  // namespace pindrake::ui::player
