// Chord tokens as text: the grammar the editor accepts, the split of a token into
// root, quality, over text, bass and alternate, and the editors that replace one
// of those parts.
//
//   auto parts = parseChordToken("Ab^7*x*/Eb(Ab7)");   // root "Ab", quality "^7", ...
//   std::optional<std::string> t = withBass("C7/G", "E");  // "C7/E"
//
// All functions are pure and never fail. A token that does not parse (a marker
// such as "x" or "W/C", or text outside the grammar) is returned unchanged by
// every editor.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pindrake::core::edit {

// The grammar of a chord token; its five groups are the five parts below.
inline constexpr std::string_view CHORD_TOKEN_REGEX =
    R"(^([A-G][b#]?)((?:sus|alt|add|[+\-^\dhob#])*)((?:\*.+?\*)*)(/[A-G][#b]?)?(\(.*?\))?$)";
// The invisible-chord marker "W" and the slash marker "p" with an optional bass
// and alternate.
inline constexpr std::string_view MARKER_TOKEN_REGEX = R"(^[Wp](/[A-G][#b]?)?(\(.*?\))?$)";
// The bare marker tokens: repeat one bar, repeat two bars, no chord, invisible, slash.
const std::vector<std::string>& SPECIAL_TOKENS();

// A chord token split into its parts; an absent part is the empty text. Joining
// the five in order gives the token back.
struct ChordTokenParts {
  std::string root;     // "Ab"
  std::string quality;  // "^7"
  std::string over;     // "*x*", asterisks included
  std::string bass;     // "/Eb", slash included
  std::string alt;      // "(Ab7)", parentheses included

  bool operator==(const ChordTokenParts&) const = default;
  std::string toString() const;
};
std::ostream& operator<<(std::ostream& os, const ChordTokenParts& v);

// The parts of a token that matches CHORD_TOKEN_REGEX as a whole; none otherwise
// (markers, the empty text, "Cmaj7").
std::optional<ChordTokenParts> parseChordToken(std::string_view token);

// The quality of a token that parses; empty for none or any other token.
std::string qualityOf(const std::optional<std::string>& token);

// root + quality + over + bass + alt.
std::string assembleChordToken(const ChordTokenParts& parts);

// True for a bare marker, a whole match of MARKER_TOKEN_REGEX or of
// CHORD_TOKEN_REGEX; false for the empty text.
bool isValidCellToken(std::string_view token);

// True when a cell holding `token` is read back from the chart text as one cell
// with that very token. The grammar alone admits tokens that the chart reader
// splits into several cells ("C(a)b)", "C*a*b*") or rewrites ("C(XyQ)"); the
// editor never writes those, because the cells after them would shift.
bool cellKeepsToken(std::string_view token);

// `alt` becomes "(" + alternate + ")", or empty without an alternate.
std::optional<std::string> withAlternate(const std::optional<std::string>& token,
                                         const std::optional<std::string>& alternate);

// `quality` becomes `quality`, or empty when the token already has exactly it.
std::optional<std::string> withQuality(const std::optional<std::string>& token,
                                       std::string_view quality);

// `bass` becomes "/" + bass, or empty without a bass.
std::optional<std::string> withBass(const std::optional<std::string>& token,
                                    const std::optional<std::string>& bass);

// The root's accidental: the same one again removes it, another replaces it.
// `accidental` is 'b' or '#'.
std::string withAccidentalToggled(std::string_view token, char accidental);

}  // namespace pindrake::core::edit
