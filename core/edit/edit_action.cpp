/*
 * Turns the editor's actions and enumerations into text and holds the fixed choices the editor
 * offers. Two kinds of text must be kept apart: token and ch give what stands in the chart text,
 * while toString gives names for printing. Each action prints its own name and fields through
 * RecordText, and the free toString picks the right one by visiting the variant. The lists at the
 * end are built on first use and shared by reference.
 */
#include "core/edit/edit_action.h"

#include <stdexcept>

#include "core/chart/record_text.h"
#include "core/edit/internal/chars.h"

namespace pindrake::core::edit {

using internal::utf8Of;

// The views point at string literals, so they stay valid for the whole run. The empty result after
// the switch is reached only by a value outside the enumerators, such as one made by a cast.
std::string_view token(CellMarker v) {
  switch (v) {
    case CellMarker::REPEAT_BAR: return "x";
    case CellMarker::REPEAT_TWO_BARS: return "r";
    case CellMarker::NO_CHORD: return "n";
    case CellMarker::INVISIBLE: return "W";
    case CellMarker::SLASH: return "p";
  }
  return "";
}

std::string_view token(ChartMark v) {
  switch (v) {
    case ChartMark::SEGNO: return "S";
    case ChartMark::CODA: return "Q";
    case ChartMark::FERMATA: return "f";
    case ChartMark::END: return "U";
  }
  return "";
}

// There is no fallback here: whatever is not SMALL gives "l".
std::string_view token(CellSize v) { return v == CellSize::SMALL ? "s" : "l"; }

// A value outside the enumerators falls back to the single barline, since a char has no empty form
// to return.
char ch(LeftBarline v) {
  switch (v) {
    case LeftBarline::SINGLE: return '(';
    case LeftBarline::DOUBLE: return '[';
    case LeftBarline::REPEAT_START: return '{';
  }
  return '(';
}

// The first three mirror the opening barlines; 'Z' has no opening partner.
char ch(RightBarline v) {
  switch (v) {
    case RightBarline::SINGLE: return ')';
    case RightBarline::DOUBLE: return ']';
    case RightBarline::REPEAT_END: return '}';
    case RightBarline::FINAL: return 'Z';
  }
  return ')';
}

char ch(Accidental v) { return v == Accidental::FLAT ? 'b' : '#'; }

// Gives the enumerator's name, not its chart text: NO_CHORD prints as NO_CHORD, while token gives
// "n".
std::string_view toString(CellMarker v) {
  switch (v) {
    case CellMarker::REPEAT_BAR: return "REPEAT_BAR";
    case CellMarker::REPEAT_TWO_BARS: return "REPEAT_TWO_BARS";
    case CellMarker::NO_CHORD: return "NO_CHORD";
    case CellMarker::INVISIBLE: return "INVISIBLE";
    case CellMarker::SLASH: return "SLASH";
  }
  return "";
}

std::string_view toString(ChartMark v) {
  switch (v) {
    case ChartMark::SEGNO: return "SEGNO";
    case ChartMark::CODA: return "CODA";
    case ChartMark::FERMATA: return "FERMATA";
    case ChartMark::END: return "END";
  }
  return "";
}

// SINGLE and DOUBLE are also names of closing barlines, so only the record around them, LeftBar or
// RightBar, tells the two apart in printed text.
std::string_view toString(LeftBarline v) {
  switch (v) {
    case LeftBarline::SINGLE: return "SINGLE";
    case LeftBarline::DOUBLE: return "DOUBLE";
    case LeftBarline::REPEAT_START: return "REPEAT_START";
  }
  return "";
}

std::string_view toString(RightBarline v) {
  switch (v) {
    case RightBarline::SINGLE: return "SINGLE";
    case RightBarline::DOUBLE: return "DOUBLE";
    case RightBarline::REPEAT_END: return "REPEAT_END";
    case RightBarline::FINAL: return "FINAL";
  }
  return "";
}

std::string_view toString(CellSize v) { return v == CellSize::SMALL ? "SMALL" : "LARGE"; }

std::string_view toString(Accidental v) { return v == Accidental::FLAT ? "FLAT" : "SHARP"; }

namespace action {

// The letters A to G are consecutive codes, so two comparisons suffice: H is one past the end and
// a lower-case a lies far above. As the constructor throws and the class has no setter, an
// existing Root holds a valid letter.
Root::Root(char16_t letter) : letter_(letter) {
  if (letter < u'A' || letter > u'G') {
    throw std::invalid_argument("not a root letter: " + utf8Of(letter));
  }
}

// The letter is a UTF-16 unit, converted so that the output reads letter=D.
std::string Root::toString() const {
  return RecordText("Root").field("letter", utf8Of(letter_)).str();
}

std::string ToggleAccidental::toString() const {
  return RecordText("ToggleAccidental").field("accidental", accidental).str();
}

std::string Quality::toString() const { return RecordText("Quality").field("value", value).str(); }

std::string Marker::toString() const { return RecordText("Marker").field("marker", marker).str(); }

// The field prints as "char", a keyword that could not be the member's name; tests compare this
// exact text.
std::string KeyTyped::toString() const {
  return RecordText("KeyTyped").field("char", utf8Of(character)).field("atMillis", atMillis).str();
}

std::string Nav::toString() const {
  return RecordText("Nav").field("delta", delta).field("extend", extend).str();
}

std::string NavRow::toString() const {
  return RecordText("NavRow").field("delta", delta).field("extend", extend).str();
}

std::string SelectRange::toString() const {
  return RecordText("SelectRange").field("anchor", anchor).field("focus", focus).str();
}

// An absent index prints as null, which keeps selecting no cell distinct from selecting cell 0.
std::string SelectCell::toString() const {
  return RecordText("SelectCell").field("index", index).str();
}

std::string ExtendSelection::toString() const {
  return RecordText("ExtendSelection").field("index", index).str();
}

std::string SetToken::toString() const { return RecordText("SetToken").field("text", text).str(); }

std::string SetAlternate::toString() const {
  return RecordText("SetAlternate").field("text", text).str();
}

std::string SetComment::toString() const {
  return RecordText("SetComment").field("text", text).str();
}

// An absent bar, the request to remove the barline, prints as LeftBar(bar=null).
std::string LeftBar::toString() const { return RecordText("LeftBar").field("bar", bar).str(); }

std::string RightBar::toString() const { return RecordText("RightBar").field("bar", bar).str(); }

std::string Section::toString() const {
  return RecordText("Section").field("letter", utf8Of(letter)).str();
}

std::string Volta::toString() const { return RecordText("Volta").field("number", number).str(); }

std::string Mark::toString() const { return RecordText("Mark").field("mark", mark).str(); }

std::string Size::toString() const { return RecordText("Size").field("size", size).str(); }

// The signature prints as one field in the form 3/4.
std::string TimeSig::toString() const {
  return RecordText("TimeSig").field("timeSignature", timeSignature).str();
}

std::string Spacer::toString() const { return RecordText("Spacer").field("lines", lines).str(); }

std::string CommentOffset::toString() const {
  return RecordText("CommentOffset").field("delta", delta).str();
}

// The call must be qualified: inside this member, a plain toString would find the member without
// parameters, which hides the namespace's overloads.
std::string Meta::toString() const {
  return RecordText("Meta").field("edit", pindrake::core::edit::toString(edit)).str();
}

}  // namespace action

// The generic lambda is compiled for each alternative, so a kind added to EditAction without a
// toString member fails to build here.
std::string toString(const EditAction& a) {
  return std::visit([](const auto& kind) { return kind.toString(); }, a);
}

// With this operator, test failures can show an action as text.
std::ostream& operator<<(std::ostream& os, const EditAction& a) { return os << toString(a); }

// A static inside a function is created on the first call, exactly once even with several threads,
// so other static objects can use it without depending on start-up order. The returned reference
// stays valid after the call.
const std::set<char16_t>& QUALITY_KEYS() {
  static const std::set<char16_t> keys = {u'^', u'-', u'7', u'h', u'o', u'6', u'9'};
  return keys;
}

// Starts at C rather than A, so the order is not that of the character codes. These are the same
// seven letters Root accepts, so passing one to it cannot throw.
const std::vector<char16_t>& ROOT_LETTERS() {
  static const std::vector<char16_t> letters = {u'C', u'D', u'E', u'F', u'G', u'A', u'B'};
  return letters;
}

// The order is the one shown to the user, so a new entry belongs where it should appear. Tests fix
// the count at 64, with "^7" first and "7b9#11" last.
const std::vector<std::string>& QUALITY_PALETTE() {
  static const std::vector<std::string> qualities = {
      "^7",     "-7",    "h7",      "o7",    "7",     "-",       "o",       "+",
      "6",      "69",    "9",       "7alt",  "7b9",   "7#9",     "7sus",    "^7#11",
      "-7b5",   "^7#5",  "^7#9",    "^9",    "^9#11", "^13",     "^13#11",  "-9",
      "-6",     "-69",   "-7b6",    "-9b6",  "-11",   "-13",     "-b6",     "-#5",
      "h9",     "-^7",   "-^9",     "7susb9", "9sus", "13sus",   "7#11",    "7b5",
      "7#5",    "7b13",  "7#9#11",  "5",     "2",     "add9",    "sus",     "^",
      "7b9sus", "7susadd3", "7b13sus", "11", "7b9b5", "7b9#5",   "7b9#9",   "7b9b13",
      "9#5",    "9b5",   "9#11",    "13",    "13#11", "13b9",    "13#9",    "7b9#11"};
  return qualities;
}

// Grouped by the lower number, 2, 4, then 8, with the upper number rising inside each group: 7/4
// is followed by 3/8. Tests expect 14 entries ending in 12/8.
const std::vector<TimeSignature>& TIME_SIGNATURES() {
  static const std::vector<TimeSignature> signatures = {
      {2, 2}, {3, 2}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4},
      {7, 4}, {3, 8}, {5, 8}, {6, 8}, {7, 8}, {9, 8}, {12, 8}};
  return signatures;
}

}  // namespace pindrake::core::edit
