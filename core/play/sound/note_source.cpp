/*
 * Renders a note by looking up the part's preset, asking it for the zones of key and velocity, and
 * playing those zones, or a synthesised tone when there are none. `setSoundFont` and `setStyle`
 * store the state that rendering reads, and `resolveKit` derives the drum kit with its gains from
 * both. After a change of style the old kit keeps playing until `resolveKit` runs. Rendering
 * itself changes no member.
 */
#include "core/play/sound/note_source.h"

#include <algorithm>
#include <cmath>

#include "core/chart/text.h"
#include "core/play/sound/drum_tones.h"
#include "core/play/sound/sample_renderer.h"
#include "core/play/sound/tone.h"
#include "core/play/sound/tone_renderer.h"
#include "core/play/style_table.h"

namespace pindrake::core::play::sound {
namespace {

using soundfont::Preset;

constexpr int32_t DRUM_BANK = 128;
constexpr int32_t STANDARD_KIT = 0;
constexpr int32_t JAZZ_KIT = 32;
constexpr int32_t BRUSH_KIT = 40;
constexpr int32_t MELODIC_BANK = 0;

template <std::size_t N>
bool containsAny(const std::string& s, const std::array<std::string_view, N>& words) {
  // Matches inside words too, so "bop" finds "bebop". The words are lower case, so the caller
  // lowers `s` first; an empty `s` holds none of them.
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return s.find(w) != std::string::npos; });
}

// The fallback tone of a note, by part.
Tone::Recipe fallbackTone(Part part, int32_t key) {
  // Equal temperament from key 69 at 440 Hz: key 60 gives about 261.6 Hz. Dividing by 12.0 keeps
  // the semitones that an integer division would drop.
  const double f = 440 * std::pow(2.0, (key - 69) / 12.0);
  switch (part) {
    case Part::PIANO:
      return Tone::harmonic(Tone::PIANO_HARMONICS, f, Tone::PIANO_LEVEL, Tone::PIANO_DECAY);
    case Part::BASS:
      return Tone::harmonic(Tone::BASS_HARMONICS, f, Tone::BASS_LEVEL, Tone::BASS_DECAY);
    case Part::GUITAR:
      return Tone::harmonic(Tone::GUITAR_HARMONICS, f, Tone::GUITAR_LEVEL, Tone::GUITAR_DECAY);
    case Part::DRUMS: break;
  }
  return drumTone(key);
}

}  // namespace

void NoteSource::setSoundFont(std::shared_ptr<const soundfont::SoundFont> bank) {
  // This may release the last reference to the old bank, and `kit_` is a bare pointer that does
  // not keep it alive.
  bank_ = std::move(bank);
  // The kit points into the bank, so it is chosen again from the new one at once.
  resolveKit();
}

void NoteSource::setStyle(std::optional<std::string> style) {
  style_ = std::move(style);
  chords_ = resolveStyle(style_, TimeSignature::DEFAULT).def.chords;
}

void NoteSource::resolveKit() {
  // Reset before the early returns, so a missing bank or kit leaves no pointer or gain of an
  // earlier choice behind.
  kit_ = nullptr;
  kitGain_ = 1.0f;
  kitBalance_ = 1.0f;
  brushKit_ = false;
  if (!bank_) return;
  balance_ = &bankBalance(bank_->name);
  const std::string s = style_ ? text::toLower(*style_) : std::string();
  const Preset* standard = bank_->preset(DRUM_BANK, STANDARD_KIT);
  const Preset* chosen = standard;
  if (containsAny(s, BRUSH_WORDS)) {
    chosen = bank_->preset(DRUM_BANK, BRUSH_KIT);
  } else if (containsAny(s, JAZZ_WORDS)) {
    chosen = bank_->preset(DRUM_BANK, JAZZ_KIT);
  }
  kit_ = chosen ? chosen : standard;
  if (kit_ == nullptr) return;
  // Compares the kit really chosen, not the one the style asked for: a ballad on a bank without a
  // brush kit gets the standard kit, no remap and a trim of 1.
  brushKit_ = kit_ == bank_->preset(DRUM_BANK, BRUSH_KIT);
  kitBalance_ = balance_->standardKit;
  if (kit_ == bank_->preset(DRUM_BANK, JAZZ_KIT)) {
    kitGain_ = JAZZ_KIT_GAIN;
    kitBalance_ = balance_->jazzKit;
  } else if (brushKit_) {
    kitGain_ = BRUSH_KIT_GAIN;
    kitBalance_ = balance_->brushKit;
  }
}

float NoteSource::balanceOf(Part part, int32_t key) const {
  switch (part) {
    case Part::PIANO: return balance_->piano;
    case Part::BASS: return balance_->bass;
    case Part::GUITAR:
      return chords_ == ChordInstrument::NYLON_GUITAR ? balance_->nylonGuitar : balance_->jazzGuitar;
    // The two gains multiply, so their decibels add: in the Fluid R3 balance a ride on the jazz
    // kit gets -4.5 - 3 = -7.5 dB, a gain of about 0.42.
    case Part::DRUMS: return isBright(key) ? kitBalance_ * balance_->bright : kitBalance_;
  }
  return 1.0f;
}

float NoteSource::trimFor(Part part) const {
  if (part == Part::GUITAR) return GUITAR_GAIN;
  return part == Part::DRUMS ? kitGain_ : 1.0f;
}

const Preset* NoteSource::presetFor(Part part) const {
  if (!bank_) return nullptr;
  switch (part) {
    case Part::PIANO:
    case Part::BASS: return bank_->preset(MELODIC_BANK, play::program(part));
    case Part::DRUMS: return kit_;
    case Part::GUITAR: break;
  }
  const int32_t guitar = play::program(Part::GUITAR);
  // `chords_` may name a piano, whose program must not end up on the guitar part.
  const int32_t wanted = play::part(chords_) == Part::GUITAR ? play::program(chords_) : guitar;
  if (const Preset* p = bank_->preset(MELODIC_BANK, wanted)) return p;
  return bank_->preset(MELODIC_BANK, guitar);
}

std::vector<float> NoteSource::note(Part part, int32_t key, int32_t velocity, double seconds,
                                    double rate, float gain) const {
  return render(part, key, velocity, seconds, rate, gain, true);
}

std::vector<float> NoteSource::soundingNote(Part part, int32_t key, int32_t velocity,
                                            double seconds, double rate, float gain) const {
  return render(part, key, velocity, seconds, rate, gain, false);
}

std::vector<float> NoteSource::render(Part part, int32_t key, int32_t velocity, double seconds,
                                      double rate, float gain, bool withTail) const {
  const bool brushKey = part == Part::DRUMS && key == BRUSH_KEY_FROM && brushKit_;
  const int32_t playedKey = brushKey ? BRUSH_KEY_TO : key;
  // Clamped before the lookup, so velocity 0 plays as the softest note and 200 still finds zones
  // that end at 127.
  const int32_t v = std::clamp(velocity, 1, 127);
  const Preset* preset = presetFor(part);
  const std::vector<soundfont::Zone> zones =
      preset ? preset->zonesFor(playedKey, v) : std::vector<soundfont::Zone>{};

  // The trim applies to both voices; the bank's balance joins only for zones, since the tone does
  // not come from the bank.
  const float noteGain = gain * trimFor(part);

  // Finding zones settles the choice: if they render silence, the tone does not step in.
  if (!zones.empty()) {
    const float voiceGain = noteGain * balanceOf(part, playedKey);
    return withTail ? SampleRenderer::render(zones, playedKey, v, seconds, rate, voiceGain)
                    : SampleRenderer::renderSounding(zones, playedKey, v, seconds, rate, voiceGain);
  }

  // The tone plays the note's own key, not the brush kit's remap.
  const Tone::Recipe recipe = fallbackTone(part, key);
  const double length = recipe.length.value_or(seconds);
  // Velocity 96 gives the recipe's own level and 48 about 0.35 of it. The cap of 1.3 holds from
  // velocity 115 up.
  const double toneGain =
      std::min(1.3, std::pow(v / 96.0, 1.5)) * recipe.level * static_cast<double>(noteGain);
  std::vector<float> out = ToneRenderer::sound(recipe, toneGain, length, rate);
  if (!withTail) {
    // Only exact zeros at the end are dropped; quiet samples and zeros inside the sound stay, and
    // a wholly silent buffer becomes empty.
    std::size_t n = out.size();
    while (n > 0 && out[n - 1] == 0.0f) --n;
    out.resize(n);
  }
  return out;
}

}  // namespace pindrake::core::play::sound
