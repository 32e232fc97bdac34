// The player's sound back end: the playback clock, notes and clicks scheduled at times
// on that clock, silencing, the band SoundFont, the style the drum kit is chosen by, and
// the master volume. The player model and its scheduler use nothing else of the audio.
//
//   synth.prepare();                                  // at every start of playback
//   synth.note(Part::BASS, 36, 90, 0.5, 1.0f, synth.now() + 0.1);
//
// Every operation is called on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/play/arranger.h"
#include "core/soundfont/soundfont.h"

namespace pindrake::ui::player {

class ChordSynth {
 public:
  virtual ~ChordSynth() = default;
  // Makes sure the audio output runs; once it runs later calls do nothing, and a
  // failed start is tried again at the next call.
  virtual void prepare() = 0;
  // The playback clock in seconds: the moment being heard. It never goes backwards.
  virtual double now() = 0;
  // How far ahead of `now` a sound must be handed over to start on its own frame: what
  // the output holds in flight. Zero for an output that is heard at once.
  virtual double leadSec() const { return 0; }
  // Schedules one note of `part` at `atSec` on the clock; `gain` is a linear factor.
  // Throws std::invalid_argument when `atSec` is not a number.
  virtual void note(core::play::Part part, int32_t key, int32_t velocity, double durationSec,
                    float gain, double atSec) = 0;
  // Schedules one metronome or count-in click; `accent` gives the higher one.
  virtual void click(bool accent, double atSec) = 0;
  // Drops every sound not yet begun and fades out the sounding ones.
  virtual void silence() = 0;
  // The band SoundFont, or null for the built-in tone synthesiser; chooses the kit again.
  virtual void useSoundFont(std::shared_ptr<const core::soundfont::SoundFont> bank) = 0;
  // The style text the drum kit is chosen by; chooses the kit again.
  virtual void setStyle(std::optional<std::string> style) = 0;
  virtual float volume() const = 0;
  virtual void setVolume(float volume) = 0;
};

}  // namespace pindrake::ui::player
