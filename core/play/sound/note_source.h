// Turns one note of one band part into a mono float buffer for the player's mixer:
// the SoundFont zones of the part's preset (the drum kit chosen by the style's name,
// the guitar by the style table) played as a sample voice, or a built-in tone when
// no zone plays the note (no bank yet, no preset, or no zone for key and velocity).
//
//   NoteSource source;  source.setSoundFont(bank);  source.setStyle("Bossa Nova");
//   source.resolveKit();  std::vector<float> out = source.note(Part::GUITAR, 60, 90, 0.5, 44100,
//   1);
//
// One note source serves one thread: it has no lock. The bank it plays is immutable.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/play/arranger.h"
#include "core/play/sound/bank_balance.h"
#include "core/play/style_table.h"
#include "core/soundfont/soundfont.h"

namespace pindrake::core::play::sound {

class NoteSource {
 public:
  // A style holding one of these words plays the brush kit; one holding one of the
  // jazz words, the jazz kit. The brush test comes first.
  static constexpr std::array<std::string_view, 1> BRUSH_WORDS = {"ballad"};
  static constexpr std::array<std::string_view, 6> JAZZ_WORDS = {"swing", "jazz", "waltz",
                                                                 "bossa", "bop",  "blues"};
  static constexpr double GUITAR_TRIM_DB = 2.5;
  static constexpr double JAZZ_KIT_TRIM_DB = 5.0;
  static constexpr double BRUSH_KIT_TRIM_DB = -3.4;
  // The trims as single-precision gains, 10^(dB / 20).
  static constexpr float GUITAR_GAIN = 1.3335215f;
  static constexpr float JAZZ_KIT_GAIN = 1.7782794f;
  static constexpr float BRUSH_KIT_GAIN = 0.67608297f;
  // With the brush kit, drum key 41 plays the zones of key 40.
  static constexpr int32_t BRUSH_KEY_FROM = 41;
  static constexpr int32_t BRUSH_KEY_TO = 40;

  // The band bank, or null until it has loaded (and for good when it failed). The
  // kit is chosen again from it at once.
  void setSoundFont(std::shared_ptr<const soundfont::SoundFont> bank);
  // The style text of the chart being played, or none. Call `resolveKit` after; the
  // guitar follows the style at once.
  void setStyle(std::optional<std::string> style);
  // Chooses the drum kit from the bank and the style: the brush kit (bank 128,
  // program 40) for a style holding a brush word, else the jazz kit (128, 32) for one
  // holding a jazz word, else the standard kit (128, 0); a missing brush or jazz kit
  // falls back to the standard one. Matching ignores case. No kit without a bank.
  void resolveKit();

  const soundfont::SoundFont* soundFont() const { return bank_.get(); }
  const std::optional<std::string>& style() const { return style_; }
  const soundfont::Preset* kit() const { return kit_; }

  // The preset that plays `part`, or null: PIANO (0, 0), BASS (0, 32), DRUMS the kit,
  // GUITAR bank 0 with the program of the style's guitar (26 when the style's chords
  // are on the piano, or when the bank lacks that program).
  const soundfont::Preset* presetFor(Part part) const;

  // The samples of one note, at least 1 frame, frame 0 at the note-on: `key` is a
  // MIDI key (a General MIDI percussion key for DRUMS), `velocity` is clamped into 1
  // to 127, `seconds` runs from note-on to release, `rate` is the output rate in Hz
  // and `gain` the part's volume over its default. Raises no error.
  std::vector<float> note(Part part, int32_t key, int32_t velocity, double seconds, double rate,
                          float gain) const;
  // `note` without its trailing zero samples (possibly empty): the same sound for a
  // mixer, without rendering or clearing the silent tail of a long release.
  std::vector<float> soundingNote(Part part, int32_t key, int32_t velocity, double seconds,
                                  double rate, float gain) const;

 private:
  std::vector<float> render(Part part, int32_t key, int32_t velocity, double seconds,
                            double rate, float gain, bool withTail) const;
  float trimFor(Part part) const;
  float balanceOf(Part part, int32_t key) const;

  std::shared_ptr<const soundfont::SoundFont> bank_;
  const soundfont::Preset* kit_ = nullptr;
  float kitGain_ = 1.0f;    // the trim of the chosen kit
  float kitBalance_ = 1.0f;  // the bank's balance of the chosen kit
  const BankBalance* balance_ = &bankBalance("");
  bool brushKit_ = false;   // the chosen kit is the brush kit
  std::optional<std::string> style_;
  ChordInstrument chords_ = DEFAULT_STYLE_DEF().chords;  // the style row's chord instrument
};

}  // namespace pindrake::core::play::sound
