#include "core/chart/internal/cell_facts.h"

#include <array>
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
  return t.substr(2);
}

Onset onsetOf(const std::optional<std::string>& text, bool parsed) {
  if (!bassChange(text).empty()) return Onset::BassChange;
  if (text && *text == "n") return Onset::NoChord;
  if (parsed && !isHoldSymbol(text ? std::string_view(*text) : std::string_view())) {
    return Onset::Chord;
  }
  return Onset::None;
}

std::pmr::vector<const CellToken*> heldTokens(std::span<const IRealCell> cells,
                                              std::pmr::memory_resource* arena) {
  // Each token seen is noted in a small table at a place its address picks. A token
  // is listed when its place holds another, so that a token sharing its place with
  // another may be listed more than once; no branch depends on it, which matters
  // more than the few holds taken twice.
  std::array<const CellToken*, 256> seen{};
  std::pmr::vector<const CellToken*> list(cells.size(), arena);
  std::size_t count = 0;
  for (const IRealCell& cell : cells) {
    const CellToken* token = cell.token();
    const auto place = static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(token) >> 4) * 0x9E3779B97F4A7C15ull >> 56);
    // Both tests are made, without a branch between them.
    const auto fresh = static_cast<std::size_t>(token != nullptr) &
                       static_cast<std::size_t>(seen[place] != token);
    seen[place] = token;
    list[count] = token;
    count += fresh;
  }
  list.resize(count);
  return list;
}

}  // namespace pindrake::core::internal
