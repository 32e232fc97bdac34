// The seam between the style table's groove ids and the pattern engine's registry:
// a lookup from a groove id to a registered groove. The player looks grooves up in
// the registry (pattern::styles::patternStyle, core/play/pattern/styles/pattern_styles.h);
// `noPatternStyles` finds none, so that every row naming a groove falls back to the band.
//
//   PatternStyleLookup lookup = pattern::styles::patternStyle;
//   if (const pattern::PatternStyle* groove = lookup(*row.patternId)) play(*groove);
#pragma once

#include <functional>
#include <string_view>

namespace pindrake::core::play {

namespace pattern {
struct PatternStyle;  // a groove definition of the pattern engine
}  // namespace pattern

// The registered groove whose id equals `id` exactly, or nullptr. Grooves live in a
// process-wide immutable registry, so the pointer stays valid.
using PatternStyleLookup = std::function<const pattern::PatternStyle*(std::string_view id)>;

// A lookup that finds no groove.
inline const pattern::PatternStyle* noPatternStyles(std::string_view) { return nullptr; }

}  // namespace pindrake::core::play
