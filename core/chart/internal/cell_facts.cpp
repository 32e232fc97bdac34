/*
 * Sorts a cell's token text into what it starts: a bass change, a no-chord, a chord or nothing.
 */
#include "core/chart/internal/cell_facts.h"

#include <cstdint>

namespace pindrake::core::internal {
namespace {

bool isHoldSymbol(std::string_view t) { return t == "x" || t == "r" || t == "p" || t == "W"; }

}  // namespace

std::string_view bassChange(const std::optional<std::string>& token) {
  if (!token) return {};
  const std::string_view t = *token;
  if (t.size() < 3 || t.size() > 4 || t[0] != 'W' || t[1] != '/' || t[2] < 'A' || t[2] > 'G') {
    return {};
  }
  if (t.size() == 4 && t[3] != '#' && t[3] != 'b') return {};
  // The view points into the token's own string and must not outlive it: "W/Bb" gives "Bb".
  return t.substr(2);
}

Onset onsetOf(const std::optional<std::string>& text, bool parsed) {
  // Tested before the chord case, since "W/E" as a whole is no hold symbol.
  if (!bassChange(text).empty()) return Onset::BassChange;
  if (text && *text == "n") return Onset::NoChord;
  if (parsed && !isHoldSymbol(text ? std::string_view(*text) : std::string_view())) {
    return Onset::Chord;
  }
  return Onset::None;
}

}  // namespace pindrake::core::internal
