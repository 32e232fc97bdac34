// The seam between the style table's groove ids and the pattern engine's registry:
// a lookup from a groove id to a registered groove. Until grooves are registered,
// `noPatternStyles` stands in for the registry and finds nothing, so rows that name
// a groove fall back to the band.
//
//   PatternStyleLookup lookup = noPatternStyles;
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
