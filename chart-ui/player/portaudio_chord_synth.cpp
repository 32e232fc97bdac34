#include "chart-ui/player/portaudio_chord_synth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/play/sound/tone.h"
#include "core/play/sound/tone_renderer.h"

namespace pindrake::ui::player {

using core::play::Part;
using core::play::sound::Tone;
using core::play::sound::ToneRenderer;

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

PortAudioChordSynth::PortAudioChordSynth(std::unique_ptr<AudioDevice> device,
                                         MonotonicClock clock)
    : device_(std::move(device)), clock_(std::move(clock)), mixer_(SAMPLE_RATE) {
  lastMark_ = clock_();
}

PortAudioChordSynth::~PortAudioChordSynth() {
  // The callback reads this synth: the stream is closed before anything else goes.
  if (device_) device_->stop();
}

void PortAudioChordSynth::prepare() {
  if (running_) checkDevice();
  // An underrun since the last start: open again, asking for more latency.
  if (running_ && device_->starved()) goIdle(now());
  if (running_ || !device_) return;
  armed_.store(false);
  if (!device_->start(&PortAudioChordSynth::render, this)) return;
  {
    std::lock_guard guard(lock_);
    // A restart continues the frame line from the idle clock, so the clock never goes
    // back; at the first start every counter is 0.
    if (started_) {
      const double idle = idleBase_ + seconds(clock_() - idleMark_);
      handed_ = std::max({handed_, static_cast<int64_t>(std::ceil(idle * SAMPLE_RATE)),
                          mixer_.position()});
      mixer_.advanceTo(handed_);
      lastReading_ = std::max(lastReading_, idle);
    } else {
      lastReading_ = 0;
    }
    blockOffset_ = BLOCK;
    // Nothing handed yet is heard: the clock waits at the line's start until it is.
    heardBase_ = static_cast<double>(handed_);
    lastMark_ = clock_();
    outputVolume_.store(volume_);
  }
  started_ = true;
  running_ = true;
  // Until now the callback has handed out silence and counted nothing.
  armed_.store(true, std::memory_order_release);
}

void PortAudioChordSynth::checkDevice() {
  bool lost = !device_->running();
  double at = 0;
  {
    std::lock_guard guard(lock_);
    const double e = seconds(clock_() - lastMark_);
    if (e > STALL_SEC) lost = true;
    at = std::max(lastReading_, frameLine(e));
  }
  if (lost) goIdle(at);
}

void PortAudioChordSynth::goIdle(double at) {
  // Stopped outside the lock: the callback may be waiting for it.
  device_->stop();
  running_ = false;
  originSet_ = true;
  idleBase_ = at;
  idleMark_ = clock_();
}

double PortAudioChordSynth::now() {
  if (running_) checkDevice();
  if (!running_) {
    if (!originSet_) {
      originSet_ = true;
      idleMark_ = clock_();
      idleBase_ = 0;
    }
    return idleBase_ + seconds(clock_() - idleMark_);
  }
  std::lock_guard guard(lock_);
  lastReading_ = std::max(lastReading_, frameLine(seconds(clock_() - lastMark_)));
  return lastReading_;
}

double PortAudioChordSynth::frameLine(double sinceMark) const {
  // The line runs on with the wall clock from the latest callback's heard frame, but
  // never past what the device has been given.
  const double heard = heardBase_ + std::max(sinceMark, 0.0) * SAMPLE_RATE;
  return std::min(heard, static_cast<double>(handed_)) / SAMPLE_RATE;
}

double PortAudioChordSynth::leadSec() const {
  return running_ ? device_->latencySec() + 2.0 * BLOCK / SAMPLE_RATE : 0.0;
}

int64_t PortAudioChordSynth::frameAt(double atSec) {
  if (std::isnan(atSec)) throw std::invalid_argument("the time of a sound is not a number");
  const double x = std::floor(atSec * SAMPLE_RATE + 0.5);
  if (x >= 9.2233720368547758e18) return INT64_MAX;
  if (x <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(x);
}

void PortAudioChordSynth::place(std::vector<float> samples, int64_t frame, int32_t key, uint64_t generation) {
  std::vector<Mixer::Sound> finished;
  {
    std::lock_guard guard(lock_);
    mixer_.reclaim(finished);
    if (generation == generation_) mixer_.schedule(std::move(samples), frame, key);
  }
  // `finished` (and a dropped sound) is freed here, outside the lock and off the audio
  // thread.
}

template <typename F>
void PortAudioChordSynth::changeSource(F&& change) {
  auto next = std::make_shared<core::play::sound::NoteSource>(*source_);
  change(*next);
  source_ = std::move(next);
}

void PortAudioChordSynth::note(Part part, int32_t key, int32_t velocity, double durationSec,
                               float gain, double atSec) {
  if (std::isnan(atSec)) throw std::invalid_argument("the time of a sound is not a number");
  if (!running_) return;
  const core::play::sound::NoteSource& source = *source_;
  int32_t choke = 0;
  if (part == Part::DRUMS) {
    const core::soundfont::SoundFont* bank = source.soundFont();
    int32_t k = key;
    if (key == 41 && bank && source.kit() && source.kit() == bank->preset(128, 40)) k = 40;
    if (const core::soundfont::Preset* p = source.presetFor(Part::DRUMS)) {
      for (const core::soundfont::Zone& z : p->zonesFor(k, velocity)) {
        if (z.exclusiveClass != 0) {
          choke = z.exclusiveClass;
          break;
        }
      }
    }
  }
  worker_.post([this, source = source_, part, key, velocity, durationSec, gain, frame = frameAt(atSec), choke,
                 generation = generation_] {
    // The note without its silent tail: a piano note's buffer runs to 12 s of which
    // about 1.5 s sounds, and the mixer's work should follow what sounds.
    place(source->soundingNote(part, key, velocity, durationSec, SAMPLE_RATE, gain), frame, choke, generation);
  });
}

void PortAudioChordSynth::click(bool accent, double atSec) {
  if (std::isnan(atSec)) throw std::invalid_argument("the time of a sound is not a number");
  if (!running_) return;
  worker_.post([this, accent, frame = frameAt(atSec), generation = generation_] {
    std::vector<float> samples(CLICK_FRAMES, 0.0f);
    ToneRenderer::render(samples, Tone::click(accent), Tone::CLICK_GAIN, Tone::CLICK_LENGTH, SAMPLE_RATE);
    place(std::move(samples), frame, 0, generation);
  });
}

void PortAudioChordSynth::silence() {
  // Sounds still to be rendered go with those that have not begun; one being rendered
  // now is dropped when it is placed.
  worker_.drop();
  std::vector<Mixer::Sound> finished;
  std::lock_guard guard(lock_);
  ++generation_;
  mixer_.silence();
  mixer_.reclaim(finished);
  // The guard is released before `finished` frees (declared after it).
}

void PortAudioChordSynth::useSoundFont(std::shared_ptr<const core::soundfont::SoundFont> bank) {
  changeSource([&](core::play::sound::NoteSource& next) {
    next.setSoundFont(std::move(bank));
    next.resolveKit();
  });
}

void PortAudioChordSynth::setStyle(std::optional<std::string> style) {
  changeSource([&](core::play::sound::NoteSource& next) {
    next.setStyle(std::move(style));
    next.resolveKit();
  });
}

void PortAudioChordSynth::setVolume(float volume) {
  volume_ = volume;
  if (running_) outputVolume_.store(volume);
}

void PortAudioChordSynth::render(void* self, float* out, int32_t frames, double delaySec) {
  auto* synth = static_cast<PortAudioChordSynth*>(self);
  if (!synth->armed_.load(std::memory_order_acquire)) {
    std::fill(out, out + frames, 0.0f);
    return;
  }
  const int64_t mark = synth->clock_();
  std::lock_guard guard(synth->lock_);
  // The first frame handed now is heard `delaySec` from now.
  synth->heardBase_ = static_cast<double>(synth->handed_) - delaySec * SAMPLE_RATE;
  synth->lastMark_ = mark;
  synth->hand(out, frames);
}

void PortAudioChordSynth::hand(float* out, int32_t frames) {
  const float gain = outputVolume_.load(std::memory_order_relaxed);
  while (frames > 0) {
    if (blockOffset_ == BLOCK) {
      mixer_.mixInto(mix_);
      for (int32_t i = 0; i < BLOCK; ++i) block_[i] = std::tanh(mix_[i]);
      blockOffset_ = 0;
    }
    const int32_t n = std::min(frames, BLOCK - blockOffset_);
    for (int32_t i = 0; i < n; ++i) out[i] = block_[blockOffset_ + i] * gain;
    blockOffset_ += n;
    handed_ += n;
    out += n;
    frames -= n;
  }
}

}  // namespace pindrake::ui::player
