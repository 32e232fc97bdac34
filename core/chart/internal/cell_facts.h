// What bar grouping and bar events ask of a cell, answered from what the cell noted
// as it was made (see IRealCell::opening and the accessors after it), without its
// bars text or its token: a chart's cells fill many cache lines and their tokens
// many more.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core::internal {

using Onset = TokenOnset;

// No chord token and no alternate.
inline bool blank(const IRealCell& cell) { return !cell.hasChord() && !cell.hasAlternate(); }
// Nothing that allEmpty looks for.
inline bool empty(const IRealCell& cell) { return blank(cell) && !cell.hasMarks(); }

// "^W/([A-G][#b]?)$": a bass change of the held chord; the note name, or empty.
std::string_view bassChange(const std::optional<std::string>& token);

// What a token of this text, with or without a parsed chord, starts.
Onset onsetOf(const std::optional<std::string>& text, bool parsed);

}  // namespace pindrake::core::internal
