/*
 * Implements the player's test doubles. The fake device stores the render callback and context it
 * is started with in a state shared with the test, and the test's own call to pull then runs that
 * callback in place of an audio thread. PulseArranger turns a timeline into two notes a pulse, so
 * a test can work out what must sound by counting.
 */
#include "testing/chart-ui/player_test_support.h"

#include <cmath>

#include "core/chart/ireal.h"
#include "core/play/timed_timeline.h"

namespace pindrake::ui::player::testing {

std::vector<float> DeviceState::pull(int32_t frames) {
  // One sample a frame, zeroed first, so a stopped device yields silence of the asked length.
  std::vector<float> out(static_cast<std::size_t>(frames), 0.0f);
  // A real device asks for a block long after its sounds were handed over; pulled at
  // once, this one lets the synth finish rendering them first.
  if (running && render) static_cast<PortAudioChordSynth*>(context)->finishRendering();
  if (running && render) render(context, out.data(), frames, delay);
  return out;
}

bool FakeDevice::start(Render render, void* context) {
  ++state_->starts;
  // A failed start still counts in starts. With failStarts at 2, the third call succeeds.
  if (state_->failStarts > 0) {
    --state_->failStarts;
    return false;
  }
  state_->render = render;
  state_->context = context;
  state_->running = true;
  return true;
}

void FakeDevice::stop() {
  // Stopping a device that is already stopped leaves stops alone, so the count holds real stops.
  if (!state_->running && !state_->render) return;
  ++state_->stops;
  state_->running = false;
  state_->render = nullptr;
}

core::play::Take PulseArranger::arrange(const core::PlaybackTimeline& timeline,
                                        const core::play::ArrangeSetup& setup) {
  if (setups_) setups_->push_back(setup);
  const core::play::TimedTimeline pulses = core::play::toPulses(timeline);
  core::play::Take take{{}, pulses.totalSec, setup.tempo, setup.timeSignature,
                        setup.style, setup.title, setup.seed};
  // The small margin keeps a total such as 7.9999999999 from losing its eighth pulse.
  const int32_t n = static_cast<int32_t>(std::floor(pulses.totalSec + 1e-9));
  for (int32_t i = 0; i < n; ++i) {
    take.notes.push_back({core::play::Part::BASS, double(i), 1.0, 36 + i % 24, 100});
    take.notes.push_back({core::play::Part::DRUMS, double(i), 0.25, 42, 90});
  }
  return take;
}

core::IRealChart chartOf(const std::string& music, std::optional<std::string> style,
                         std::optional<int32_t> tempo, std::string key, bool minor) {
  core::IRealChart chart;
  chart.meta.title = "Test";
  chart.meta.style = std::move(style);
  chart.meta.key = std::move(key);
  chart.meta.minor = minor;
  chart.meta.timeSignature = core::TimeSignature::DEFAULT;
  chart.meta.tempo = tempo;
  chart.cells = core::IReal::parseCells(music);
  return chart;
}

}  // namespace pindrake::ui::player::testing
