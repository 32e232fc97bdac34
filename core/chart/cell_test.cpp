/*
 * Checks that a chart cell, which keeps its chord data in a token and its marks in extras that
 * several cells can share, still behaves like a record of plain fields. Drafts from one table go
 * through building, copying, moving and setters, and each result is compared with the draft or
 * with a cell built another way. Cells read by the parser are then checked for what they share
 * within one read and for staying independent once edited. The last tests compare the facts a cell
 * notes about its barlines and chord with the same facts worked out afresh from its text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chart/bar_grouping.h"
#include "core/chart/internal/cell_facts.h"
#include "core/chart/ireal.h"
#include "core/chart/model.h"
#include "core/chart/record_text.h"

namespace pindrake::core {
namespace {

// Pins the cell's size, so a member that makes it grow or shrink stops the build here rather than
// passing unnoticed.
static_assert(sizeof(IRealCell) == 24);

// The hash a cell had as a record of plain fields.
std::size_t fieldHash(const CellDraft& d) {
  // hashValue of a cell has to give this same number, however the cell stores its fields;
  // ReadsBackTheDraftItWasBuiltFrom compares the two for each draft. A field added to CellDraft
  // needs a matching add here and in the cell's own hash.
  return HashBuilder()
      .add(d.chord)
      .add(d.parsed)
      .add(d.alternate)
      .add(d.small)
      .add(d.annots)
      .add(d.comments)
      .add(d.bars)
      .add(d.spacer)
      .get();
}

struct DraftCase {
  const char* name;
  CellDraft draft;
};

const Chord kC7{"C", "C7", std::nullopt};
const Chord kDb7{"Db", "Db7", std::nullopt};

std::vector<DraftCase> draftCases() {
  using Texts = std::vector<std::string>;
  // The rows differ in which parts of a cell they fill: no chord text, text without a parsed
  // chord, a parsed chord without text, short and long bars, and marks with and without a chord.
  // The first row alone equals CellDraft{}, which the isEmpty check relies on.
  return {
      {"empty", {}},
      {"symbol", {"x", std::nullopt, std::nullopt, false, {}, {}, "", 0}},
      {"chord with alternate", {"C7(Db7)", kC7, kDb7, false, {}, {}, "", 0}},
      {"parsed chord only",
       {std::nullopt, Chord{"F", "F-7", "Eb"}, std::nullopt, false, {}, {}, "", 0}},
      {"short bars", {std::nullopt, std::nullopt, std::nullopt, false, {}, {}, "[Z", 0}},
      {"long bars",
       {std::nullopt, std::nullopt, std::nullopt, false, {}, {}, "([{)]})]}Z)]}", 0}},
      {"marks",
       {"n", std::nullopt, std::nullopt, true, Texts{"*A", "T44"}, Texts{"*36Fine", "x"}, "{",
        2}},
      {"long bars and marks",
       {std::nullopt, std::nullopt, std::nullopt, false, Texts{"s"}, {}, "[[[[[[[[[[[[[[[", 0}},
  };
}

TEST(IRealCell, ReadsBackTheDraftItWasBuiltFrom) {
  for (const DraftCase& c : draftCases()) {
    SCOPED_TRACE(c.name);
    const IRealCell cell(c.draft);
    EXPECT_EQ(cell.draft(), c.draft);
    EXPECT_EQ(cell.chord(), c.draft.chord);
    EXPECT_EQ(cell.parsed(), c.draft.parsed);
    EXPECT_EQ(cell.alternate(), c.draft.alternate);
    EXPECT_EQ(cell.small(), c.draft.small);
    EXPECT_EQ(cell.annots(), c.draft.annots);
    EXPECT_EQ(cell.comments(), c.draft.comments);
    EXPECT_EQ(cell.bars(), c.draft.bars);
    EXPECT_EQ(cell.spacer(), c.draft.spacer);
    // True for the "empty" row and false for the others, so one leftover field is enough to make a
    // cell not empty.
    EXPECT_EQ(cell.isEmpty(), c.draft == CellDraft{});
    EXPECT_EQ(hashValue(cell), fieldHash(c.draft));
  }
}

TEST(IRealCell, TextFormListsTheFieldsInOrder) {
  const IRealCell cell(
      CellDraft{"C7(Db7)", kC7, Chord{"Db", "Db7", "F"}, false, {"*A"}, {"Fine"}, "[", 1});
  // The chord prints as its raw text, while the parsed chords print as symbol and bass: Db7 over F
  // becomes "Db7/F", and C7 without a bass stays "C7".
  EXPECT_EQ(cell.toString(),
            "IRealCell(chord=C7(Db7), parsed=C7, alternate=Db7/F, small=false, annots=[*A], "
            "comments=[Fine], bars=[, spacer=1)");
}

TEST(IRealCell, CopiesAndAssignmentsAreEqualAndIndependent) {
  for (const DraftCase& from : draftCases()) {
    // Pairing each draft with each other one, and with itself, assigns over targets that already
    // hold a token, marks or long bars as well as over bare ones, so what the target held before
    // must give way completely.
    for (const DraftCase& to : draftCases()) {
      SCOPED_TRACE(std::string(from.name) + " over " + to.name);
      const IRealCell original(from.draft);
      IRealCell copy(original);
      EXPECT_EQ(copy, original);
      IRealCell assigned(to.draft);
      assigned = original;
      EXPECT_EQ(assigned, original);
      IRealCell moved(to.draft);
      moved = std::move(copy);
      EXPECT_EQ(moved, original);

      // The edits come after the copies, while the cells may still share data with the original. A
      // setter that wrote into shared data instead of its own would change original, which the
      // draft comparison below would show.
      assigned.setChord("G7");
      assigned.setAnnots({"*B"});
      assigned.addComment("new");
      assigned.setBars("[[[[[[[[[[[[");
      moved.setBars("");
      moved.setAnnots({});
      EXPECT_EQ(original.draft(), from.draft);
      // Holds for every source row because none of them has the chord text "G7".
      EXPECT_NE(assigned, original);
      EXPECT_EQ(IRealCell(original).draft(), from.draft);
    }
  }
}

TEST(IRealCell, SelfAssignmentKeepsTheCell) {
  const CellDraft d{"C", std::nullopt, std::nullopt, false, {"*A"}, {}, "[[[[[[[[[[[[", 0};
  IRealCell cell(d);
  // A second name for the same object, so source and target are one cell. Assignment that let go
  // of the old data before taking hold of the new would lose what it is about to copy; the draft
  // has a chord, a mark and long bars so that there is such data to lose.
  IRealCell& same = cell;
  cell = same;
  EXPECT_EQ(cell.draft(), d);
  cell = std::move(same);
  EXPECT_EQ(cell.draft(), d);
}

TEST(IRealCell, SettersChangeOneFieldAndDropEmptyMarks) {
  IRealCell cell(CellDraft{"C7(Db7)", kC7, kDb7, false, {}, {}, "", 0});
  cell.setChord("F");
  // Setting the text does not parse it again: the chord now reads "F" while parsed is still C7 and
  // alternate still Db7. Callers that want them to agree must set all three.
  EXPECT_EQ(cell.draft(), (CellDraft{"F", kC7, kDb7, false, {}, {}, "", 0}));
  cell.setChord(std::nullopt);
  cell.setParsed(std::nullopt);
  cell.setAlternate(std::nullopt);
  cell.setAnnots({"*A"});
  cell.setBars("((((((((((((");
  // Marks and long bars are put in and taken out again, and the cell must then equal one that
  // never had them. Extras left behind empty must not count as a difference.
  cell.setAnnots({});
  cell.setBars("");
  EXPECT_TRUE(cell.isEmpty());
  EXPECT_EQ(cell, IRealCell());
}

TEST(IRealCell, EqualityComparesValuesNotSharedTokens) {
  const std::vector<IRealCell> a = IReal::parseCells("C7(Db7),x");
  const std::vector<IRealCell> b = IReal::parseCells("C7(Db7),x");
  ASSERT_EQ(a.size(), 2u);
  // Two separate reads make separate tokens for the same text, so the equalities below can hold
  // only if values are compared and not token identity.
  EXPECT_NE(a[0].token(), b[0].token());
  EXPECT_EQ(a, b);
  EXPECT_EQ(hashValue(a[0]), hashValue(b[0]));
  EXPECT_EQ(a[0], IRealCell(a[0].draft()));
  EXPECT_NE(a[0], a[1]);
}

TEST(IRealCell, OneReadSharesEachTokenAmongItsCells) {
  // The music gives C7, D7, C7 and x as cells 0 to 3, and the link holds the song twice. The C7
  // token is therefore shared within a chart, between cells 0 and 2, and across both charts of the
  // read.
  const std::string song = "T=C==S=C==1r34LbKcu7" + IReal::scrambleChunks("[C7,D7|C7,x]") + "=0=0";
  const std::vector<IRealChart> charts =
      IReal::parse("irealb://" + song + "===" + song + "===List");
  ASSERT_EQ(charts.size(), 2u);
  const std::vector<IRealCell>& cells = charts[0].cells;
  ASSERT_GE(cells.size(), 4u);
  EXPECT_EQ(cells[0].token(), cells[2].token());
  EXPECT_NE(cells[0].token(), cells[1].token());
  EXPECT_EQ(cells[0].token(), charts[1].cells[0].token());
  EXPECT_EQ(cells[0].parsed(), kC7);
}

TEST(IRealCell, OneReadSharesEachSetOfMarksAmongItsCells) {
  std::vector<IRealCell> cells = IReal::parseCells("YN1C7,YN1D7,N1E7,<Fine>F7,<Fine>G7");
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[0].extras(), cells[1].extras());
  // Cells 0 and 2 both carry N1, but cell 0 also has a spacer of 1. The spacer is part of the
  // extras, so sets that differ in it alone cannot be shared.
  EXPECT_NE(cells[0].extras(), cells[2].extras());  // no spacer
  EXPECT_EQ(cells[3].extras(), cells[4].extras());
  EXPECT_EQ(cells[0].spacer(), 1);
  EXPECT_EQ(cells[0].annots(), (std::vector<std::string>{"N1"}));
  const IRealCell before = cells[1];
  cells[0].addAnnot("S");
  // Cells 3 and 4 share their extras up to here. The change must give cell 3 a set of its own,
  // which is why cell 4 still reads spacer 0 and the comment "Fine" below.
  cells[3].setSpacer(2);
  EXPECT_EQ(cells[1], before);
  EXPECT_EQ(cells[0].annots(), (std::vector<std::string>{"N1", "S"}));
  EXPECT_EQ(cells[4].spacer(), 0);
  EXPECT_EQ(cells[4].comments(), (std::vector<std::string>{"Fine"}));
}

// A read hands its cells holds it counted in bulk; the holds must come out even
// whichever cells outlive the read and in whatever order they go, however many
// cells share a token or marks (thousands take more than one bulk count).
TEST(IRealCell, SharedTokensAndMarksOutliveTheReadInAnyOrder) {
  // The sizes step across 1024 one at a time, and 5000 goes well past it. With a count of 1, first
  // and last are copies of the same cell and the erase below removes nothing.
  for (std::size_t count : {1u, 3u, 1023u, 1024u, 1025u, 5000u}) {
    SCOPED_TRACE(count);
    std::string music;
    for (std::size_t i = 0; i < count; ++i) music += "YC7,";
    std::vector<IRealCell> cells = IReal::parseCells(music);
    ASSERT_EQ(cells.size(), count);
    const IRealCell first = cells.front();
    const IRealCell last = cells.back();
    // Holds are dropped in stages: the front half, then the rest of the read's cells while copies
    // still stand, then the copies. At the end first and last alone hold the token and extras, so
    // a hold counted short would leave them reading freed data.
    cells.erase(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count / 2));
    std::vector<IRealCell> copies = cells;
    cells.clear();
    EXPECT_EQ(first.parsed(), kC7);
    EXPECT_EQ(first.spacer(), 1);
    copies.clear();
    EXPECT_EQ(last.token(), first.token());
    EXPECT_EQ(last.extras(), first.extras());
    EXPECT_EQ(last.chord(), std::optional<std::string>("C7"));
  }
}

TEST(IRealCell, SaysWhetherItHoldsMarksThroughEveryChange) {
  IRealCell cell;
  EXPECT_FALSE(cell.hasMarks());
  cell.setSpacer(1);
  cell.setBars("((((((((((((");
  // Marks mean annotations or comments. A spacer and a long bars text do not count, even where
  // they are kept in the extras, so having extras is not the same as having marks.
  EXPECT_FALSE(cell.hasMarks());
  cell.addComment("Fine");
  EXPECT_TRUE(cell.hasMarks());
  IRealCell copy(cell);
  cell.setComments({});
  // Clearing the comments affects this cell alone; the copy taken just before must still report
  // its marks.
  EXPECT_FALSE(cell.hasMarks());
  EXPECT_TRUE(copy.hasMarks());
  cell.setAnnots({"*A"});
  EXPECT_TRUE(cell.hasMarks());
  IRealCell moved(std::move(cell));
  EXPECT_TRUE(moved.hasMarks());
  moved.setAnnots({});
  EXPECT_FALSE(moved.hasMarks());
  // Dropping the last mark must not throw away the spacer and long bars along with it.
  EXPECT_EQ(moved.spacer(), 1);
  EXPECT_EQ(moved.bars(), "((((((((((((");
  for (const DraftCase& c : draftCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IRealCell(c.draft).hasMarks(), !c.draft.annots.empty() || !c.draft.comments.empty());
  }
}

// The facts a cell notes as it changes, against the same read from its bars text
// and its token.
void expectNotedFacts(const IRealCell& cell) {
  EXPECT_EQ(cell.opening(), openBarline(cell.bars()));
  EXPECT_EQ(cell.closing(), closeBarline(cell.bars()));
  EXPECT_EQ(cell.opens(), openBarline(cell.bars()).has_value());
  EXPECT_EQ(cell.closes(), closeBarline(cell.bars()).has_value());
  EXPECT_EQ(cell.hasChord(), cell.chord().has_value());
  EXPECT_EQ(cell.hasAlternate(), cell.alternate().has_value());
  EXPECT_EQ(cell.onset(), internal::onsetOf(cell.chord(), cell.parsed().has_value()));
  // The whole text has to be "x" or "r": "xr" gives no sign, and neither does a cell without a
  // chord, since an empty optional equals no text.
  const char sign = cell.chord() == "x" ? 'x' : cell.chord() == "r" ? 'r' : '\0';
  EXPECT_EQ(cell.repeatSign(), sign);
}

TEST(IRealCell, SetsAndAppendsOneBarlineAsItsWholeBarsTextWould) {
  // From no text, texts in line (the last one full), and one kept in the extras.
  const std::vector<std::string> texts = {"", "(", "{", "[", ")", "}(", "((((", "{[(((",
                                          "]]]]]]]]]]"};
  // Adding one character to "((((" makes five, which still fits in line, while "{[(((" grows to
  // six and has to move out to the extras. The empty text covers a first barline.
  for (const std::string& text : texts) {
    for (const std::string marks : {"", "*A"}) {
      for (char c : std::string_view("()[]{}Zx|")) {
        SCOPED_TRACE(text + " + " + c + (marks.empty() ? "" : " with marks"));
        IRealCell base;
        if (!marks.empty()) base.setAnnots({marks});
        base.setBars(text);
        IRealCell appended = base;
        appended.appendBar(c);
        // The expected cell gets the full text through setBars, so appendBar must arrive at the
        // same value and the same noted facts by its shorter way.
        IRealCell expected = base;
        expected.setBars(text + c);
        EXPECT_EQ(appended, expected);
        expectNotedFacts(appended);
        IRealCell set = base;
        // setBar replaces the whole bars text with one character and keeps the marks, so "{[((("
        // set to ")" reads ")".
        set.setBar(c);
        expected.setBars(std::string(1, c));
        EXPECT_EQ(set, expected);
        expectNotedFacts(set);
      }
    }
  }
}

TEST(IRealCell, NotesTheFactsOfItsBarsAndTokenThroughEveryChange) {
  for (const DraftCase& c : draftCases()) {
    SCOPED_TRACE(c.name);
    // One cell goes through all the changes below without being rebuilt, so a fact left over from
    // the previous step shows up at the next check. The bars list moves between long, short and
    // empty texts for that reason.
    IRealCell cell(c.draft);
    expectNotedFacts(cell);
    const std::vector<std::string> bars = {"{", "[Z", "(", "}", "]", "Z", ")", "{)", "|", "",
                                           "([{)]})]}Z)]}", "[", "]]]]]]]]]]", "{}"};
    for (const std::string& b : bars) {
      SCOPED_TRACE(b);
      cell.setBars(b);
      expectNotedFacts(cell);
      cell.setAnnots({"*A"});  // keeps the bars text, in line or not
      expectNotedFacts(cell);
    }
    for (const char* chord : {"W/F", "n", "x", "C7", "r", "p", "xr"}) {
      SCOPED_TRACE(chord);
      cell.setChord(chord);
      expectNotedFacts(cell);
      // The onset depends on whether a parsed chord is present as well as on the text, so it has
      // to be noted again here though the text stays the same.
      cell.setParsed(kC7);
      expectNotedFacts(cell);
      cell.setAlternate(kDb7);
      expectNotedFacts(cell);
      cell.setAlternate(std::nullopt);
      cell.setParsed(std::nullopt);
      expectNotedFacts(cell);
    }
    IRealCell source(c.draft);
    // Token and extras are replaced whole, without the field setters, so the cell must take its
    // facts from the parts it is given.
    cell.setToken(source.token());
    cell.setExtras(source.extras());
    expectNotedFacts(cell);
    IRealCell moved(std::move(source));
    expectNotedFacts(moved);
    // A moved-from cell must have facts that match its emptied content, not those of the chord and
    // bars it gave away.
    expectNotedFacts(source);  // NOLINT(bugprone-use-after-move): emptied
    IRealCell assigned;
    assigned = moved;
    expectNotedFacts(assigned);
  }
  // These cells get their facts from the reader rather than from setters, with an alternate,
  // repeat signs and opening and closing barlines in one line of music.
  for (const IRealCell& cell : IReal::parseCells("{C7(Db7)W/F,n|x r|p ]N1[Z")) {
    expectNotedFacts(cell);
  }
}

}  // namespace
}  // namespace pindrake::core
