// The playable bank: presets whose zones carry every value playback needs, already
// looked up over the preset and instrument levels, defaulted and converted (ranges,
// sample window and loop, root key and tuning, attenuation, volume envelope in
// seconds and centibels, loop mode, exclusive class).
//
//   SoundFont bank = SoundFont::parse(bytes);
//   if (const Preset* piano = bank.preset(0, 0)) play(piano->zonesFor(60, 100));
//
// Everything is immutable once `parse` has returned and may then be read from any
// thread. A `Sample` is shared by every zone that plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/soundfont/sample_points.h"

namespace pindrake::core::soundfont {

// How a zone's sample loops.
enum class LoopMode {
  NONE,           // plays start up to end once
  CONTINUOUS,     // loops for the whole note, release included
  UNTIL_RELEASE,  // loops until the note is released, then plays on to end
};
std::string_view toString(LoopMode value);

// One sample: the points it plays, a slice of the bank's sample data (of its copy, or of
// the mapped file it was parsed from).
struct Sample {
  std::string name;
  SamplePoints data;
  int32_t sampleRate;       // Hz
  int32_t originalPitch;    // MIDI key of the recorded pitch
  int32_t pitchCorrection;  // cents

  bool operator==(const Sample&) const = default;
  std::string toString() const;
};

// One playable zone. `start`, `end`, `loopStart` and `loopEnd` index the sample's own
// `data` (0 <= start <= end <= n, 0 <= loopStart <= loopEnd <= n).
struct Zone {
  std::shared_ptr<const Sample> sample;  // never null
  LoopMode loopMode;
  double attenuation;  // centibels, both levels summed, not clamped
  double delay;        // volume envelope, seconds
  double attack;
  double hold;
  double decay;
  double sustain;        // centibels of attenuation (0 = full level), both levels summed
  double release;        // seconds
  int32_t keyLo, keyHi;  // both ends included
  int32_t velLo, velHi;  // both ends included
  int32_t start;
  int32_t end;  // exclusive
  int32_t loopStart;
  int32_t loopEnd;  // exclusive
  int32_t rootKey;
  int32_t tuneCents;       // coarse and fine tuning of both levels plus the pitch correction
  int32_t scaleTuning;     // cents per key
  int32_t pan;             // tenths of a percent; carried, not played (output is mono)
  int32_t exclusiveClass;  // 0 = none

  // Equal when every field is, the samples compared by content.
  bool operator==(const Zone& other) const;
  std::string toString() const;
};

// One preset with its playable zones: preset zones in file order and, within each,
// its instrument's zones in file order (global zones excluded).
struct Preset {
  std::string name;
  int32_t bank;     // MIDI bank (128 for the drum kits)
  int32_t program;  // MIDI program
  std::vector<Zone> zones;

  bool operator==(const Preset&) const = default;
  std::string toString() const;

  // The zones whose key and velocity ranges both hold the given values (ends
  // included), in zone order; empty when none does.
  std::vector<Zone> zonesFor(int32_t key, int32_t velocity) const;
};

struct SoundFont {
  std::string name;             // the bank's INAM text, "Untitled" when it has none
  std::vector<Preset> presets;  // in file order, those without playable zones included

  bool operator==(const SoundFont&) const = default;
  std::string toString() const;

  // The playable bank of the complete file `bytes`. Throws exactly what `readSf2`
  // throws; values in the file never make it fail: a bad index, a missing sample or
  // an empty range drops only the zone concerned, and out-of-range offsets are
  // clamped into the sample.
  static SoundFont parse(std::span<const uint8_t> bytes);
  // The same bank, its samples read from `bytes` themselves as they are played, not
  // copied: `owner` keeps the bytes valid (a mapped file) and the bank keeps `owner`.
  static SoundFont parse(std::span<const uint8_t> bytes, std::shared_ptr<const void> owner);

  // The first preset with this bank and program, or null. The pointer lives as long
  // as this bank.
  const Preset* preset(int32_t bank, int32_t program) const;
};

std::ostream& operator<<(std::ostream& os, LoopMode v);
std::ostream& operator<<(std::ostream& os, const Sample& v);
std::ostream& operator<<(std::ostream& os, const Zone& v);
std::ostream& operator<<(std::ostream& os, const Preset& v);
std::ostream& operator<<(std::ostream& os, const SoundFont& v);

}  // namespace pindrake::core::soundfont
