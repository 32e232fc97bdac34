#include "core/chart/internal/cell_facts.h"

#include <array>
#include <cstdint>

namespace pindrake::core::internal {
namespace {

bool isHoldSymbol(std::string_view t) { return t == "x" || t == "r" || t == "p" || t == "W"; }

// The barlines a bars text of one character stands for, by character.
struct Barlines {
  std::optional<Barline> open;
  std::optional<Barline> close;
};

constexpr std::array<Barlines, 256> kOneCharBarlines = [] {
  std::array<Barlines, 256> t{};
  t['{'].open = Barline::RepeatLeft;
  t['['].open = Barline::Double;
  t['('].open = Barline::Single;
  t['}'].close = Barline::RepeatRight;
  t['Z'].close = Barline::Final;
  t[']'].close = Barline::Double;
  t[')'].close = Barline::Single;
  return t;
}();

// openBarline and closeBarline of a cell's bars text, which a parsed cell holds as
// one character more often than not.
inline Barlines barlinesOf(std::string_view bars) {
  if (bars.size() == 1) return kOneCharBarlines[static_cast<unsigned char>(bars[0])];
  return {openBarline(bars), closeBarline(bars)};
}

// The facts of `cell` into `f`, which is empty.
inline void readFacts(const IRealCell& cell, CellFacts& f) {
  if (!cell.bars().empty()) {
    const Barlines b = barlinesOf(cell.bars());
    f.open = b.open;
    f.close = b.close;
  }
  f.marks = cell.hasMarks();
  if (const CellToken* token = cell.token()) {
    f.chord = token->refs().rawToken != nullptr;
    f.alternate = token->refs().alternate != nullptr;
    f.onset = token->onset();
  }
}

// A set of tokens, open-addressed in an arena and at most half full.
class TokenSet {
 public:
  TokenSet(std::pmr::vector<const CellToken*>& list, std::pmr::memory_resource* arena)
      : list_(list), slots_(32, nullptr, arena) {}

  // Adds `token` to the list unless it is in it.
  void add(const CellToken* token) {
    if (token == last_) return;  // a chord written again in the next cell
    last_ = token;
    std::size_t i = slotOf(token);
    if (slots_[i]) return;
    slots_[i] = token;
    list_.push_back(token);
    if (2 * list_.size() > slots_.size()) grow();
  }

 private:
  std::size_t slotOf(const CellToken* token) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = (reinterpret_cast<std::uintptr_t>(token) >> 4) * 0x9E3779B97F4A7C15ull >> 40;
    for (i &= mask; slots_[i] && slots_[i] != token; i = (i + 1) & mask) {
    }
    return i;
  }

  void grow() {
    slots_.assign(2 * slots_.size(), nullptr);
    for (const CellToken* token : list_) slots_[slotOf(token)] = token;
  }

  std::pmr::vector<const CellToken*>& list_;
  std::pmr::vector<const CellToken*> slots_;
  const CellToken* last_ = nullptr;
};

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

CellFacts factsOf(const IRealCell& cell) {
  CellFacts f{};
  readFacts(cell, f);
  return f;
}

std::pmr::vector<CellFacts> cellFacts(std::span<const IRealCell> cells,
                                      std::pmr::memory_resource* arena) {
  // Each written where it is kept (see makeBar in bar_grouping.cpp).
  std::pmr::vector<CellFacts> facts(cells.size(), CellFacts{}, arena);
  for (std::size_t i = 0; i < cells.size(); ++i) readFacts(cells[i], facts[i]);
  return facts;
}

}  // namespace pindrake::core::internal

namespace pindrake::core::internal {

ChartCells readCells(std::span<const IRealCell> cells, std::pmr::memory_resource* arena) {
  ChartCells read(arena);
  read.facts.assign(cells.size(), CellFacts{});
  TokenSet tokens(read.tokens, arena);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    readFacts(cells[i], read.facts[i]);
    if (const CellToken* token = cells[i].token()) tokens.add(token);
  }
  return read;
}

}  // namespace pindrake::core::internal
