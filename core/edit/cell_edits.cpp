// Edits of the focused cell's markings: barlines, section letter, ending, marks,
// size, time signature, spacer and comment offset. Each is one undo step of its
// own and leaves focus and selection where they are.
#include <algorithm>
#include <charconv>

#include "core/chart/ireal.h"
#include "core/edit/internal/chars.h"
#include "core/edit/internal/history.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {
namespace {

// The most spacer lines a cell takes; the chart text writes one mark per line.
constexpr int32_t MAX_SPACER_LINES = 99;
constexpr int32_t MAX_COMMENT_OFFSET = 99;
constexpr int32_t COMMENT_OFFSET_STEP = 8;

StatePtr changeCell(const StatePtr& s, int32_t index, const std::function<void(IRealCell&)>& f) {
  return mutateCells(*s, std::nullopt, [&](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
    f(cells[static_cast<std::size_t>(index)]);
    return std::nullopt;
  });
}

bool startsWith(const std::string& s, char c) { return !s.empty() && s[0] == c; }

// The offset written in a comment's prefix; 0 without one or beyond 32 bits.
int32_t offsetOf(const std::string& prefix) {
  if (prefix.size() < 2) return 0;
  int32_t value = 0;
  const auto [end, err] = std::from_chars(prefix.data() + 1, prefix.data() + prefix.size(), value);
  return err == std::errc() && end == prefix.data() + prefix.size() ? value : 0;
}

}  // namespace

StatePtr applyLeftBar(const StatePtr& s, int32_t index, std::optional<LeftBarline> bar) {
  return changeCell(s, index, [&](IRealCell& cell) {
    const std::string current = leftBarOf(cell.bars());
    const std::string wanted = bar ? std::string(1, ch(*bar)) : std::string();
    const std::string opening = wanted != current ? wanted : std::string();
    cell.setBars(opening + closingPartOf(cell.bars()));
  });
}

StatePtr applyRightBar(const StatePtr& s, int32_t index, std::optional<RightBarline> bar) {
  if (bar == RightBarline::SINGLE) {
    // A single closing barline is the next cell's opening "(".
    return mutateCells(*s, std::nullopt, [&](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
      const std::size_t next = static_cast<std::size_t>(index) + 1;
      if (next >= cells.size()) return std::nullopt;
      IRealCell& cell = cells[next];
      cell.setBars((leftBarOf(cell.bars()) == "(" ? "" : "(") + closingPartOf(cell.bars()));
      return std::nullopt;
    });
  }
  return changeCell(s, index, [&](IRealCell& cell) {
    const std::string opening = leftBarOf(cell.bars());
    if (!bar || closingPartOf(cell.bars()) == std::string(1, ch(*bar))) {
      cell.setBars(opening);
    } else {
      cell.setBars(opening + ch(*bar));
    }
  });
}

StatePtr applyCycleLeftBar(const StatePtr& s, int32_t index) {
  const std::string current = leftBarOf((*s->cells)[static_cast<std::size_t>(index)].bars());
  LeftBarline next = LeftBarline::SINGLE;
  if (current == "(") next = LeftBarline::DOUBLE;
  if (current == "[" || current == "{") next = LeftBarline::REPEAT_START;
  return applyLeftBar(s, index, next);
}

StatePtr applyCycleRightBar(const StatePtr& s, int32_t index) {
  const std::string closing = closingPartOf((*s->cells)[static_cast<std::size_t>(index)].bars());
  const char first = closing.empty() ? '\0' : closing[0];
  switch (first) {
    case ')': return applyRightBar(s, index, RightBarline::DOUBLE);
    case ']': return applyRightBar(s, index, RightBarline::REPEAT_END);
    case '}': return applyRightBar(s, index, RightBarline::FINAL);
    case 'Z': break;
    default: return applyRightBar(s, index, RightBarline::SINGLE);
  }
  // From the final barline back to none, the single closing one on the next cell too.
  return mutateCells(*s, std::nullopt, [&](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
    IRealCell& cell = cells[static_cast<std::size_t>(index)];
    cell.setBars(leftBarOf(cell.bars()));
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    if (next < cells.size() && leftBarOf(cells[next].bars()) == "(") {
      cells[next].setBars(closingPartOf(cells[next].bars()));
    }
    return std::nullopt;
  });
}

StatePtr toggleAnnot(const StatePtr& s, int32_t index, const std::string& annotation,
                     const std::function<bool(const std::string&)>& sameKind) {
  return changeCell(s, index, [&](IRealCell& cell) {
    const bool had = std::find(cell.annots().begin(), cell.annots().end(), annotation) !=
                     cell.annots().end();
    std::vector<std::string> annots = cell.annots();
    std::erase_if(annots, sameKind);
    if (!had) annots.push_back(annotation);
    cell.setAnnots(std::move(annots));
  });
}

StatePtr applySection(const StatePtr& s, int32_t index, char16_t letter) {
  // The chart text reads a section mark only with a Latin letter; any other
  // character would be read as a cell of its own.
  const bool latin = (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
  if (!latin) return s;
  return toggleAnnot(s, index, "*" + utf8Of(letter),
                     [](const std::string& a) { return startsWith(a, '*'); });
}

StatePtr applyVolta(const StatePtr& s, int32_t index, int32_t number) {
  // The chart text reads an ending mark as "N" and one character.
  if (number < 0 || number > 9) return s;
  return toggleAnnot(s, index, "N" + std::to_string(number),
                     [](const std::string& a) { return startsWith(a, 'N'); });
}

StatePtr applyMark(const StatePtr& s, int32_t index, ChartMark mark) {
  const std::string t(token(mark));
  return toggleAnnot(s, index, t, [&](const std::string& a) { return a == t; });
}

StatePtr applySize(const StatePtr& s, int32_t index, CellSize size) {
  return toggleAnnot(s, index, std::string(token(size)), [](const std::string& a) {
    return a == token(CellSize::SMALL) || a == token(CellSize::LARGE);
  });
}

StatePtr applyTimeSig(const StatePtr& s, int32_t index, const std::optional<TimeSignature>& ts) {
  // The first cell's time signature is the chart's and cannot be removed.
  if (!ts && index == 0) return s;
  // Only a signature whose mark reads back as itself (not 13/4, 1/2 or 0/4).
  if (ts && IReal::decodeTimeSig(encodeTimeSigAnnot(*ts)) != ts) return s;
  StatePtr changed = changeCell(s, index, [&](IRealCell& cell) {
    std::vector<std::string> annots;
    if (ts) annots.push_back(encodeTimeSigAnnot(*ts));
    for (const std::string& a : cell.annots()) {
      if (!isTimeSigAnnot(a)) annots.push_back(a);
    }
    cell.setAnnots(std::move(annots));
  });
  if (!ts || index != 0) return changed;
  auto next = copyOf(*changed);
  next->meta.timeSignature = *ts;
  return next;
}

StatePtr applySpacer(const StatePtr& s, int32_t index, int32_t lines) {
  if (lines < 0 || lines > MAX_SPACER_LINES) return s;
  return changeCell(s, index, [&](IRealCell& cell) { cell.setSpacer(cell.spacer() == lines ? 0 : lines); });
}

StatePtr applyCommentOffset(const StatePtr& s, int32_t index, int32_t delta) {
  const IRealCell& cell = (*s->cells)[static_cast<std::size_t>(index)];
  if (cell.comments().empty()) return s;
  const std::string& first = cell.comments().front();
  const std::string prefix = offsetPrefixOf(first);
  const int32_t current = offsetOf(prefix);
  const int64_t moved = int64_t{current} + int64_t{COMMENT_OFFSET_STEP} * delta;
  const int32_t wanted = static_cast<int32_t>(std::clamp<int64_t>(moved, 0, MAX_COMMENT_OFFSET));
  if (wanted == current) return s;
  const std::string text = commentTextOf(cell);
  return changeCell(s, index, [&](IRealCell& target) {
    target.setComments({withOffsetPrefix(wanted > 0 ? "*" + std::to_string(wanted) : "", text)});
  });
}

}  // namespace pindrake::core::edit::internal
