// The chord, alternate-chord and comment fields: their whole text on every change
// is kept as a draft and, when acceptable, written to the focused cell, all the
// writes of one field to one cell merging into one undo step.
#include "core/chart/text.h"
#include "core/edit/chord_token.h"
#include "core/edit/internal/history.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {
namespace {

bool isLowerRootLetter(char c) { return c >= 'a' && c <= 'g'; }
bool isRootLetterEitherCase(char c) { return isLowerRootLetter(c) || (c >= 'A' && c <= 'G'); }
char upper(char c) { return isLowerRootLetter(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// "c7/e" becomes "C7/E": the first letter and every root letter after a "/" go
// upper case, but only when the text starts with a root letter.
std::string capitalised(std::string_view t) {
  std::string out(t);
  if (out.empty() || !isRootLetterEitherCase(out[0])) return out;
  out[0] = upper(out[0]);
  for (std::size_t i = 1; i < out.size(); ++i) {
    if (out[i - 1] == '/' && isRootLetterEitherCase(out[i])) out[i] = upper(out[i]);
  }
  return out;
}

// A token the field may write: of the grammar, and kept whole by the chart text.
bool acceptable(std::string_view token) {
  return isValidCellToken(token) && cellKeepsToken(token);
}

// The format delimits comments with "<" and ">" and cannot hold a line break in one
// (the reader would take the rest of the comment for chords), nor an "=" (a link
// splits its fields there), so none is kept.
std::string commentText(std::string_view textIn) {
  std::string out;
  std::size_t pos = 0;
  while (pos < textIn.size()) {
    const std::size_t start = pos;
    const char32_t c = text::decodeNext(textIn, pos, true);
    if (c == U'<' || c == U'>' || c == U'=' || text::isLineTerminator(c)) continue;
    out.append(textIn.substr(start, pos - start));
  }
  return out;
}

}  // namespace

StatePtr applyTokenDraft(const StatePtr& s, const std::string& textIn) {
  auto next = copyOf(*s);
  next->tokenDraft = textIn;
  const std::optional<int32_t> focus = s->focusedIndex();
  if (!focus) return next;
  const std::string token = capitalised(text::trim(textIn));
  const bool clear = token.empty();
  next->tokenInvalid = !clear && !acceptable(token);
  if (next->tokenInvalid) return next;
  return writeCellToken(next, *focus, clear ? std::nullopt : std::optional<std::string>(token),
                        coalesce::Token{*focus});
}

StatePtr applyAlternateDraft(const StatePtr& s, const std::string& textIn) {
  auto next = copyOf(*s);
  next->altDraft = textIn;
  const std::optional<int32_t> focus = s->focusedIndex();
  if (!focus) return next;
  const std::optional<std::string>& chord = s->focusedCell()->chord();
  const std::string alternate(text::trim(textIn));
  const std::optional<std::string> token =
      withAlternate(chord, alternate.empty() ? std::nullopt : std::optional(alternate));
  // The alternate must be a cell token itself, and the chord with it must stay one cell.
  next->altInvalid = !alternate.empty() &&
                     (!chord || !isValidCellToken(alternate) || !cellKeepsToken(*token));
  if (next->altInvalid) return next;
  return setCellToken(next, *focus, token, coalesce::Alternate{*focus});
}

StatePtr applyCommentDraft(const StatePtr& s, const std::string& textIn) {
  auto next = copyOf(*s);
  next->commentDraft = commentText(textIn);
  const std::optional<int32_t> focus = s->focusedIndex();
  if (!focus || commentTextOf(*s->focusedCell()) == next->commentDraft) return next;
  const std::string comment = next->commentDraft;
  return mutateCells(*next, coalesce::Comment{*focus},
                     [&](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
                       setComment(cells, *focus, comment);
                       return std::nullopt;
                     });
}

}  // namespace pindrake::core::edit::internal
