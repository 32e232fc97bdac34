// A pattern style: a groove written as data. For each meter it plays, a short
// pattern of drum hits and of pitched notes named by their role against the sounding
// chord (root, fifth, chord tones ...) instead of by pitch. The groove files build one
// style each, once; the registry hands them out by id; the pattern arranger reads them
// bar by bar. Nothing changes a style after it is built, so any number of
// arrangements may read one at once.
//
//   RoleNote root{0.0, 1.0, 0.85, Role::ROOT};
//   PartSet main{hits(36, {0, 2}, 0.8), {}, {root}, {}, {}};
//
// Beats, durations and windows are in notated beats of the pattern's meter (quarters
// in 4/4, eighths in 6/8 and 12/8), counted from the start of the pattern cycle.
// Velocities and chances are on a 0..1 scale. The order of every list is part of the
// data: the engine keys each hit's and note's random stream by its position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"
#include "core/play/arranger.h"

namespace pindrake::core::play::pattern {

// Which part set of a pattern a bar plays.
enum class CellKind { MAIN, FILL, VARIATION, ENDING };
// The three pitched lists of a part set.
enum class PitchedPart { BASS, HARMONY, HARMONY2 };
// What a pitched note plays against the sounding chord.
enum class Role { ROOT, THIRD, FIFTH, SEVENTH, COLOUR, APPROACH, CHORD_TONES, GUIDE_TONES, BASS_NOTE };
// Marks on notes. The engine acts on ANCHOR (struck again at a chord change inside
// the note) and PUSH (anticipates the next chord); the others are labels.
enum class Tag { ANCHOR, PUSH, PICKUP, DECORATION, FILL };
// In which bars a figure fits: without chord changes after the downbeat, with some,
// or in any.
enum class FigureWhen { HELD, MOVING, ANY };

std::string_view toString(CellKind v);
std::string_view toString(PitchedPart v);
std::string_view toString(Role v);
std::string_view toString(Tag v);
std::string_view toString(FigureWhen v);

// A set of entries of a small enumeration, held as bits. Its text form lists the
// entries in declaration order: "[ANCHOR, PUSH]".
template <typename E>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> values) {
    for (E v : values) bits_ |= bit(v);
  }

  constexpr bool contains(E v) const { return (bits_ & bit(v)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr uint32_t bits() const { return bits_; }

  constexpr bool operator==(const EnumSet&) const = default;

  std::string toString() const {
    std::string out = "[";
    for (uint32_t i = 0; i < 32; ++i) {
      if ((bits_ & (uint32_t{1} << i)) == 0) continue;
      if (out.size() > 1) out.append(", ");
      out.append(pattern::toString(static_cast<E>(i)));
    }
    out.push_back(']');
    return out;
  }

 private:
  static constexpr uint32_t bit(E v) { return uint32_t{1} << static_cast<uint32_t>(v); }
  uint32_t bits_ = 0;
};

using TagSet = EnumSet<Tag>;
using PitchedParts = EnumSet<PitchedPart>;
using CellKinds = EnumSet<CellKind>;

// One drum or percussion hit.
struct DrumHit {
  double beat;
  int32_t gm;  // General MIDI percussion key
  double vel;
  std::optional<double> prob = std::nullopt;  // chance to sound; none: always

  bool operator==(const DrumHit&) const = default;
  std::string toString() const;
};

// One pitched note, named by its role.
struct RoleNote {
  double beat;
  double dur;
  double vel;
  Role role;
  int32_t octave = 0;  // octaves to shift its pitches by
  std::optional<double> prob = std::nullopt;
  TagSet tags = {};
  std::optional<int32_t> buildNotes = std::nullopt;  // with the chain's buildVoicing: chord tones kept

  bool operator==(const RoleNote&) const = default;
  std::string toString() const;
};

// What one pattern cycle plays. `perc` plays like `drums`, numbered after them;
// `harmony` and `harmony2` both sound on the piano.
struct PartSet {
  std::vector<DrumHit> drums = {};
  std::vector<DrumHit> perc = {};
  std::vector<RoleNote> bass = {};
  std::vector<RoleNote> harmony = {};
  std::vector<RoleNote> harmony2 = {};

  bool operator==(const PartSet&) const = default;
  std::string toString() const;
};

// Swing and humanisation of a pattern.
struct Feel {
  double swing;             // 0 is straight
  int32_t swingUnit;        // 8 swings eighths, 16 sixteenths
  double humanizeTimingMs;  // the largest random delay of a note
  double humanizeVelocity;  // the largest random velocity change

  bool operator==(const Feel&) const = default;
  std::string toString() const;
};

// The main part set and the optional fill, intro (never played) and ending.
struct PatternSections {
  PartSet main;
  std::optional<PartSet> fill = std::nullopt;
  std::optional<PartSet> intro = std::nullopt;
  std::optional<PartSet> ending = std::nullopt;

  bool operator==(const PatternSections&) const = default;
  std::string toString() const;
};

// A groove's pattern for one meter.
struct StylePattern {
  std::string id;
  TimeSignature meter;
  int32_t barsPerPattern;  // 1, 2 or 4
  Feel feel;
  std::optional<std::string> clave;  // "3-2", "2-3" or none: a label only
  PatternSections sections;
  std::vector<PartSet> variations;  // take the main set's place in turn

  // Throws std::invalid_argument "barsPerPattern must be 1, 2 or 4, was " and the
  // value for any other length.
  StylePattern(std::string id, TimeSignature meter, int32_t barsPerPattern, Feel feel,
               std::optional<std::string> clave, PatternSections sections,
               std::vector<PartSet> variations);

  bool operator==(const StylePattern&) const = default;
  std::string toString() const;
};

// One note of a figure.
struct FigureHit {
  double beat;
  double dur;
  double vel;
  TagSet tags = {};
  std::optional<int32_t> buildNotes = std::nullopt;

  bool operator==(const FigureHit&) const = default;
  std::string toString() const;
};

// A named bar-long rhythm, picked by weight among the figures that fit a bar.
struct Figure {
  std::string name;
  std::vector<FigureHit> hits;
  double weight;
  FigureWhen whenPlayed;
  bool push;  // a candidate only on a push bar (and then the others are not)
  std::optional<int32_t> phase = std::nullopt;  // unused: no figure sets it

  bool operator==(const Figure&) const = default;
  std::string toString() const;
};

// How a groove plays figures on one pitched part.
struct FiguresParams {
  PitchedPart part;
  Role role;           // of every figure note
  CellKinds cells;     // the kinds of bar that play figures
  std::vector<Figure> figures;
  int32_t pushEvery;   // bars per push group, from the section's first bar
  double pushChance;   // that a group's candidate bar pushes
  double stateVel;     // velocity of the state hits that mark chord changes
  bool stateChanges;   // whether state hits are added
  double stateWithin;  // beats after a change in which a figure hit still marks it

  bool operator==(const FiguresParams&) const = default;
  std::string toString() const;
};

// A groove's switches for the note chain.
struct ChainOverrides {
  std::optional<IntRange> bassWindow = std::nullopt;  // none: the engine's 28..55
  PitchedParts stateEveryChangeParts = {};  // notes on a change skip their chance test
  PitchedParts roleOnChangeParts = {};      // notes on a change take roleOnChangeRole
  Role roleOnChangeRole = Role::ROOT;
  PitchedParts tieOverParts = {};  // pushed notes tied over the barline
  double tieOverBeats = 0.5;
  bool buildVoicing = false;  // buildNotes limits a note's chord tones
  std::optional<FiguresParams> figures = std::nullopt;

  bool operator==(const ChainOverrides&) const = default;
  std::string toString() const;
};

// One groove. Arranging reads `patterns`, `ncDrums`, `chain`, `fillEvery` and
// `variationEvery`; the other fields describe the groove.
struct PatternStyle {
  std::string id;  // the registry's key
  std::string description;
  std::vector<StylePattern> patterns;  // one per meter it plays
  IntRange tempoRange;
  int32_t defaultTempo;
  int32_t countInGm;     // suggested count-in click key
  bool ncDrums = false;  // time-keeping drums go on in bars without a chord
  ChainOverrides chain = {};
  int32_t fillEvery = 8;       // phrase length in bars closed by the fill
  int32_t variationEvery = 4;  // every how many pattern cycles a variation plays
  std::vector<std::string> substitutions = {};

  bool operator==(const PatternStyle&) const = default;
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, CellKind v);
std::ostream& operator<<(std::ostream& os, PitchedPart v);
std::ostream& operator<<(std::ostream& os, Role v);
std::ostream& operator<<(std::ostream& os, Tag v);
std::ostream& operator<<(std::ostream& os, FigureWhen v);
template <typename E>
std::ostream& operator<<(std::ostream& os, const EnumSet<E>& v) {
  return os << v.toString();
}
std::ostream& operator<<(std::ostream& os, const DrumHit& v);
std::ostream& operator<<(std::ostream& os, const RoleNote& v);
std::ostream& operator<<(std::ostream& os, const PartSet& v);
std::ostream& operator<<(std::ostream& os, const Feel& v);
std::ostream& operator<<(std::ostream& os, const PatternSections& v);
std::ostream& operator<<(std::ostream& os, const StylePattern& v);
std::ostream& operator<<(std::ostream& os, const FigureHit& v);
std::ostream& operator<<(std::ostream& os, const Figure& v);
std::ostream& operator<<(std::ostream& os, const FiguresParams& v);
std::ostream& operator<<(std::ostream& os, const ChainOverrides& v);
std::ostream& operator<<(std::ostream& os, const PatternStyle& v);

std::size_t hashValue(const DrumHit& v);
std::size_t hashValue(const RoleNote& v);
std::size_t hashValue(const PartSet& v);
std::size_t hashValue(const Feel& v);
std::size_t hashValue(const PatternSections& v);
std::size_t hashValue(const StylePattern& v);
std::size_t hashValue(const FigureHit& v);
std::size_t hashValue(const Figure& v);
std::size_t hashValue(const FiguresParams& v);
std::size_t hashValue(const ChainOverrides& v);
std::size_t hashValue(const PatternStyle& v);

}  // namespace pindrake::core::play::pattern

template <typename E>
struct std::hash<pindrake::core::play::pattern::EnumSet<E>> {
  std::size_t operator()(const pindrake::core::play::pattern::EnumSet<E>& v) const {
    return v.bits();
  }
};

#define PINDRAKE_PATTERN_HASH(T)                                                  \
  template <>                                                                     \
  struct std::hash<pindrake::core::play::pattern::T> {                            \
    std::size_t operator()(const pindrake::core::play::pattern::T& v) const {     \
      return pindrake::core::play::pattern::hashValue(v);                         \
    }                                                                             \
  };
PINDRAKE_PATTERN_HASH(DrumHit)
PINDRAKE_PATTERN_HASH(RoleNote)
PINDRAKE_PATTERN_HASH(PartSet)
PINDRAKE_PATTERN_HASH(Feel)
PINDRAKE_PATTERN_HASH(PatternSections)
PINDRAKE_PATTERN_HASH(StylePattern)
PINDRAKE_PATTERN_HASH(FigureHit)
PINDRAKE_PATTERN_HASH(Figure)
PINDRAKE_PATTERN_HASH(FiguresParams)
PINDRAKE_PATTERN_HASH(ChainOverrides)
PINDRAKE_PATTERN_HASH(PatternStyle)
#undef PINDRAKE_PATTERN_HASH
