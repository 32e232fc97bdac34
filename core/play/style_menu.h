// The style menu: the iReal style names a user can pick as the playback style, in
// three submenus. Every name is an iReal name of a style-table row, and every name of
// the table is in it once, so any pick resolves without a fallback.
//
//   for (const auto& [family, entries] : stylesByFamily()) addSubmenu(family, entries);
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pindrake::core::play {

enum class IRealStyleFamily { JAZZ, LATIN, POP };
std::string_view toString(IRealStyleFamily v);

struct IRealStyleEntry {
  std::string name;  // as shown, and as handed on as the chosen style
  IRealStyleFamily family;

  bool operator==(const IRealStyleEntry&) const = default;
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, IRealStyleFamily v);
std::ostream& operator<<(std::ostream& os, const IRealStyleEntry& v);
std::size_t hashValue(const IRealStyleEntry& v);

// The 63 menu entries, built on first use.
const std::vector<IRealStyleEntry>& IREAL_STYLES();

// One (family, entries) pair per family in the order JAZZ, LATIN, POP, each with its
// entries in input order; families without entries are left out.
std::vector<std::pair<IRealStyleFamily, std::vector<IRealStyleEntry>>> stylesByFamily(
    const std::vector<IRealStyleEntry>& entries = IREAL_STYLES());

}  // namespace pindrake::core::play

template <>
struct std::hash<pindrake::core::play::IRealStyleEntry> {
  std::size_t operator()(const pindrake::core::play::IRealStyleEntry& v) const {
    return hashValue(v);
  }
};
