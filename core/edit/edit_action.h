// The editor's action language: every edit a user can make, as one value of the
// closed set EditAction, with the small enumerations actions carry and the
// palettes the editor's controls offer.
//
//   EditAction a = action::Nav{1, false};
//   std::string text = toString(a);  // "Nav(delta=1, extend=false)"
//
// Actions are plain values; only Root checks its field (a root letter A to G).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/chart/model.h"
#include "core/edit/meta_edit.h"

namespace pindrake::core::edit {

// A cell's chord token that is no chord.
enum class CellMarker { REPEAT_BAR, REPEAT_TWO_BARS, NO_CHORD, INVISIBLE, SLASH };
// A navigation mark annotation.
enum class ChartMark { SEGNO, CODA, FERMATA, END };
// The opening barline of a cell.
enum class LeftBarline { SINGLE, DOUBLE, REPEAT_START };
// A closing barline.
enum class RightBarline { SINGLE, DOUBLE, REPEAT_END, FINAL };
// A size annotation.
enum class CellSize { SMALL, LARGE };
// An accidental of a chord token.
enum class Accidental { FLAT, SHARP };

// The chart-text token of each entry: "x", "r", "n", "W", "p"; "S", "Q", "f", "U";
// "s", "l".
std::string_view token(CellMarker v);
std::string_view token(ChartMark v);
std::string_view token(CellSize v);
// The chart-text character of each entry: '(' '[' '{'; ')' ']' '}' 'Z'; 'b' '#'.
char ch(LeftBarline v);
char ch(RightBarline v);
char ch(Accidental v);

std::string_view toString(CellMarker v);
std::string_view toString(ChartMark v);
std::string_view toString(LeftBarline v);
std::string_view toString(RightBarline v);
std::string_view toString(CellSize v);
std::string_view toString(Accidental v);

namespace action {

#define PINDRAKE_EDIT_UNIT_ACTION(Name)                    \
  struct Name {                                            \
    bool operator==(const Name&) const = default;          \
    std::string toString() const { return #Name; }         \
  }

// Enters a root letter for the focused chord, its bass or its alternate chord.
class Root {
 public:
  // Throws std::invalid_argument "not a root letter: <letter>" unless A to G.
  explicit Root(char16_t letter);
  char16_t letter() const { return letter_; }
  bool operator==(const Root&) const = default;
  std::string toString() const;

 private:
  char16_t letter_;
};

struct ToggleAccidental {  // puts or removes a flat or sharp
  Accidental accidental;
  bool operator==(const ToggleAccidental&) const = default;
  std::string toString() const;
};

struct Quality {  // sets (or, when equal, removes) the focused chord's quality
  std::string value;
  bool operator==(const Quality&) const = default;
  std::string toString() const;
};

PINDRAKE_EDIT_UNIT_ACTION(BassMode);  // toggles bassPending
PINDRAKE_EDIT_UNIT_ACTION(AltMode);   // toggles altPending

struct Marker {  // writes a marker token and moves on one cell
  CellMarker marker;
  bool operator==(const Marker&) const = default;
  std::string toString() const;
};

PINDRAKE_EDIT_UNIT_ACTION(Clear);              // clears the focused chord
PINDRAKE_EDIT_UNIT_ACTION(Space);              // clears it and moves on one cell
PINDRAKE_EDIT_UNIT_ACTION(Backspace);          // clears it, or moves back when empty
PINDRAKE_EDIT_UNIT_ACTION(PhysicalBackspace);  // deletes backwards piece by piece

struct KeyTyped {  // a character typed on the physical keyboard, with its time
  char16_t character;
  int64_t atMillis;
  bool operator==(const KeyTyped&) const = default;
  std::string toString() const;
};

struct Nav {  // moves the focus by cells
  int32_t delta;
  bool extend;
  bool operator==(const Nav&) const = default;
  std::string toString() const;
};

struct NavRow {  // moves the focus by rows
  int32_t delta;
  bool extend;
  bool operator==(const NavRow&) const = default;
  std::string toString() const;
};

struct SelectRange {  // sets the selection directly (a drag); indices unchecked
  int32_t anchor;
  int32_t focus;
  bool operator==(const SelectRange&) const = default;
  std::string toString() const;
};

struct SelectCell {  // focuses one cell, or none
  std::optional<int32_t> index;
  bool operator==(const SelectCell&) const = default;
  std::string toString() const;
};

struct ExtendSelection {  // extends the selection to a cell
  int32_t index;
  bool operator==(const ExtendSelection&) const = default;
  std::string toString() const;
};

PINDRAKE_EDIT_UNIT_ACTION(HomeRow);  // focuses the first cell of the row
PINDRAKE_EDIT_UNIT_ACTION(EndRow);   // focuses the last cell of the row

struct SetToken {  // the chord field's whole text
  std::string text;
  bool operator==(const SetToken&) const = default;
  std::string toString() const;
};

struct SetAlternate {  // the alternate-chord field's whole text
  std::string text;
  bool operator==(const SetAlternate&) const = default;
  std::string toString() const;
};

struct SetComment {  // the comment field's whole text
  std::string text;
  bool operator==(const SetComment&) const = default;
  std::string toString() const;
};

PINDRAKE_EDIT_UNIT_ACTION(Copy);   // copies the selected cells
PINDRAKE_EDIT_UNIT_ACTION(Cut);    // copies, then removes them
PINDRAKE_EDIT_UNIT_ACTION(Paste);  // inserts the clipboard, or replaces the selection

struct LeftBar {  // sets, replaces or removes the opening barline
  std::optional<LeftBarline> bar;
  bool operator==(const LeftBar&) const = default;
  std::string toString() const;
};

struct RightBar {  // sets, replaces or removes the closing barline
  std::optional<RightBarline> bar;
  bool operator==(const RightBar&) const = default;
  std::string toString() const;
};

PINDRAKE_EDIT_UNIT_ACTION(CycleLeftBar);   // none, "(", "[", "{", none
PINDRAKE_EDIT_UNIT_ACTION(CycleRightBar);  // none, ")", "]", "}", "Z", none

struct Section {  // toggles a section letter
  char16_t letter;
  bool operator==(const Section&) const = default;
  std::string toString() const;
};

struct Volta {  // toggles an ending number
  int32_t number;
  bool operator==(const Volta&) const = default;
  std::string toString() const;
};

struct Mark {  // toggles a navigation mark
  ChartMark mark;
  bool operator==(const Mark&) const = default;
  std::string toString() const;
};

struct Size {  // toggles the small or large annotation
  CellSize size;
  bool operator==(const Size&) const = default;
  std::string toString() const;
};

struct TimeSig {  // sets or removes the cell's time signature (at cell 0 the chart's too)
  std::optional<TimeSignature> timeSignature;
  bool operator==(const TimeSig&) const = default;
  std::string toString() const;
};

struct Spacer {  // sets the spacer count, or clears it when equal
  int32_t lines;
  bool operator==(const Spacer&) const = default;
  std::string toString() const;
};

struct CommentOffset {  // moves the comment's vertical offset by 8 per step
  int32_t delta;
  bool operator==(const CommentOffset&) const = default;
  std::string toString() const;
};

PINDRAKE_EDIT_UNIT_ACTION(InsertCell);     // inserts empty cells at the selection
PINDRAKE_EDIT_UNIT_ACTION(DeleteCell);     // deletes the focused cell
PINDRAKE_EDIT_UNIT_ACTION(AppendRow);      // appends 16 cells before the chart's end
PINDRAKE_EDIT_UNIT_ACTION(DeleteMeasure);  // deletes the focused measure
PINDRAKE_EDIT_UNIT_ACTION(DeleteRow);      // deletes the focused row

struct Meta {  // a header edit
  MetaEdit edit;
  bool operator==(const Meta&) const = default;
  std::string toString() const;
};

PINDRAKE_EDIT_UNIT_ACTION(Undo);
PINDRAKE_EDIT_UNIT_ACTION(Redo);

#undef PINDRAKE_EDIT_UNIT_ACTION

}  // namespace action

using EditAction =
    std::variant<action::Root, action::ToggleAccidental, action::Quality, action::BassMode,
                 action::AltMode, action::Marker, action::Clear, action::Space,
                 action::Backspace, action::PhysicalBackspace, action::KeyTyped, action::Nav,
                 action::NavRow, action::SelectRange, action::SelectCell,
                 action::ExtendSelection, action::HomeRow, action::EndRow, action::SetToken,
                 action::SetAlternate, action::SetComment, action::Copy, action::Cut,
                 action::Paste, action::LeftBar, action::RightBar, action::CycleLeftBar,
                 action::CycleRightBar, action::Section, action::Volta, action::Mark,
                 action::Size, action::TimeSig, action::Spacer, action::CommentOffset,
                 action::InsertCell, action::DeleteCell, action::AppendRow,
                 action::DeleteMeasure, action::DeleteRow, action::Meta, action::Undo,
                 action::Redo>;

// "Undo", "Nav(delta=1, extend=true)", "Meta(edit=Title(title=Solar))".
std::string toString(const EditAction& a);
std::ostream& operator<<(std::ostream& os, const EditAction& a);

// Characters that count as quality keys on the physical keyboard.
const std::set<char16_t>& QUALITY_KEYS();
// 'C', 'D', 'E', 'F', 'G', 'A', 'B'.
const std::vector<char16_t>& ROOT_LETTERS();
// The 64 qualities the editor offers, in the order it shows them.
const std::vector<std::string>& QUALITY_PALETTE();
// The 14 time signatures the editor offers, 2/2 to 12/8.
const std::vector<TimeSignature>& TIME_SIGNATURES();

}  // namespace pindrake::core::edit
