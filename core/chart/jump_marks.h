// Navigation written in comments: D.C. and D.S. jumps with their targets, and
// repeat counts such as "3x".
//
//   std::optional<Jump> j = parseJump("D.S. al Coda");  // ds, JumpTo::Coda
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/bar_grouping.h"

namespace pindrake::core {

enum class JumpTo { Plain, Cue, Coda, Fine, Ending };
std::string_view toString(JumpTo value);
std::ostream& operator<<(std::ostream& os, JumpTo value);

struct Jump {
  bool ds;                        // from the segno (D.S.) rather than the start (D.C.)
  JumpTo to;
  std::string raw;                // the comment as written, quoted in warnings
  std::optional<int32_t> ending;  // only for JumpTo::Ending

  bool operator==(const Jump&) const = default;
  std::string toString() const;
};

// Lower case, without ".", "," and "!", white-space runs as one space, trimmed.
std::string normComment(std::string_view comment);

// The jump a comment asks for, or none when it is no D.C. or D.S. A comment that
// starts with one is that jump; after other words only a whole instruction that ends
// the comment counts, a D.C. or D.S. al Coda, al Fine or al an ending ("After solos,
// D.C. al Coda"), so that words about a jump ("No repeat on D.S.") stay a note.
std::optional<Jump> parseJump(std::string_view comment);

// Passes of the repeat from bar `first` to bar `last`: the highest ending number
// among them and the ending bars right after, else a count comment ("3x"), else 2.
int32_t repeatCount(const std::vector<SourceBar>& bars, int32_t first, int32_t last);

}  // namespace pindrake::core
