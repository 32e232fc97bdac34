#include "core/chart/internal/cell_facts.h"

namespace pindrake::core::internal {
namespace {

bool isHoldSymbol(std::string_view t) { return t == "x" || t == "r" || t == "p" || t == "W"; }

Onset onsetOf(const IRealCell& c) {
  if (!bassChange(c.chord()).empty()) return Onset::BassChange;
  if (c.chord() && *c.chord() == "n") return Onset::NoChord;
  if (c.parsed() && !isHoldSymbol(c.chord() ? std::string_view(*c.chord()) : std::string_view())) {
    return Onset::Chord;
  }
  return Onset::None;
}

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

CellFacts factsOf(const IRealCell& cell) {
  CellFacts f{};
  if (!cell.bars().empty()) {
    f.open = openBarline(cell.bars());
    f.close = closeBarline(cell.bars());
  }
  f.chord = cell.chord().has_value();
  f.alternate = cell.alternate().has_value();
  f.marks = !cell.annots().empty() || !cell.comments().empty();
  f.onset = cell.token() ? onsetOf(cell) : Onset::None;
  return f;
}

std::pmr::vector<CellFacts> cellFacts(std::span<const IRealCell> cells,
                                      std::pmr::memory_resource* arena) {
  std::pmr::vector<CellFacts> facts(arena);
  facts.reserve(cells.size());
  for (const IRealCell& cell : cells) facts.push_back(factsOf(cell));
  return facts;
}

}  // namespace pindrake::core::internal
