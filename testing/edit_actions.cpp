/*
 * Generates editor actions, sensible and absurd, and checks what dispatching one did to the state.
 * All randomness goes through Draw::below, so the same seed or bytes, met with the same states,
 * give the same actions. randomAction looks at the current state to aim indexes and typing times
 * near its edges. The checks then compare the states before and after the action and return the
 * first broken rule as text, or an empty string.
 */
#include "testing/edit_actions.h"

#include "core/edit/cell_marks.h"
#include "core/edit/dispatch.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace pindrake::testing {
namespace {

using namespace pindrake::core;
using namespace pindrake::core::edit;

template <typename T, std::size_t N>
const T& pick(Draw& d, const std::array<T, N>& items) {
  return items[d.below(static_cast<uint32_t>(N))];
}

// Three draws in 16 miss the chart on purpose: just below 0, just past the end, or the largest
// int. With 16 cells the second gives 16, 17 or 18. An empty chart makes the default case return
// 0, which is also out of range.
int32_t cellIndex(Draw& d, const EditorState& s) {
  const int32_t n = static_cast<int32_t>(s.cells->size());
  switch (d.below(16)) {
    case 0: return -1 - static_cast<int32_t>(d.below(3));
    case 1: return n + static_cast<int32_t>(d.below(3));
    case 2: return std::numeric_limits<int32_t>::max();
    default: return static_cast<int32_t>(d.below(static_cast<uint32_t>(n)));
  }
}

// Both ends are included: -2 to 13 draws below 16, so 0 gives -2 and 15 gives 13. Needs lo <= hi.
// One draw in 20 ignores the range and returns an extreme int, to catch overflow in the editor's
// arithmetic.
int32_t smallInt(Draw& d, int32_t lo, int32_t hi) {
  if (d.below(20) == 0) {
    return d.below(2) ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
  }
  return lo + static_cast<int32_t>(d.below(static_cast<uint32_t>(hi - lo + 1)));
}

std::string chordText(Draw& d) {
  // Mixes ordinary chords with blank text, unbalanced brackets and a byte that is not valid UTF-8.
  static const std::array<std::string, 24> texts = {
      "C7",    "c7/e",   "Bb-7",  "F^7#11/A", "Eh7(Ebo7)", "x",      "W/C",   "p",
      "n",     "",       "  ",    "Cmaj7",    "C(a)b)",    "C*a*b*", "C(XyQ)", "Db7alt",
      "G7sus", "A-7b5",  "C()",   "W/",       "Ab^7*x*/Eb(Ab7)", "r", "E7(,)", "\xff"};
  std::string t = pick(d, texts);
  // A quarter of the texts are cut at a random byte, as if half typed: "Bb-7" cut at 2 is "Bb". A
  // cut at the full length changes nothing.
  if (d.below(4) == 0) t = t.substr(0, d.below(static_cast<uint32_t>(t.size() + 1)));
  return t;
}

std::string commentText(Draw& d) {
  static const std::array<std::string, 10> texts = {
      "Fine", "<D.C. al Coda>", "", "   ", "*24Coda", "Kcl", "a\nb", "3x", "<", "\xe2\x80\xa8"};
  return pick(d, texts);
}

// One draw in four gives text with separators or brackets in it instead of a palette entry.
std::string qualityText(Draw& d) {
  if (d.below(4) == 0) {
    static const std::array<std::string, 6> odd = {"7,F", "(x)", "|", " ", "*", "7 9"};
    return pick(d, odd);
  }
  const auto& palette = QUALITY_PALETTE();
  return palette[d.below(static_cast<uint32_t>(palette.size()))];
}

std::optional<TimeSignature> timeSignature(Draw& d) {
  switch (d.below(8)) {
    case 0: return std::nullopt;
    // Can give zero or negative beats. The braces fix the order of the two draws from left to
    // right, which function arguments in parentheses would not, so a seed replays alike across
    // compilers.
    case 1: return TimeSignature{smallInt(d, -2, 13), smallInt(d, 0, 9)};
    default: {
      const auto& all = TIME_SIGNATURES();
      return all[d.below(static_cast<uint32_t>(all.size()))];
    }
  }
}

MetaEdit metaEdit(Draw& d) {
  switch (d.below(6)) {
    case 0: return meta::Title{d.below(2) ? "Solar" : ""};
    // The other choice is a blank composer, not an absent one.
    case 1: return meta::Composer{d.below(2) ? std::optional<std::string>("Miles Davis") : "  "};
    case 2: return meta::Style{d.below(2) ? std::optional<std::string>("Bossa Nova") : std::nullopt};
    case 3: return meta::Key{d.below(2) ? "Eb" : "H"};
    case 4: return meta::Minor{d.below(2) == 1};
    default: return meta::Tempo{d.below(3) ? std::optional<int32_t>(smallInt(d, -10, 300)) : std::nullopt};
  }
}

char16_t typedChar(Draw& d) {
  static const std::array<char16_t, 24> chars = {u's', u'u', u'a', u'l', u't', u'd', u'b', u'#',
                                                 u'^', u'-', u'7', u'h', u'o', u'6', u'9', u'C',
                                                 u'E', u'G', u'B', u'x', u'1', u' ', u'S', u'\u00e9'};
  return pick(d, chars);
}

}  // namespace

// A SplitMix64 step. The state moves on even when the bound leaves no choice, unlike ByteDraw,
// which then takes no byte.
uint32_t SeededDraw::below(uint32_t bound) {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return bound <= 1 ? 0 : static_cast<uint32_t>(z % bound);
}

uint32_t ByteDraw::below(uint32_t bound) {
  if (bound <= 1) return 0;
  uint32_t value = 0;
  // Takes as many bytes as the bound needs: one for 44, two for 300. The range is 64 bits wide
  // because a bound above 2^24 shifts it to 2^32, which would wrap to 0 in 32 bits. Once the bytes
  // run out the result is 0, so callers need their own stopping rule.
  for (uint64_t range = 1; range < bound && pos_ < size_; range <<= 8) {
    value = (value << 8) | data_[pos_++];
  }
  return value % bound;
}

EditAction randomAction(Draw& d, const EditorState& s) {
  // The bound covers cases 0 to 42 and the default, so it must grow with each case added. Changing
  // it or the order changes what existing seeds and byte inputs produce.
  switch (d.below(44)) {
    case 0: return action::Root(static_cast<char16_t>(u'A' + d.below(7)));
    case 1: return action::ToggleAccidental{d.below(2) ? Accidental::FLAT : Accidental::SHARP};
    case 2: return action::Quality{qualityText(d)};
    case 3: return action::BassMode{};
    case 4: return action::AltMode{};
    // The bound alone keeps this cast within the enum, and the same goes for the casts below.
    case 5: return action::Marker{static_cast<CellMarker>(d.below(5))};
    case 6: return action::Clear{};
    case 7: return action::Space{};
    case 8: return action::Backspace{};
    case 9: return action::PhysicalBackspace{};
    case 10: {
      // Typing times move on from the last key the state remembers.
      const int64_t last = s.wordBuffer ? std::max(s.wordBuffer->startedAt, s.lastRootKeyAtMillis)
                                        : s.lastRootKeyAtMillis;
      return action::KeyTyped{typedChar(d), last + d.below(1200)};
    }
    case 11: return action::Nav{smallInt(d, -3, 3), d.below(3) == 0};
    case 12: return action::NavRow{smallInt(d, -2, 2), d.below(3) == 0};
    case 13: return action::SelectRange{cellIndex(d, s), cellIndex(d, s)};
    case 14: {
      if (d.below(8) == 0) return action::SelectCell{std::nullopt};
      return action::SelectCell{cellIndex(d, s)};
    }
    case 15: return action::ExtendSelection{cellIndex(d, s)};
    case 16: return action::HomeRow{};
    case 17: return action::EndRow{};
    case 18: return action::SetToken{chordText(d)};
    case 19: return action::SetAlternate{chordText(d)};
    case 20: return action::SetComment{commentText(d)};
    case 21: return action::Copy{};
    case 22: return action::Cut{};
    case 23: return action::Paste{};
    case 24: {
      if (d.below(4) == 0) return action::LeftBar{std::nullopt};
      return action::LeftBar{static_cast<LeftBarline>(d.below(3))};
    }
    case 25: {
      if (d.below(5) == 0) return action::RightBar{std::nullopt};
      return action::RightBar{static_cast<RightBarline>(d.below(4))};
    }
    case 26: return action::CycleLeftBar{};
    case 27: return action::CycleRightBar{};
    case 28: {
      static const std::array<char16_t, 8> letters = {u'A', u'B', u'C', u'D', u'i', u'v', u'1', u'*'};
      return action::Section{pick(d, letters)};
    }
    case 29: return action::Volta{smallInt(d, -1, 11)};
    case 30: return action::Mark{static_cast<ChartMark>(d.below(4))};
    case 31: return action::Size{d.below(2) ? CellSize::SMALL : CellSize::LARGE};
    case 32: return action::TimeSig{timeSignature(d)};
    case 33: return action::Spacer{smallInt(d, -1, 4)};
    case 34: return action::CommentOffset{smallInt(d, -3, 3)};
    case 35: return action::InsertCell{};
    case 36: return action::DeleteCell{};
    case 37: return action::AppendRow{};
    case 38: return action::DeleteMeasure{};
    case 39: return action::DeleteRow{};
    case 40: return action::Meta{metaEdit(d)};
    case 41: return action::Undo{};
    case 42: return action::Redo{};
    default: return action::Nav{1, false};
  }
}

// These are the actions allowed to change the number of cells. One left out would be reported as
// "cells moved" when it does. Undo and Redo are exempted separately in brokenStepInvariant.
bool isStructuralEdit(const EditAction& a) {
  return std::holds_alternative<action::Cut>(a) || std::holds_alternative<action::Paste>(a) ||
         std::holds_alternative<action::InsertCell>(a) ||
         std::holds_alternative<action::DeleteCell>(a) ||
         std::holds_alternative<action::AppendRow>(a) ||
         std::holds_alternative<action::DeleteMeasure>(a) ||
         std::holds_alternative<action::DeleteRow>(a);
}

// Cells count as normalised when normalising them again changes nothing.
bool hasNormalisedCells(const EditorState& state) { return normalize(*state.cells) == *state.cells; }

std::string brokenInvariant(const EditAction& a, const StatePtr& before, const StatePtr& after) {
  // A null state passes this test and is reported by the step check below. Callers that want to
  // skip the full normalising pass can call that check directly.
  if (after && !hasNormalisedCells(*after)) return "cells not normalised";
  return brokenStepInvariant(a, before, after);
}

// `before` must not be null.
std::string brokenStepInvariant(const EditAction& a, const StatePtr& before,
                                const StatePtr& after) {
  if (!after) return "no state";
  // An action without effect must return the very same pointer, so that a pointer comparison is
  // enough to tell whether anything changed.
  if (after != before && *after == *before) return "an unchanged state is a new one";
  const std::size_t n = before->cells->size();
  // History steps may restore a chart of another length, so the count is not checked for them.
  const bool history = std::holds_alternative<action::Undo>(a) || std::holds_alternative<action::Redo>(a);
  if (!isStructuralEdit(a) && !history) {
    // A plain edit may add one cell if it is an end cell: 16 cells may become 17, but not 18 or
    // 15.
    const bool grewAnEnd = after->cells->size() == n + 1 && isEndCell(after->cells->back());
    if (after->cells->size() != n && !grewAnEnd) return "cells moved";
  }
  // A chart that had no end beforehand is not blamed for lacking one.
  if (isStructuralEdit(a) && hasChartEnd(*before->cells) && !hasChartEnd(*after->cells)) {
    return "chart end lost";
  }
  // Stricter than the rule above: appending a row must leave an end even where there was none.
  if (std::holds_alternative<action::AppendRow>(a) && !hasChartEnd(*after->cells)) {
    return "no chart end after a row was appended";
  }
  return "";
}

}  // namespace pindrake::testing
