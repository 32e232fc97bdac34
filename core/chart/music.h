// Music functions shared by the whole system: pitch classes and note names, chord
// intervals from a quality text, a plain block voicing, and the accidental runs a
// chord's name is drawn with. Transposition::chord (model.h) is defined here too.
//
//   pitchClass("Eb")              // 3
//   chordIntervals("-7b5")        // {0, 3, 6, 10}
//   voice(chord, Transposition::IDENTITY)->upper
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core {

inline constexpr std::array<std::string_view, 12> SHARP_NAMES = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
inline constexpr std::array<std::string_view, 12> FLAT_NAMES = {
    "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
// Tonics of the major keys written with sharps: G, D, A, E, B, F#.
inline constexpr std::array<int32_t, 6> SHARP_KEYS = {7, 2, 9, 4, 11, 6};

// A plain block voicing: a bass note (40-51) and upper notes (53-64), ascending.
struct Voicing {
  int32_t bass;
  std::vector<int32_t> upper;

  bool operator==(const Voicing&) const = default;
  std::string toString() const;
};

// One run of a chord's display form; `music` marks a lone sharp or flat sign.
struct GlyphRun {
  std::string text;
  bool music;

  bool operator==(const GlyphRun&) const = default;
  std::string toString() const;
};

// A chord's display form: root, quality and optional slash bass, as runs.
struct ChordDisplay {
  std::vector<GlyphRun> root;
  std::vector<GlyphRun> quality;
  std::optional<std::vector<GlyphRun>> bass;

  bool operator==(const ChordDisplay&) const = default;
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const Voicing& v);
std::ostream& operator<<(std::ostream& os, const GlyphRun& v);
std::ostream& operator<<(std::ostream& os, const ChordDisplay& v);

// 0-11 for a note name (a letter C-B, then any "#", "♯", "b", "♭"), else none.
std::optional<int32_t> pitchClass(std::string_view name);

// The name of any pitch class (taken modulo 12), with flats or sharps.
std::string_view noteName(int32_t pitchClass, bool flats);

// The chord's semitones above its root, ascending from 0, for a quality text
// ("-7", "7b9", "^7#11"); an unknown quality gives the major triad.
std::vector<int32_t> chordIntervals(std::string_view quality);

// A bass note and a close voicing above it; none when the transposed root is no
// note name.
std::optional<Voicing> voice(const Chord& chord, const Transposition& transposition);

// The text as runs, every "#" and "b" a music run of "♯" or "♭".
std::vector<GlyphRun> accidentals(std::string_view text);

// Appends the buffer as a plain run when it is not empty, then empties it.
void flushGlyphRun(std::string& buffer, std::vector<GlyphRun>& runs);

}  // namespace pindrake::core
