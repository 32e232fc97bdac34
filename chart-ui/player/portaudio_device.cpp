#include <portaudio.h>

#include <algorithm>
#include <atomic>

#include "chart-ui/player/audio_device.h"

namespace pindrake::ui::player {
namespace {

// A busy machine must not starve the stream: a quarter second of buffer.
constexpr double MIN_LATENCY_SEC = 0.25;

class PortAudioDevice final : public AudioDevice {
 public:
  ~PortAudioDevice() override {
    stop();
    if (initialized_) Pa_Terminate();
  }

  bool start(Render render, void* context) override {
    stop();
    // PortAudio lists the devices when it starts: after a failure or a lost device it
    // starts again, so that a device plugged in since is found.
    if (initialized_) {
      Pa_Terminate();
      initialized_ = false;
    }
    if (Pa_Initialize() != paNoError) return false;
    initialized_ = true;
    const PaDeviceIndex index = Pa_GetDefaultOutputDevice();
    if (index == paNoDevice) return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    if (info == nullptr) return false;
    PaStreamParameters out{};
    out.device = index;
    out.channelCount = 1;
    out.sampleFormat = paFloat32;
    // The clock counts frames as they are taken, so a roomy latency costs no accuracy
    // and keeps a busy machine from under-running.
    out.suggestedLatency = std::max(info->defaultHighOutputLatency, MIN_LATENCY_SEC);
    render_ = render;
    context_ = context;
    finished_.store(false);
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, nullptr, &out, SAMPLE_RATE, BLOCK_FRAMES, paClipOff, &callback,
                      this) != paNoError) {
      return false;
    }
    Pa_SetStreamFinishedCallback(stream, &finished);
    if (Pa_StartStream(stream) != paNoError) {
      Pa_CloseStream(stream);
      return false;
    }
    stream_ = stream;
    return true;
  }

  bool running() const override {
    return stream_ != nullptr && !finished_.load() && Pa_IsStreamActive(stream_) == 1;
  }

  void stop() override {
    if (stream_ == nullptr) return;
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
  }

 private:
  static int callback(const void*, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self) {
    auto* device = static_cast<PortAudioDevice*>(self);
    device->render_(device->context_, static_cast<float*>(output), static_cast<int32_t>(frames));
    return paContinue;
  }
  static void finished(void* self) { static_cast<PortAudioDevice*>(self)->finished_.store(true); }

  bool initialized_ = false;
  PaStream* stream_ = nullptr;
  Render render_ = nullptr;
  void* context_ = nullptr;
  std::atomic<bool> finished_{false};
};

}  // namespace

std::unique_ptr<AudioDevice> makePortAudioDevice() { return std::make_unique<PortAudioDevice>(); }

}  // namespace pindrake::ui::player
