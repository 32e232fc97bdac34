// Test doubles for the player: a fake monotonic clock, an audio device the test pumps
// by hand, a synth that records what it is asked to play, an arranger that plays one
// bass note and one drum note per pulse, and small charts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart-ui/player/audio_device.h"
#include "chart-ui/player/chord_synth.h"
#include "chart-ui/player/portaudio_chord_synth.h"
#include "core/chart/model.h"
#include "core/play/arranger.h"

namespace pindrake::ui::player::testing {

struct FakeClock {
  std::shared_ptr<int64_t> nanos = std::make_shared<int64_t>(1'000'000'000);
  MonotonicClock fn() const {
    return [n = nanos] { return *n; };
  }
  void advance(double seconds) { *nanos += static_cast<int64_t>(seconds * 1e9); }
};

// What the test sees of a fake device; shared with the device the synth owns.
struct DeviceState {
  int failStarts = 0;  // this many starts fail before one succeeds
  int starts = 0;
  int stops = 0;
  bool running = false;
  bool starved = false;     // the device reports an underrun
  double latency = 0;       // what the device reports as its latency
  double delay = 0;         // the delay each pull reports for its first frame
  AudioDevice::Render render = nullptr;
  void* context = nullptr;
  // Takes `frames` frames from the synth as the device would (no-op when stopped).
  std::vector<float> pull(int32_t frames);
};

class FakeDevice : public AudioDevice {
 public:
  explicit FakeDevice(std::shared_ptr<DeviceState> state) : state_(std::move(state)) {}
  bool start(Render render, void* context) override;
  bool running() const override { return state_->running; }
  void stop() override;
  double latencySec() const override { return state_->running ? state_->latency : 0.0; }
  bool starved() const override { return state_->running && state_->starved; }

 private:
  std::shared_ptr<DeviceState> state_;
};

// One call the recording synth received.
struct Heard {
  bool click;
  bool accent;
  core::play::Part part;
  int32_t key;
  int32_t velocity;
  double durationSec;
  float gain;
  double atSec;
};

class RecordingSynth : public ChordSynth {
 public:
  struct State {
    double now = 0;
    double lead = 0;
    int prepares = 0;
    int silences = 0;
    std::vector<Heard> heard;
    std::optional<std::string> style;
    std::vector<std::shared_ptr<const core::soundfont::SoundFont>> banks;
    float volume = 0.8f;
  };
  explicit RecordingSynth(std::shared_ptr<State> state) : s_(std::move(state)) {}
  void prepare() override { ++s_->prepares; }
  double now() override { return s_->now; }
  double leadSec() const override { return s_->lead; }
  void note(core::play::Part part, int32_t key, int32_t velocity, double durationSec, float gain,
            double atSec) override {
    s_->heard.push_back({false, false, part, key, velocity, durationSec, gain, atSec});
  }
  void click(bool accent, double atSec) override {
    s_->heard.push_back({true, accent, core::play::Part::PIANO, 0, 0, 0, 0, atSec});
  }
  void silence() override { ++s_->silences; }
  void useSoundFont(std::shared_ptr<const core::soundfont::SoundFont> bank) override {
    s_->banks.push_back(std::move(bank));
  }
  void setStyle(std::optional<std::string> style) override { s_->style = std::move(style); }
  float volume() const override { return s_->volume; }
  void setVolume(float v) override { s_->volume = v; }

 private:
  std::shared_ptr<State> s_;
};

// Per pulse of the timeline: a bass note (pitch 36 + the pulse's index within the take,
// modulo 24) and a drum note (key 42). Records every setup it is given.
class PulseArranger : public core::play::Arranger {
 public:
  explicit PulseArranger(std::shared_ptr<std::vector<core::play::ArrangeSetup>> setups)
      : setups_(std::move(setups)) {}
  core::play::Take arrange(const core::PlaybackTimeline& timeline,
                           const core::play::ArrangeSetup& setup) override;

 private:
  std::shared_ptr<std::vector<core::play::ArrangeSetup>> setups_;
};

// A chart of the given music string (title "Test", key C, 4/4 unless the music says
// otherwise), with optional style and tempo.
core::IRealChart chartOf(const std::string& music, std::optional<std::string> style = "Medium Swing",
                         std::optional<int32_t> tempo = 120, std::string key = "C",
                         bool minor = false);

}  // namespace pindrake::ui::player::testing
