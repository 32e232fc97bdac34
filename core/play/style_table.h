// The style table: the one place where an iReal style name becomes a decision about
// how the band plays it: the engine (the jazz band, a pattern groove or plain block
// chords), the bass feel, the piano comp, the groove and the chord instrument, with
// a note on rows that only approximate the named feel. 46 rows keyed by exact iReal
// names, compared without regard to case; a name no row lists plays as medium swing
// and says so.
//
//   ResolvedStyle r = resolveStyle(setup.style, setup.timeSignature);
//   if (r.fallback) showUnknownStyle(*r.requested);
//
// The table is immutable, built once on first use, and safe to read from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/chart/model.h"
#include "core/play/arranger.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play {

// Which arranger plays a row: the jazz band, the pattern engine, or click and block
// chords.
enum class StyleEngine { BAND, PATTERN, BASIC };
std::string_view toString(StyleEngine v);

enum class BassFeel { WALK, TWO_FEEL, BALLAD, BOSSA, WALTZ, GYPSY };
std::string_view toString(BassFeel v);

// The piano comp the band plays.
enum class CompKind { SWING, BALLAD, HELD, WALTZ, STRAIGHT, STRAIGHT_OPEN, SPARSE };
std::string_view toString(CompKind v);

// The instrument that carries a row's chords.
enum class ChordInstrument { PIANO, JAZZ_GUITAR, NYLON_GUITAR };
std::string_view toString(ChordInstrument v);
int32_t program(ChordInstrument v);  // General MIDI program, 0-based: 0, 26, 24
Part part(ChordInstrument v);        // PIANO, GUITAR, GUITAR
// The KEYS preset for PIANO; for the guitars the GUITAR preset with a strum time of
// 14 ms (jazz) or 18 ms (nylon).
const VoicingProfile& profile(ChordInstrument v);

struct VelocityGain {
  double chords;
  double bass;
  double drums;

  bool operator==(const VelocityGain&) const = default;
  std::string toString() const;
};

// One row of the table. `meters`, `swing`, `density` and `velocityGain` belong to
// the row's definition, but no behaviour reads them.
struct StyleDef {
  std::string id;                       // kebab case, "medium-swing"
  std::vector<std::string> irealNames;  // as iReal charts write them; the first is the main name
  StyleEngine engine;
  BassFeel bassFeel;
  CompKind comp;
  std::optional<std::string> patternId;  // the groove's id; PATTERN rows only
  bool approximate;                      // stands in for a feel not played as such
  std::string note;                      // how the row is realised; may be empty
  std::optional<std::vector<TimeSignature>> meters;
  std::optional<double> swing;
  std::optional<double> density;
  std::optional<VelocityGain> velocityGain;
  ChordInstrument chords;

  bool operator==(const StyleDef&) const = default;
  std::string toString() const;
};

// Why a style name fell back. resolveStyle gives only UNKNOWN_STYLE; the style picker
// words both.
enum class FallbackReason { UNKNOWN_STYLE, NO_GROOVE };
std::string_view toString(FallbackReason v);

struct ResolvedStyle {
  StyleDef def;
  bool fallback;  // the requested name is in no row
  std::optional<FallbackReason> reason;
  std::optional<std::string> requested;  // the name trimmed; none when none was given

  bool operator==(const ResolvedStyle&) const = default;
  std::string toString() const;
};

// The 46 rows in table order.
const std::vector<StyleDef>& STYLE_DEFS();
// Every iReal name of every row, lower-cased, to its row (a repeated name would map
// to the later row; none repeats).
const std::unordered_map<std::string, const StyleDef*>& STYLE_DEFS_BY_NAME();
// Row 1, "medium-swing".
const StyleDef& DEFAULT_STYLE_DEF();

// The row of a style name, trimmed and lower-cased by locale-free Unicode rules. A
// missing or blank name gives the default row without a fallback; a name no row
// lists gives the default row with fallback, UNKNOWN_STYLE and the trimmed name.
// The meter is not read. Never fails.
ResolvedStyle resolveStyle(const std::optional<std::string>& name, TimeSignature meter);

// The bass feel of a style in a meter: WALTZ for any numerator 3, else the row's
// feel, where WALK becomes TWO_FEEL in x/8 meters whose numerator is a multiple of 3.
BassFeel bassFeelFor(const std::optional<std::string>& style, TimeSignature meter);
// The same for a row whose feel is `rowFeel`.
BassFeel bassFeelFor(BassFeel rowFeel, TimeSignature meter);

// Words that make the walking bass play straight eighths when the style name,
// trimmed and lower-cased, contains one of them.
inline constexpr std::array<std::string_view, 21> STRAIGHT_STYLE_WORDS = {
    "even",    "bossa", "samba", "latin",   "brazil",    "cuba",   "cha cha",
    "montuno", "mambo", "rock",  "pop",     "funk",      "soul",   "reggae",
    "afro",    "disco", "house", "country", "bluegrass", "smooth", "16"};

std::ostream& operator<<(std::ostream& os, StyleEngine v);
std::ostream& operator<<(std::ostream& os, BassFeel v);
std::ostream& operator<<(std::ostream& os, CompKind v);
std::ostream& operator<<(std::ostream& os, ChordInstrument v);
std::ostream& operator<<(std::ostream& os, FallbackReason v);
std::ostream& operator<<(std::ostream& os, const VelocityGain& v);
std::ostream& operator<<(std::ostream& os, const StyleDef& v);
std::ostream& operator<<(std::ostream& os, const ResolvedStyle& v);

std::size_t hashValue(const VelocityGain& v);
std::size_t hashValue(const StyleDef& v);
std::size_t hashValue(const ResolvedStyle& v);

}  // namespace pindrake::core::play

template <>
struct std::hash<pindrake::core::play::VelocityGain> {
  std::size_t operator()(const pindrake::core::play::VelocityGain& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::play::StyleDef> {
  std::size_t operator()(const pindrake::core::play::StyleDef& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::play::ResolvedStyle> {
  std::size_t operator()(const pindrake::core::play::ResolvedStyle& v) const {
    return hashValue(v);
  }
};
