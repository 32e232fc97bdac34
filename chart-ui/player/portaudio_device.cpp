#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart-ui/player/audio_device.h"

#ifdef PINDRAKE_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <dirent.h>
#include <pa_linux_alsa.h>
#include <sched.h>
#endif
#ifdef PINDRAKE_HAVE_JACK
#include <jack/jack.h>
#endif

namespace pindrake::ui::player {
namespace {

#ifdef PINDRAKE_HAVE_ALSA
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
#ifdef PINDRAKE_HAVE_JACK
void quietJack(const char*) {}
#endif

// While PortAudio scans the devices, ALSA names every card and plug-in it cannot open
// and JACK every server it cannot reach: dozens of lines on stderr that say nothing
// about the output in use; later ALSA reports each underrun it recovers from, which the
// device answers itself. Both stay quiet for the life of the process: what fails is
// reported by the device.
void quietSoundLibraries() {
#ifdef PINDRAKE_HAVE_ALSA
  snd_lib_error_set_handler(&quietAlsa);
#endif
#ifdef PINDRAKE_HAVE_JACK
  jack_set_error_function(&quietJack);
  jack_set_info_function(&quietJack);
#endif
}

// With so little buffered, a busy machine must not keep the callback waiting: ALSA's
// callback thread asks for real-time scheduling, which it gets where the user may
// (otherwise it runs as before).
void realtime([[maybe_unused]] PaStream* stream, [[maybe_unused]] PaHostApiIndex api) {
#ifdef PINDRAKE_HAVE_ALSA
  const PaHostApiInfo* info = Pa_GetHostApiInfo(api);
  if (info && info->type == paALSA) PaAlsa_EnableRealtimeScheduling(stream, 1);
#endif
}

// Through ALSA's pulse plugin the sound reaches the server from a thread of the plugin's
// own ("threaded-ml", the PulseAudio client's loop), not from the callback: on a busy
// machine it waits behind every other process and the server runs dry. Once the stream
// runs, that thread gets the callback's real-time priority, where the user may.
void realtimeSoundServerClient() {
#ifdef PINDRAKE_HAVE_ALSA
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + e->d_name + "/comm";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) continue;
    char name[32] = {};
    const bool read = std::fgets(name, sizeof name, f) != nullptr;
    std::fclose(f);
    if (!read || std::strncmp(name, "threaded-ml", 11) != 0) continue;
    sched_param param{};
    param.sched_priority = 1;
    sched_setscheduler(static_cast<pid_t>(std::atoi(e->d_name)), SCHED_FIFO, &param);
  }
  closedir(tasks);
#endif
}

class PortAudioDevice final : public AudioDevice {
 public:
  ~PortAudioDevice() override {
    stop();
    if (initialized_) Pa_Terminate();
  }

  bool start(Render render, void* context) override {
    stop();
    quietSoundLibraries();
    // PortAudio lists the devices when it starts: after a failure or a lost device it
    // starts again, so that a device plugged in since is found. A stream closed only to
    // ask for more latency opens again on the same list, at once.
    if (initialized_ && rescan_) {
      Pa_Terminate();
      initialized_ = false;
    }
    rescan_ = true;
    if (!initialized_) {
      if (const PaError e = Pa_Initialize(); e != paNoError) return failed(e);
      initialized_ = true;
    }
    const PaDeviceIndex index = Pa_GetDefaultOutputDevice();
    if (index == paNoDevice) return failed(paDeviceUnavailable);
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    if (info == nullptr) return failed(paDeviceUnavailable);
    PaStreamParameters out{};
    out.device = index;
    out.channelCount = 1;
    out.sampleFormat = paFloat32;
    out.suggestedLatency = std::max(asked_.seconds(), info->defaultLowOutputLatency);
    render_ = render;
    context_ = context;
    finished_.store(false);
    starved_.store(false);
    PaStream* stream = nullptr;
    if (const PaError e = Pa_OpenStream(&stream, nullptr, &out, SAMPLE_RATE, BLOCK_FRAMES,
                                        paClipOff, &callback, this);
        e != paNoError) {
      return failed(e);
    }
    const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream);
    latency_.store(streamInfo && streamInfo->outputLatency > 0 ? streamInfo->outputLatency
                                                               : out.suggestedLatency);
    realtime(stream, info->hostApi);
    Pa_SetStreamFinishedCallback(stream, &finished);
    if (const PaError e = Pa_StartStream(stream); e != paNoError) {
      Pa_CloseStream(stream);
      return failed(e);
    }
    realtimeSoundServerClient();
    stream_ = stream;
    reported_ = false;
    return true;
  }

  bool running() const override {
    return stream_ != nullptr && !finished_.load() && Pa_IsStreamActive(stream_) == 1;
  }

  void stop() override {
    if (stream_ == nullptr) return;
    rescan_ = !(starved_.load() && running());
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
    if (starved_.load()) asked_.raise();
    latency_.store(0);
  }

  double latencySec() const override { return stream_ ? latency_.load() : 0.0; }
  bool starved() const override { return stream_ != nullptr && starved_.load(); }

 private:
  static int callback(const void*, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                      void* self) {
    auto* device = static_cast<PortAudioDevice*>(self);
    if (flags & paOutputUnderflow) device->starved_.store(true, std::memory_order_relaxed);
    device->render_(device->context_, static_cast<float*>(output), static_cast<int32_t>(frames),
                    OutputLatency::delayOf(time->outputBufferDacTime, time->currentTime,
                                           device->latency_.load(std::memory_order_relaxed)));
    return paContinue;
  }
  static void finished(void* self) { static_cast<PortAudioDevice*>(self)->finished_.store(true); }

  // Once per run of failures: a later success makes the next failure worth a line.
  bool failed(PaError e) {
    if (!reported_) {
      std::fprintf(stderr, "Pindrake: the sound output could not be opened (%s); playing without sound\n",
                   Pa_GetErrorText(e));
      reported_ = true;
    }
    return false;
  }

  bool initialized_ = false;
  bool rescan_ = true;  // list the devices again at the next start
  bool reported_ = false;
  PaStream* stream_ = nullptr;
  Render render_ = nullptr;
  void* context_ = nullptr;
  OutputLatency asked_;
  std::atomic<double> latency_{0};
  std::atomic<bool> finished_{false};
  std::atomic<bool> starved_{false};
};

}  // namespace

void OutputLatency::raise() { seconds_ = std::min(seconds_ * 2, MOST_SEC); }

double OutputLatency::delayOf(double dacTime, double currentTime, double fallback) {
  const double d = dacTime - currentTime;
  if (dacTime <= 0 || currentTime <= 0 || !(d >= 0 && d < 2.0)) return fallback;
  return d;
}

std::unique_ptr<AudioDevice> makePortAudioDevice() { return std::make_unique<PortAudioDevice>(); }

}  // namespace pindrake::ui::player
