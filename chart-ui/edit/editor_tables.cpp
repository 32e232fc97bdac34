/*
 * Supplies the editor's fixed tables (symbol keys, command texts, style names) and the text
 * functions that complete or parse what the user types. Each table is a local static, built on the
 * first call and handed out by const reference. Suggestions come from prefix matches against a
 * table, in table order, and leave out an entry equal to the typed text. The parsers return an
 * empty optional for input they cannot use, so callers must test the result.
 */
#include "chart-ui/edit/editor_tables.h"

#include <algorithm>
#include <charconv>

#include "core/chart/ireal.h"
#include "core/chart/style_tempos.h"
#include "core/chart/text.h"

namespace pindrake::ui::edit {

using namespace core::edit;
using core::IRealCell;

namespace {

// Compares whole annotations, so "N1" is not found inside a longer one.
bool hasAnnot(const IRealCell& c, std::string_view a) {
  return std::find(c.annots().begin(), c.annots().end(), a) != c.annots().end();
}
bool tokenIs(const IRealCell& c, std::string_view t) { return c.chord() && *c.chord() == t; }
bool barsHave(const IRealCell& c, char ch) { return c.bars().find(ch) != std::string::npos; }

// Order matters: the QML side addresses a key by its row and index, so moving an entry moves its
// label, action and lit state together. The action and the test in an entry are written separately
// and must agree on the code, as Section{u'i'} does with "*i"; otherwise the key lights for the
// wrong cells.
std::vector<std::vector<Symbol>> buildRows() {
  using namespace action;
  // The tests for opening barlines look at the first character of bars and the one for a single
  // closing barline at the last, while ']', '}' and 'Z' may stand anywhere. Bars of "{)" therefore
  // light both the repeat start and the single right barline.
  return {
      {
          {"\U0001D10E", Marker{CellMarker::REPEAT_BAR}, [](const IRealCell& c) { return tokenIs(c, "x"); }},
          {"\U0001D10F", Marker{CellMarker::REPEAT_TWO_BARS}, [](const IRealCell& c) { return tokenIs(c, "r"); }},
          {"N.C.", Marker{CellMarker::NO_CHORD}, [](const IRealCell& c) { return tokenIs(c, "n"); }},
          {"\U0001D110", Mark{ChartMark::FERMATA}, [](const IRealCell& c) { return hasAnnot(c, "f"); }},
          {"\u2044", Marker{CellMarker::SLASH}, [](const IRealCell& c) { return tokenIs(c, "p"); }},
          {"\u2193", Spacer{1}, [](const IRealCell& c) { return c.spacer() == 1; }},
          {"\u21CA", Spacer{2}, [](const IRealCell& c) { return c.spacer() == 2; }},
          {"\u21F6", Spacer{3}, [](const IRealCell& c) { return c.spacer() == 3; }},
      },
      {
          {"\U0001D100 ", LeftBar{LeftBarline::SINGLE}, [](const IRealCell& c) { return c.bars().starts_with('('); }},
          {" \U0001D100", RightBar{RightBarline::SINGLE}, [](const IRealCell& c) { return c.bars().ends_with(')'); }},
          {"\U0001D101 ", LeftBar{LeftBarline::DOUBLE}, [](const IRealCell& c) { return c.bars().starts_with('['); }},
          {" \U0001D101", RightBar{RightBarline::DOUBLE}, [](const IRealCell& c) { return barsHave(c, ']'); }},
          {"\U0001D106", LeftBar{LeftBarline::REPEAT_START}, [](const IRealCell& c) { return c.bars().starts_with('{'); }},
          {"\U0001D107", RightBar{RightBarline::REPEAT_END}, [](const IRealCell& c) { return barsHave(c, '}'); }},
          {"\U0001D102", RightBar{RightBarline::FINAL}, [](const IRealCell& c) { return barsHave(c, 'Z'); }},
          {"END", Mark{ChartMark::END}, [](const IRealCell& c) { return hasAnnot(c, "U"); }},
      },
      {
          {"1.", Volta{1}, [](const IRealCell& c) { return hasAnnot(c, "N1"); }},
          {"2.", Volta{2}, [](const IRealCell& c) { return hasAnnot(c, "N2"); }},
          {"3.", Volta{3}, [](const IRealCell& c) { return hasAnnot(c, "N3"); }},
          {"\u2423.", Volta{0}, [](const IRealCell& c) { return hasAnnot(c, "N0"); }},
      },
      {
          {"A", Section{u'A'}, [](const IRealCell& c) { return hasAnnot(c, "*A"); }},
          {"B", Section{u'B'}, [](const IRealCell& c) { return hasAnnot(c, "*B"); }},
          {"C", Section{u'C'}, [](const IRealCell& c) { return hasAnnot(c, "*C"); }},
          {"D", Section{u'D'}, [](const IRealCell& c) { return hasAnnot(c, "*D"); }},
          {"in", Section{u'i'}, [](const IRealCell& c) { return hasAnnot(c, "*i"); }},
          {"V", Section{u'v'}, [](const IRealCell& c) { return hasAnnot(c, "*v"); }},
          {"\U0001D10C", Mark{ChartMark::CODA}, [](const IRealCell& c) { return hasAnnot(c, "Q"); }},
          {"\U0001D10B", Mark{ChartMark::SEGNO}, [](const IRealCell& c) { return hasAnnot(c, "S"); }},
      },
  };
}

// Both sides are lowered, so "d.c. al c" finds "D.C. al Coda". An empty prefix matches every text.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  const std::string t = core::text::toLower(text);
  const std::string p = core::text::toLower(prefix);
  return t.starts_with(p);
}


}  // namespace

const std::vector<std::vector<Symbol>>& SYMBOL_ROWS() {
  static const auto rows = buildRows();
  return rows;
}

const std::vector<std::string>& COMMAND_TEXTS() {
  static const std::vector<std::string> texts{
      "D.C. al Coda", "D.C. al Fine", "D.C. al 1st End.", "D.C. al 2nd End.", "D.C. al 3rd End.",
      "D.S. al Coda", "D.S. al Fine", "D.S. al 1st End.", "D.S. al 2nd End.", "D.S. al 3rd End.",
      "Fine", "Break", "3x", "4x", "5x", "6x", "7x", "8x", "3+2", "2+3", "4+3", "3+4"};
  return texts;
}

const std::vector<std::string>& STYLE_NAMES() {
  // Sorted once, and the order shows: styleSuggestions() stops at eight, so the names that come
  // first here win.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, tempo] : core::STYLE_TEMPOS()) out.push_back(name);
    // Byte order of UTF-8 is code-point order, the same as UTF-16 order for these names.
    std::sort(out.begin(), out.end());
    return out;
  }();
  return names;
}

// Reads a root from the start of the text and ignores what follows: " bb7" gives "Bb", and "h"
// gives nothing. The letter may be in either case, but a flat must be a lower-case b, so "BB"
// gives just "B".
std::optional<std::string> rootOf(std::string_view text) {
  while (!text.empty()) {
    // decodeNext moves pos past one whole character, so whitespace of several bytes is removed
    // complete. pos starts again at 0 because the view has been shortened.
    std::size_t pos = 0;
    if (!core::text::isWhitespace(core::text::decodeNext(text, pos))) break;
    text.remove_prefix(pos);
  }
  if (text.empty()) return std::nullopt;
  char letter = text.front();
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return std::nullopt;
  std::string root(1, letter);
  if (text.size() > 1 && (text[1] == 'b' || text[1] == '#')) root += text[1];
  return root;
}

// Joins the typed root to each palette quality and keeps up to eight candidates that extend the
// text. For "c-" the root is "C", so a quality "-7" makes "C-7", which is offered. Without a valid
// root the list is empty.
std::vector<std::string> chordSuggestions(std::string_view text) {
  std::vector<std::string> out;
  const auto root = rootOf(text);
  if (!root) return out;
  // rootOf() skips leading whitespace by itself, but the prefix test does not, so an untrimmed "
  // c" would match no candidate.
  const std::string_view t = core::text::trim(text);
  for (const std::string& quality : QUALITY_PALETTE()) {
    std::string candidate = *root + quality;
    // The equality test respects case while the prefix test does not, so "c-7" can still be
    // offered "C-7" as its proper spelling.
    if (candidate != t && startsWithIgnoringCase(candidate, t)) out.push_back(std::move(candidate));
    if (out.size() == 8) break;
  }
  return out;
}

// The draft is used untrimmed and the list has no limit: an empty draft offers the whole table,
// and "3" offers "3x", "3+2" and "3+4".
std::vector<std::string> commandSuggestions(std::string_view draft) {
  std::vector<std::string> out;
  for (const std::string& text : COMMAND_TEXTS())
    if (text != draft && startsWithIgnoringCase(text, draft)) out.push_back(text);
  return out;
}

std::vector<std::string> styleSuggestions(std::string_view style) {
  std::vector<std::string> out;
  for (const std::string& name : STYLE_NAMES()) {
    // An exact name is left out, but one typed in another case is still offered.
    if (name != style && startsWithIgnoringCase(name, style)) out.push_back(name);
    if (out.size() == 8) break;
  }
  return out;
}

// The whole text must be one decimal integer: "+120" gives 120, while "120 " and "12x" give
// nothing. The range is not judged here, so zero and negative numbers pass.
std::optional<int32_t> tempoFromText(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars accepts a minus but no plus, so the plus is removed by hand. Without this test
    // "+-5" would then parse as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ec catches text without leading digits and values too large for int32_t; the pointer test
  // catches characters left over after the number.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The first annotation that decodes as a time signature wins; the others are passed over.
std::optional<core::TimeSignature> timeSignatureOf(const IRealCell& cell) {
  for (const std::string& a : cell.annots())
    if (auto ts = core::IReal::decodeTimeSig(a)) return ts;
  return std::nullopt;
}

}  // namespace pindrake::ui::edit
