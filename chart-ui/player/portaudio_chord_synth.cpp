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
  stamp_.publish({0, 0, clock_()});
}

PortAudioChordSynth::~PortAudioChordSynth() {
  // A retry of the device may be running on the worker: it ends first. The callback
  // reads this synth: the stream is closed before anything else goes.
  worker_.drop();
  worker_.finish();
  std::lock_guard guard(deviceLock_);
  if (device_) device_->stop();
}

bool PortAudioChordSynth::openDevice(bool retry) {
  std::lock_guard guard(deviceLock_);
  if (reopened_.load(std::memory_order_acquire)) return true;
  // A retry that comes after the device was opened and armed again has nothing to do.
  if (retry && !wantReopen_.load(std::memory_order_acquire)) return false;
  armed_.store(false);
  if (!device_->start(&PortAudioChordSynth::render, this)) return false;
  reopened_.store(true, std::memory_order_release);
  return true;
}

void PortAudioChordSynth::prepare() {
  if (running_) checkDevice();
  // An underrun since the last start: open again, asking for more latency.
  if (running_ && device_->starved()) goIdle(now());
  if (running_ || !device_) return;
  if (!openDevice(false)) return;
  arm();
}

void PortAudioChordSynth::arm() {
  wantReopen_.store(false);
  reopened_.store(false);
  // The callback is not armed: the line and the mixer are this thread's until it is.
  if (started_) {
    // A restart continues the frame line from the idle clock, so the clock never goes
    // back; what was on its way to the old stream is dropped, not played late at once.
    const double idle = idleBase_ + seconds(clock_() - idleMark_);
    handed_ = std::max({handed_, static_cast<int64_t>(std::ceil(idle * SAMPLE_RATE)),
                        mixer_.position()});
    mixer_.advanceTo(handed_);
    mixer_.silence();
    generation_.fetch_add(1);
    lastReading_ = std::max(lastReading_, idle);
  } else {
    lastReading_ = 0;
  }
  blockOffset_ = BLOCK;
  // Nothing handed yet is heard: the clock waits at the line's start until it is.
  stamp_.publish({handed_, static_cast<double>(handed_), clock_()});
  outputVolume_.store(volume_);
  started_ = true;
  running_ = true;
  lost_ = false;
  // Until now the callback has handed out silence and counted nothing.
  armed_.store(true, std::memory_order_release);
}

void PortAudioChordSynth::checkDevice() {
  bool lost = !device_->running();
  const CallbackStamp::Value v = stamp_.read();
  const double e = seconds(clock_() - v.mark);
  if (e > STALL_SEC) lost = true;
  const double at = std::max(lastReading_, frameLine(v, e));
  if (!lost) return;
  goIdle(at);
  lost_ = true;
  lastTry_ = clock_();
}

void PortAudioChordSynth::goIdle(double at) {
  {
    std::lock_guard guard(deviceLock_);
    device_->stop();
  }
  armed_.store(false);
  running_ = false;
  originSet_ = true;
  idleBase_ = at;
  idleMark_ = clock_();
}

void PortAudioChordSynth::reopen() {
  if (reopened_.load(std::memory_order_acquire)) {
    arm();
    return;
  }
  const int64_t t = clock_();
  if (seconds(t - lastTry_) < RETRY_SEC) return;
  lastTry_ = t;
  // Opening lists the devices again, some 50 ms: on the worker, which has no notes to
  // render while there is no output.
  wantReopen_.store(true, std::memory_order_release);
  worker_.post([this] { openDevice(true); });
}

double PortAudioChordSynth::now() {
  if (running_) checkDevice();
  if (!running_ && lost_) reopen();
  if (!running_) {
    if (!originSet_) {
      originSet_ = true;
      idleMark_ = clock_();
      idleBase_ = 0;
    }
    return idleBase_ + seconds(clock_() - idleMark_);
  }
  const CallbackStamp::Value v = stamp_.read();
  lastReading_ = std::max(lastReading_, frameLine(v, seconds(clock_() - v.mark)));
  return lastReading_;
}

double PortAudioChordSynth::frameLine(const CallbackStamp::Value& v, double sinceMark) {
  // The line runs on with the wall clock from the latest callback's heard frame, but
  // never past what the device has been given.
  const double heard = v.heardBase + std::max(sinceMark, 0.0) * SAMPLE_RATE;
  return std::min(heard, static_cast<double>(v.handed)) / SAMPLE_RATE;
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

void PortAudioChordSynth::freeFinished() {
  std::vector<float> done;
  while (finished_.pop(done)) done = std::vector<float>();
}

void PortAudioChordSynth::place(std::vector<float> samples, int64_t frame, int32_t key,
                                uint64_t generation) {
  freeFinished();
  // A sound asked for before a silence goes now; the callback drops one that a silence
  // overtakes on its way.
  if (generation != generation_.load(std::memory_order_acquire)) return;
  // A full queue (the callback long gone, the device lost) drops the sound here.
  placed_.push(Placed{std::move(samples), frame, key, generation});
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
  worker_.post([this, source = source_, part, key, velocity, durationSec, gain,
                frame = frameAt(atSec), choke, generation = generation_.load()] {
    // The note without its silent tail: a piano note's buffer runs to 12 s of which
    // about 1.5 s sounds, and the mixer's work should follow what sounds.
    place(source->soundingNote(part, key, velocity, durationSec, SAMPLE_RATE, gain), frame,
          choke, generation);
  });
}

void PortAudioChordSynth::click(bool accent, double atSec) {
  if (std::isnan(atSec)) throw std::invalid_argument("the time of a sound is not a number");
  if (!running_) return;
  worker_.post([this, accent, frame = frameAt(atSec), generation = generation_.load()] {
    std::vector<float> samples(CLICK_FRAMES, 0.0f);
    ToneRenderer::render(samples, Tone::click(accent), Tone::CLICK_GAIN, Tone::CLICK_LENGTH,
                         SAMPLE_RATE);
    place(std::move(samples), frame, 0, generation);
  });
}

void PortAudioChordSynth::silence() {
  // Sounds still to be rendered go with those that have not begun; one being rendered
  // now, or on its way to the callback, is dropped there. The callback applies the
  // silence at the top of its next call.
  worker_.drop();
  generation_.fetch_add(1, std::memory_order_release);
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
  synth->takeSounds();
  // The first frame handed now is heard `delaySec` from now.
  const double heardBase = static_cast<double>(synth->handed_) - delaySec * SAMPLE_RATE;
  synth->hand(out, frames);
  synth->stamp_.publish({synth->handed_, heardBase, mark});
}

void PortAudioChordSynth::takeSounds() {
  const uint64_t asked = generation_.load(std::memory_order_acquire);
  if (asked != silencesDone_) {
    mixer_.silence();
    silencesDone_ = asked;
  }
  // A sound is popped only while there is room to hand it back should it be dropped.
  Placed p;
  while (!finished_.full() && placed_.pop(p)) {
    // Asked for after a silence that came after the count was read above.
    if (p.generation > silencesDone_) {
      mixer_.silence();
      silencesDone_ = p.generation;
    }
    if (p.generation < silencesDone_ || !mixer_.schedule(std::move(p.samples), p.frame, p.key)) {
      finished_.push(std::move(p.samples));
    }
  }
  mixer_.release([this](Mixer::Sound&& s) { return finished_.push(std::move(s.data)); });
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
