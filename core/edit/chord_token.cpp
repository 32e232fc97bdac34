/*
 * Splits a chord token into five parts with one regular expression, and rebuilds it by joining
 * them. The with... editors share one path: parse, replace a single part, join again. A token that
 * does not parse skips that path and comes back as it was. cellKeepsToken is a stricter test than
 * the grammar, as it sends the token through the chart text and back.
 */
#include "core/edit/chord_token.h"

#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/record_text.h"
#include "core/chart/regex.h"

namespace pindrake::core::edit {
namespace {

// Built on the first call and reused afterwards, since compiling the pattern for each token would
// be wasteful.
const Regex& chordTokenRegex() {
  static const Regex regex(CHORD_TOKEN_REGEX);
  return regex;
}

const Regex& markerTokenRegex() {
  static const Regex regex(MARKER_TOKEN_REGEX);
  return regex;
}

// Matches as a whole: "$" also matches before a final newline, which a whole
// match must not leave over.
std::optional<Regex::Match> wholeMatch(const Regex& regex, std::string_view text) {
  auto m = regex.search(text);
  // For "C7" with a newline after it the match ends at 2 while the text has 3 characters, so it is
  // rejected.
  if (!m || m->end() != text.size()) return std::nullopt;
  return m;
}

}  // namespace

const std::vector<std::string>& SPECIAL_TOKENS() {
  static const std::vector<std::string> tokens = {"x", "r", "n", "W", "p"};
  return tokens;
}

std::string ChordTokenParts::toString() const {
  return RecordText("ChordTokenParts")
      .field("root", root)
      .field("quality", quality)
      .field("over", over)
      .field("bass", bass)
      .field("alt", alt)
      .str();
}

std::ostream& operator<<(std::ostream& os, const ChordTokenParts& v) { return os << v.toString(); }

std::optional<ChordTokenParts> parseChordToken(std::string_view token) {
  auto m = wholeMatch(chordTokenRegex(), token);
  if (!m) return std::nullopt;
  // The groups fill the struct by position, so the order of its fields must stay that of the
  // groups in CHORD_TOKEN_REGEX. An optional group that took no part gives an empty text.
  return ChordTokenParts{std::string(m->group(1)), std::string(m->group(2)),
                         std::string(m->group(3)), std::string(m->group(4)),
                         std::string(m->group(5))};
}

std::string qualityOf(const std::optional<std::string>& token) {
  auto parts = token ? parseChordToken(*token) : std::nullopt;
  return parts ? parts->quality : "";
}

std::string assembleChordToken(const ChordTokenParts& parts) {
  return parts.root + parts.quality + parts.over + parts.bass + parts.alt;
}

bool isValidCellToken(std::string_view token) {
  // "x", "r" and "n" are valid through this list alone; the marker pattern covers just "W" and
  // "p".
  for (const std::string& special : SPECIAL_TOKENS()) {
    if (token == special) return true;
  }
  return wholeMatch(markerTokenRegex(), token).has_value() ||
         wholeMatch(chordTokenRegex(), token).has_value();
}

bool cellKeepsToken(std::string_view token) {
  IRealCell cell;
  cell.setChord(std::string(token));
  const std::vector<IRealCell> back = IReal::parseCells(IRealExport::musicString({cell}));
  // The count catches a token that was split, the comparison one that was rewritten.
  return back.size() == 1 && back[0].chord() == cell.chord();
}

// An empty alternate is not the same as none: "C7" becomes "C7()" with the first and stays "C7"
// with the second. The alternate's text is not checked here.
std::optional<std::string> withAlternate(const std::optional<std::string>& token,
                                         const std::optional<std::string>& alternate) {
  if (!token) return std::nullopt;
  auto parts = parseChordToken(*token);
  if (!parts) return token;
  parts->alt = alternate ? "(" + *alternate + ")" : std::string();
  return assembleChordToken(*parts);
}

std::optional<std::string> withQuality(const std::optional<std::string>& token,
                                       std::string_view quality) {
  if (!token) return std::nullopt;
  auto parts = parseChordToken(*token);
  if (!parts) return token;
  // Toggles on an exact match of the whole quality: "7" on "C7" gives "C", but "7sus" gives
  // "C7sus".
  parts->quality = parts->quality == quality ? std::string() : std::string(quality);
  return assembleChordToken(*parts);
}

std::optional<std::string> withBass(const std::optional<std::string>& token,
                                    const std::optional<std::string>& bass) {
  if (!token) return std::nullopt;
  auto parts = parseChordToken(*token);
  if (!parts) return token;
  // Callers pass the note without its slash.
  parts->bass = bass ? "/" + *bass : std::string();
  return assembleChordToken(*parts);
}

std::string withAccidentalToggled(std::string_view token, char accidental) {
  auto parts = parseChordToken(token);
  if (!parts) return std::string(token);
  // A parsed root has at least its letter, so the first character exists.
  const char letter = parts->root[0];
  if (parts->root.back() == accidental) {
    parts->root = std::string(1, letter);
  } else {
    // Built from the bare letter, so "C#" with 'b' turns into "Cb" and not "C#b".
    parts->root = std::string(1, letter) + accidental;
  }
  return assembleChordToken(*parts);
}

}  // namespace pindrake::core::edit
