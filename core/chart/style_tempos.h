// Default tempos of iReal style names, for charts that state none; its names are
// also the editor's style list.
//
//   auto it = STYLE_TEMPOS_BY_KEY().find("medium swing");  // 120
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pindrake::core {

// The 37 style names with their tempos in beats per minute, in table order.
const std::vector<std::pair<std::string, int32_t>>& STYLE_TEMPOS();

// The same tempos by lower-cased style name; lower-casing and trimming the looked-up
// name is the caller's.
const std::unordered_map<std::string, int32_t>& STYLE_TEMPOS_BY_KEY();

}  // namespace pindrake::core
