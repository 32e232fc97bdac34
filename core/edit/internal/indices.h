// Cell indices in the 64-bit arithmetic of the structural edits, so that no sum of
// an index and a count can overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/chart/model.h"

namespace pindrake::core::edit::internal {

inline int64_t sizeOf(const std::vector<IRealCell>& cells) {
  return static_cast<int64_t>(cells.size());
}

// An iterator offset for an index already checked against the cells.
inline std::ptrdiff_t at(int64_t index) { return static_cast<std::ptrdiff_t>(index); }

}  // namespace pindrake::core::edit::internal
