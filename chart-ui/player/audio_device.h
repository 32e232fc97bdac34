// The audio-output layer under the synth: one mono 32-bit float stream at 44,100 Hz
// whose callback, on the device's own thread, asks for 512 frames at a time.
//
//   std::unique_ptr<AudioDevice> device = makePortAudioDevice();
//   if (device->start(&render, context)) ...  // render(context, out, frames) on the audio thread
//
// `start`, `running` and `stop` are called on the main thread.
#pragma once

#include <cstdint>
#include <memory>

namespace pindrake::ui::player {

class AudioDevice {
 public:
  static constexpr int32_t SAMPLE_RATE = 44100;
  static constexpr int32_t BLOCK_FRAMES = 512;

  // Fills `out` with `frames` mono samples; runs on the audio thread.
  using Render = void (*)(void* context, float* out, int32_t frames);

  virtual ~AudioDevice() = default;
  // Opens the system's default output and starts calling `render`; false when no
  // stream could be opened or started (nothing is left open then).
  virtual bool start(Render render, void* context) = 0;
  // Whether the started stream still runs: false before `start`, after `stop`, and once
  // the device has gone away or the stream failed.
  virtual bool running() const = 0;
  // Stops the stream and closes it; `render` is not called any more once this returns.
  virtual void stop() = 0;
};

// The default output through PortAudio (on Linux, ALSA's default, which reaches
// PulseAudio or PipeWire). PortAudio is initialised at the first `start`, not here.
std::unique_ptr<AudioDevice> makePortAudioDevice();

}  // namespace pindrake::ui::player
