// The registry of the twenty-four grooves: a process-wide, read-only table built once
// on its first use (from any thread; others wait until it is built), and the lookup
// by id that the style arranger plays a style row's groove with.
//
//   if (const PatternStyle* groove = patternStyle("funk")) play(*groove);
//   for (const PatternStyle* s : PATTERN_STYLES()) list(s->id);
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/play/pattern/pattern_style.h"

namespace pindrake::core::play::pattern::styles {

// The grooves in registry order, bossa-pattern first and rock-12-8 last.
const std::vector<const PatternStyle*>& PATTERN_STYLES();
// Each groove by its id.
const std::map<std::string, const PatternStyle*, std::less<>>& PATTERN_STYLES_BY_ID();
// Every registered id.
const std::set<std::string, std::less<>>& PATTERN_STYLE_IDS();

// The groove whose id is exactly `id` (case and every character count), or null.
// The groove lives for the rest of the process.
const PatternStyle* patternStyle(std::string_view id);

}  // namespace pindrake::core::play::pattern::styles
