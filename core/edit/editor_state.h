// The chart editor's whole state as one immutable value: the chart's header and
// cells, focus and selection, pending chord-entry modes, the texts of the editor's
// fields, the clipboard, the undo and redo steps and the typing memory.
//
//   StatePtr state = EditorState::open(chart);
//   state = dispatch(state, action::Root('D'));  // see dispatch.h
//
// States are shared, never changed: a state, its undo steps and the clipboard hold
// the same cell lists. Equality is value equality of every field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/chart/model.h"
#include "core/edit/meta_edit.h"
#include "core/edit/shared.h"

namespace pindrake::core::edit {

// Cells per row of the chart grid, of row moves and of row edits.
inline constexpr int32_t ROW_CELLS = 16;

using CellList = Shared<std::vector<IRealCell>>;

// What an edit changes, when consecutive edits of it merge into one undo step.
namespace coalesce {
struct Token {  // chord-field text committed to a cell
  int32_t cell;
  bool operator==(const Token&) const = default;
};
struct Alternate {  // alternate-chord text committed to a cell
  int32_t cell;
  bool operator==(const Alternate&) const = default;
};
struct Comment {  // comment text written to a cell
  int32_t cell;
  bool operator==(const Comment&) const = default;
};
struct Over {  // over-text edits of a cell (no action makes this key)
  int32_t cell;
  bool operator==(const Over&) const = default;
};
struct Meta {  // header edits of one kind
  MetaEditKind field;
  bool operator==(const Meta&) const = default;
};
}  // namespace coalesce

using CoalesceKey =
    std::variant<coalesce::Token, coalesce::Alternate, coalesce::Comment, coalesce::Over,
                 coalesce::Meta>;
std::string toString(const CoalesceKey& key);  // "Token(cell=3)"

// One undo or redo step: what Undo and Redo bring back.
struct Snapshot {
  CellList cells;
  ChartMeta meta;
  std::optional<int32_t> focus;
  std::optional<int32_t> anchor;

  bool operator==(const Snapshot&) const = default;
  std::string toString() const;
};

// The word ("sus", "alt", "add") being typed on the physical keyboard.
struct WordBuffer {
  std::string chars;                     // the letters so far, lower case
  std::optional<std::string> prevChord;  // the focused token when the word began
  int64_t startedAt;                     // ms, when its first letter was typed

  bool operator==(const WordBuffer&) const = default;
  std::string toString() const;
};

// An immutable list of undo or redo steps, oldest first. Adding or removing a
// step shares the steps themselves.
class History {
 public:
  // The most steps the undo history keeps.
  static constexpr std::size_t LIMIT = 100;

  bool empty() const { return steps_->empty(); }
  std::size_t size() const { return steps_->size(); }
  const Snapshot& operator[](std::size_t i) const { return *(*steps_)[i]; }
  // The newest step; the list must not be empty.
  const Snapshot& back() const { return *steps_->back(); }

  // The list with `step` appended, keeping only the newest `limit` steps.
  History pushed(Snapshot step, std::size_t limit) const;
  // The list without its newest step (the same empty list when empty).
  History popped() const;

  bool operator==(const History&) const = default;
  std::string toString() const;

 private:
  Shared<std::vector<Shared<Snapshot>>> steps_;
};

struct EditorState;
// States travel as shared pointers: an edit that changes nothing hands back the
// very pointer it was given.
using StatePtr = std::shared_ptr<const EditorState>;

struct EditorState {
  ChartMeta meta{"", std::nullopt, std::nullopt, "C", false, TimeSignature::DEFAULT,
                 std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  CellList cells;                 // normalised after every cell edit
  std::optional<int32_t> focus;   // the focused cell; outside the cells focuses nothing
  std::optional<int32_t> anchor;  // other end of a range selection, inclusive
  bool bassPending = false;       // the next root letter sets the bass
  bool altPending = false;        // chord entry goes to the alternate chord
  std::string tokenDraft;         // the chord field's text
  bool tokenInvalid = false;      // tokenDraft is no token a cell takes
  std::string altDraft;           // the alternate-chord field's text
  bool altInvalid = false;
  std::string commentDraft;       // the comment field's text
  std::string overDraft;          // the over text of the focused token, as seeded
  CellList clipboard;             // cells last copied or cut
  History history;                // undo steps, oldest first
  History redo;                   // redo steps, the last is redone first
  std::optional<CoalesceKey> lastCoalesceKey;  // key of the newest undo step's edits
  int64_t lastRootKeyAtMillis = 0;             // when the last root letter was typed
  std::optional<WordBuffer> wordBuffer;        // the word being typed, if any

  bool operator==(const EditorState&) const = default;
  std::string toString() const;

  // The state an editor opens with: the chart's header and cells as they are,
  // cell 0 focused when there is one, everything else empty.
  static StatePtr open(const IRealChart& chart);

  // The cell at `focus` when it lies within the cells; nullptr otherwise.
  const IRealCell* focusedCell() const;
  // `focus` when it names a cell (focusedCell is not null); none otherwise.
  std::optional<int32_t> focusedIndex() const;
};

std::ostream& operator<<(std::ostream& os, const EditorState& v);
std::ostream& operator<<(std::ostream& os, const Snapshot& v);
std::ostream& operator<<(std::ostream& os, const WordBuffer& v);

// The cells as the chart text writes and reads them back: parsed chords from the
// token texts, sizes from the size marks, single closing barlines where the next
// cell opens one. Never empty (no cells come back as one empty cell).
std::vector<IRealCell> normalize(const std::vector<IRealCell>& cells);

}  // namespace pindrake::core::edit
