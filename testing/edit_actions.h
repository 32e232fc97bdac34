// Random edit actions for the editing engine's sequence test, fuzz harness and
// benchmark, drawn from any source of numbers and shaped to the state they will
// be applied to (indices around its cells, tokens worth typing).
//
//   SeededDraw draw(42);
//   EditAction a = randomAction(draw, *state);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/edit/edit_action.h"
#include "core/edit/editor_state.h"

namespace pindrake::testing {

// A source of numbers below a bound.
class Draw {
 public:
  virtual ~Draw() = default;
  // A number in 0 .. bound - 1 (0 when bound is 0 or 1).
  virtual uint32_t below(uint32_t bound) = 0;
};

// Numbers from a seeded SplitMix64 stream: the same seed gives the same actions.
class SeededDraw : public Draw {
 public:
  explicit SeededDraw(uint64_t seed) : state_(seed) {}
  uint32_t below(uint32_t bound) override;

 private:
  uint64_t state_;
};

// Numbers read from bytes, for a fuzzer; 0 once the bytes are used up.
class ByteDraw : public Draw {
 public:
  ByteDraw(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint32_t below(uint32_t bound) override;
  bool exhausted() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// One action of any kind, with fields drawn around `state`.
pindrake::core::edit::EditAction randomAction(Draw& draw,
                                              const pindrake::core::edit::EditorState& state);

// True for the kinds that insert or remove cells.
bool isStructuralEdit(const pindrake::core::edit::EditAction& action);

// What must hold after every action: the cells are in their normalised form, an
// action that changes nothing hands back the very same state, only structural
// edits move cells (a closing barline on the last cell may add an end cell), and
// a chart that ends in the final barline and an end cell keeps them through
// structural edits. The first broken rule as text, or "" when all hold.
std::string brokenInvariant(const pindrake::core::edit::EditAction& action,
                            const pindrake::core::edit::StatePtr& before,
                            const pindrake::core::edit::StatePtr& after);

// brokenInvariant without the normalised-cells rule, which costs as much as the
// action itself: for checking every step of a long run, and the cells once at its end.
std::string brokenStepInvariant(const pindrake::core::edit::EditAction& action,
                                const pindrake::core::edit::StatePtr& before,
                                const pindrake::core::edit::StatePtr& after);

// True when the state's cells are in the form they read back in from their text.
bool hasNormalisedCells(const pindrake::core::edit::EditorState& state);

}  // namespace pindrake::testing
