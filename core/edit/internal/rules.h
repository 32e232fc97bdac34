// The rules that dispatch applies, one per kind of action. Each takes the state
// first and returns the next one, or the very state it was given when it changes
// nothing. Rules given an `index` are called only with the focused index of a
// state whose focus names a cell.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edit/cell_marks.h"
#include "core/edit/edit_action.h"
#include "core/edit/editor_state.h"

namespace pindrake::core::edit::internal {

// The selected cells' range: the focused cell, or from the anchor (pulled into
// the cells) to the focus. None when no cell is focused.
std::optional<IndexRange> selectionRange(const EditorState& state);

// Focus and selection moves.
StatePtr moveBy(const StatePtr& s, int64_t delta, bool extend);
StatePtr selectCell(const StatePtr& s, std::optional<int32_t> index);
StatePtr extendSelection(const StatePtr& s, int32_t index);
StatePtr selectRange(const StatePtr& s, int32_t anchor, int32_t focus);
StatePtr homeRow(const StatePtr& s);
StatePtr endRow(const StatePtr& s);

// Chord entry.
std::optional<std::string> alternateInner(const IRealCell& cell);
std::string toggleBassAccidental(std::string_view note, char accidental);
// The cell's token set to `token`; unchanged when it already holds it or when the
// chart text would not keep `token` whole (cellKeepsToken).
StatePtr setCellToken(const StatePtr& s, int32_t index, const std::optional<std::string>& token,
                      const std::optional<CoalesceKey>& key);
// setCellToken for a token already known to be kept whole.
StatePtr writeCellToken(const StatePtr& s, int32_t index, const std::optional<std::string>& token,
                        const std::optional<CoalesceKey>& key);
StatePtr applyRoot(const StatePtr& s, int32_t index, char16_t letter);
StatePtr applyAccidental(const StatePtr& s, int32_t index, Accidental accidental);
StatePtr applyQuality(const StatePtr& s, int32_t index, std::string_view value);
StatePtr applyMarker(const StatePtr& s, int32_t index, CellMarker marker);
StatePtr applyClear(const StatePtr& s, int32_t index);
StatePtr applySpace(const StatePtr& s, int32_t index);
StatePtr applyBackspace(const StatePtr& s, int32_t index);
StatePtr applyPhysicalBackspace(const StatePtr& s, int32_t index);

// Typed keys.
StatePtr applyKeyTyped(const StatePtr& s, char16_t c, int64_t atMillis);

// Text drafts and the clipboard.
StatePtr applyTokenDraft(const StatePtr& s, const std::string& text);
StatePtr applyAlternateDraft(const StatePtr& s, const std::string& text);
StatePtr applyCommentDraft(const StatePtr& s, const std::string& text);
std::vector<IRealCell> copiedCells(const EditorState& state);
StatePtr applyCopy(const StatePtr& s);
StatePtr applyCut(const StatePtr& s, int32_t index);
StatePtr applyPaste(const StatePtr& s, int32_t index);

// Barlines and cell annotations.
StatePtr applyLeftBar(const StatePtr& s, int32_t index, std::optional<LeftBarline> bar);
StatePtr applyRightBar(const StatePtr& s, int32_t index, std::optional<RightBarline> bar);
StatePtr applyCycleLeftBar(const StatePtr& s, int32_t index);
StatePtr applyCycleRightBar(const StatePtr& s, int32_t index);
StatePtr toggleAnnot(const StatePtr& s, int32_t index, const std::string& annotation,
                     const std::function<bool(const std::string&)>& sameKind);
StatePtr applySection(const StatePtr& s, int32_t index, char16_t letter);
StatePtr applyVolta(const StatePtr& s, int32_t index, int32_t number);
StatePtr applyMark(const StatePtr& s, int32_t index, ChartMark mark);
StatePtr applySize(const StatePtr& s, int32_t index, CellSize size);
StatePtr applyTimeSig(const StatePtr& s, int32_t index, const std::optional<TimeSignature>& ts);
StatePtr applySpacer(const StatePtr& s, int32_t index, int32_t lines);
StatePtr applyCommentOffset(const StatePtr& s, int32_t index, int32_t delta);

// Cell, measure and row edits.
StatePtr applyInsertCell(const StatePtr& s, int32_t index);
StatePtr applyDeleteCell(const StatePtr& s, int32_t index);
StatePtr applyAppendRow(const StatePtr& s);
StatePtr applyDeleteMeasure(const StatePtr& s, int32_t index);
StatePtr applyDeleteRow(const StatePtr& s, int32_t index);

// Header edits.
StatePtr applyMeta(const StatePtr& s, const MetaEdit& edit);

}  // namespace pindrake::core::edit::internal
