// Cell indices in the 64-bit arithmetic of the structural edits, so that no sum of
// an index and a count can overflow, and their way back to 32-bit indices.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core::edit::internal {

inline int64_t sizeOf(const std::vector<IRealCell>& cells) {
  return static_cast<int64_t>(cells.size());
}

// An iterator offset for an index already checked against the cells.
inline std::ptrdiff_t at(int64_t index) { return static_cast<std::ptrdiff_t>(index); }

// The number of cells, at most the largest 32-bit index.
inline int32_t cellCount(const std::vector<IRealCell>& cells) {
  return static_cast<int32_t>(std::min<int64_t>(sizeOf(cells), std::numeric_limits<int32_t>::max()));
}

// `index`, at most the last cell's index (-1 for no cells).
inline int32_t limitedToLast(int64_t index, const std::vector<IRealCell>& cells) {
  return static_cast<int32_t>(std::min(index, sizeOf(cells) - 1));
}

}  // namespace pindrake::core::edit::internal
