/*
 * Checks the editor's vocabulary tables and its suggestion and parsing functions against expected
 * values written out by hand. Most checks are data-driven: a slot ending in _data fills a table,
 * and the slot of the same name without the suffix runs once per row and fetches its columns.
 * Small helpers build cells, name the lit keys and turn standard strings into Qt ones for the
 * comparisons. The slots share no state, so they can run in any order.
 */
#include <QtTest/QTest>

#include "chart-ui/edit/editor_tables.h"
#include "core/chart/ireal.h"
#include "testing/qt/qt_test.h"

// Lets a cell be stored in a QVariant, which the "cell" column of litKeys_data needs. The macro
// has to stand outside every namespace and ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(pindrake::core::IRealCell)

using namespace pindrake::ui;
using namespace pindrake::ui::edit;
using namespace pindrake::core;

namespace {

// The "row.key" names of the symbol keys lit for a cell.
QStringList litKeys(const IRealCell& cell) {
  QStringList out;
  const auto& rows = SYMBOL_ROWS();
  // The names count from 1 while the indices count from 0, so "2.7" is rows[1][6]. Keys come out
  // row by row, and the expected lists must keep that order because QStringList compares by
  // position.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t k = 0; k < rows[r].size(); ++k)
      if (rows[r][k].isOn(cell)) out << QStringLiteral("%1.%2").arg(r + 1).arg(k + 1);
  return out;
}

// A chord of nullopt makes a cell with no chord at all, as the "no token" row needs; the other
// fields default to empty, so a row states only what it tests.
IRealCell cellWith(std::optional<std::string> chord, std::vector<std::string> annots = {},
                   std::string bars = "", int32_t spacer = 0) {
  IRealCell c;
  c.setChord(std::move(chord));
  c.setAnnots(std::move(annots));
  c.setBars(std::move(bars));
  c.setSpacer(spacer);
  return c;
}

QStringList qlist(const std::vector<std::string>& v) {
  QStringList out;
  for (const auto& s : v) out << QString::fromStdString(s);
  return out;
}

}  // namespace

// The class is declared in a source file, so the generated .moc has to be included at the end of
// this same file for Q_OBJECT to link.
class EditorTablesTest : public QObject {
  Q_OBJECT
 private slots:
  void rowsHoldTheirKeys() {
    const auto& rows = SYMBOL_ROWS();
    QCOMPARE(rows.size(), std::size_t(4));
    QCOMPARE(rows[0].size(), std::size_t(8));
    QCOMPARE(rows[1].size(), std::size_t(8));
    QCOMPARE(rows[2].size(), std::size_t(4));
    QCOMPARE(rows[3].size(), std::size_t(8));
    // The label is compared with its trailing blank, so dropping that blank from the table fails
    // here.
    QCOMPARE(QString::fromStdString(rows[1][0].label), QString::fromUtf8("\U0001D100 "));
    QCOMPARE(QString::fromStdString(rows[2][3].label), QString::fromUtf8("\u2423."));
    QCOMPARE(QString::fromStdString(rows[3][4].label), QStringLiteral("in"));
  }

  void litKeys_data() {
    QTest::addColumn<IRealCell>("cell");
    QTest::addColumn<QStringList>("lit");
    // Case matters for the keys: "x" lights the first key but "X" lights none, and likewise "*v"
    // and "*V" below.
    QTest::newRow("x") << cellWith("x") << QStringList{"1.1"};
    QTest::newRow("X") << cellWith("X") << QStringList{};
    QTest::newRow("spacer 4") << cellWith("C", {}, "", 4) << QStringList{};
    QTest::newRow("spacer 2") << cellWith("C", {}, "", 2) << QStringList{"1.7"};
    QTest::newRow("()") << cellWith("C", {}, "()") << QStringList{"2.1", "2.2"};
    QTest::newRow("[]") << cellWith("C", {}, "[]") << QStringList{"2.3", "2.4"};
    QTest::newRow("{}") << cellWith("C", {}, "{}") << QStringList{"2.5", "2.6"};
    QTest::newRow("(Z") << cellWith("C", {}, "(Z") << QStringList{"2.1", "2.7"};
    // Only the "]" lights a key here: a ")" followed by another bar sign does not count, although
    // "(Z" above lights a key for both of its signs.
    QTest::newRow(") inside") << cellWith("C", {}, ")]") << QStringList{"2.4"};
    QTest::newRow("*V") << cellWith("C", {"*V"}) << QStringList{};
    QTest::newRow("*v") << cellWith("C", {"*v"}) << QStringList{"4.6"};
    QTest::newRow("*i") << cellWith("C", {"*i"}) << QStringList{"4.5"};
    QTest::newRow("N0") << cellWith("C", {"N0"}) << QStringList{"3.4"};
    QTest::newRow("S and Q") << cellWith("C", {"S", "Q"}) << QStringList{"4.7", "4.8"};
    QTest::newRow("no token") << cellWith(std::nullopt, {"f", "U"}) << QStringList{"1.4", "2.8"};
  }
  void litKeys() {
    QFETCH(IRealCell, cell);
    QFETCH(QStringList, lit);
    // The leading :: reaches the helper in the unnamed namespace. A plain litKeys would name this
    // slot, which takes no argument.
    QCOMPARE(::litKeys(cell), lit);
  }

  void styleNamesSortByCodeUnits() {
    const QStringList names = qlist(STYLE_NAMES());
    QCOMPARE(names.size(), 37);
    QCOMPARE(names.first(), QStringLiteral("Afro 12/8"));
    QCOMPARE(names.last(), QStringLiteral("Waltz"));
    // Plain code unit order puts capitals before small letters, so "M" sorts before "m"; a sort
    // that ignored case would leave the order to the digits. Digits compare one by one as well,
    // which puts "16ths" before "8ths".
    QVERIFY(names.indexOf("Cuba: Son Montuno 2-3") < names.indexOf("Cuba: Son montuno 3-2"));
    QVERIFY(names.indexOf("Even 16ths") < names.indexOf("Even 8ths"));
    QCOMPARE(COMMAND_TEXTS().size(), std::size_t(22));
  }

  void rootOf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("root");  // "-" for none
    QTest::newRow("blanks f#-7") << "  f#-7" << "F#";
    QTest::newRow("bb7") << "bb7" << "Bb";
    QTest::newRow("Eb") << "Eb" << "Eb";
    // Only a small "b" is read as a flat, so the capital one is ignored and the root is plain "E".
    // In "G b" further down the blank has the same effect: the accidental must touch the letter.
    QTest::newRow("eB") << "eB" << "E";
    QTest::newRow("C") << "C" << "C";
    QTest::newRow("g after blanks") << "   g" << "G";
    QTest::newRow("G blank b") << "G b" << "G";
    for (const char* none : {"h7", "x", "W/C", "1", ""}) QTest::newRow(none) << none << "-";
  }
  void rootOf() {
    QFETCH(QString, text);
    QFETCH(QString, root);
    // Inside the class the bare name means the slot, so the function under test needs its full
    // qualification; the other slots named after their function do the same.
    const auto r = ::pindrake::ui::edit::rootOf(text.toStdString());
    QCOMPARE(r ? QString::fromStdString(*r) : QStringLiteral("-"), root);
  }

  void chordSuggestions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("offers");
    QTest::newRow("C") << "C" << QStringList{"C^7", "C-7", "Ch7", "Co7", "C7", "C-", "Co", "C+"};
    // The offers keep the palette's order, not an alphabetical one, and stop at eight. "C7" itself
    // is missing because an offer has to differ from what is already typed.
    QTest::newRow("C7") << "C7"
                        << QStringList{"C7alt", "C7b9", "C7#9", "C7sus", "C7susb9", "C7#11", "C7b5", "C7#5"};
    QTest::newRow("C^") << "C^"
                        << QStringList{"C^7", "C^7#11", "C^7#5", "C^7#9", "C^9", "C^9#11", "C^13", "C^13#11"};
    QTest::newRow("Eb-7") << "Eb-7" << QStringList{"Eb-7b5", "Eb-7b6"};
    // The one quality that matches is the text itself, so nothing is left. The rows after it are
    // empty for another reason: those texts have no root.
    QTest::newRow("C-7b5") << "C-7b5" << QStringList{};
    QTest::newRow("x") << "x" << QStringList{};
    QTest::newRow("W/") << "W/" << QStringList{};
    QTest::newRow("n") << "n" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void chordSuggestions() {
    QFETCH(QString, text);
    QFETCH(QStringList, offers);
    QCOMPARE(qlist(::pindrake::ui::edit::chordSuggestions(text.toStdString())), offers);
  }

  void bb7OffersBb7First() {
    // The first "b" is the root and the second its flat. The offer "Bb7" differs from the typed
    // "bb7" in case alone, which is enough to keep it.
    const auto offers = ::pindrake::ui::edit::chordSuggestions("bb7");
    QVERIFY(!offers.empty());
    QCOMPARE(offers.front(), std::string("Bb7"));
  }

  void commandSuggestions() {
    QCOMPARE(::pindrake::ui::edit::commandSuggestions("").size(), std::size_t(22));
    // The parentheses around the list keep its commas from being read as separate arguments of the
    // QCOMPARE macro.
    QCOMPARE(qlist(::pindrake::ui::edit::commandSuggestions("d.c.")),
             (QStringList{"D.C. al Coda", "D.C. al Fine", "D.C. al 1st End.", "D.C. al 2nd End.",
                          "D.C. al 3rd End."}));
    QCOMPARE(::pindrake::ui::edit::commandSuggestions("Fine").size(), std::size_t(0));
  }

  void styleSuggestions_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("offers");
    const QStringList cuba{"Cuba: Bolero", "Cuba: Cha Cha Cha", "Cuba: Son Montuno 2-3",
                           "Cuba: Son montuno 3-2"};
    QTest::newRow("Cu") << "Cu" << cuba;
    QTest::newRow("cu") << "cu" << cuba;
    QTest::newRow("Ballad") << "Ballad"
                            << QStringList{"Ballad Double Time Feel", "Ballad Even", "Ballad Melodic",
                                           "Ballad Swing"};
    // Matching ignores case but the test for "differs" does not: "ballad" is offered "Ballad",
    // whereas typing "Ballad" exactly leaves it out.
    QTest::newRow("ballad") << "ballad"
                            << QStringList{"Ballad", "Ballad Double Time Feel", "Ballad Even",
                                           "Ballad Melodic", "Ballad Swing"};
    QTest::newRow("B") << "B"
                       << QStringList{"Ballad", "Ballad Double Time Feel", "Ballad Even", "Ballad Melodic",
                                      "Ballad Swing", "Blue Note", "Bossa Nova", "Brazil: Bossa Acoustic"};
    QTest::newRow("S") << "S"
                       << QStringList{"Samba", "Second Line", "Slow Bossa", "Slow Swing", "Swing",
                                      "Swing Two/Four"};
  }
  void styleSuggestions() {
    QFETCH(QString, style);
    QFETCH(QStringList, offers);
    QCOMPARE(qlist(::pindrake::ui::edit::styleSuggestions(style.toStdString())), offers);
  }

  void emptyStyleOffersTheFirstEight() {
    const auto offers = ::pindrake::ui::edit::styleSuggestions("");
    QCOMPARE(offers.size(), std::size_t(8));
    QCOMPARE(offers.front(), STYLE_NAMES().front());
  }

  void tempoFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tempo");  // -1000 for none
    QTest::newRow("140") << "140" << 140;
    QTest::newRow("-5") << "-5" << -5;
    QTest::newRow("+7") << "+7" << 7;
    QTest::newRow("007") << "007" << 7;
    QTest::newRow("12a") << "12a" << -1000;
    QTest::newRow("empty") << "" << -1000;
    // Unlike rootOf, the tempo parser does not skip leading blanks.
    QTest::newRow("blank") << " 140" << -1000;
    QTest::newRow("point") << "1.5" << -1000;
    QTest::newRow("+-5") << "+-5" << -1000;
    // This is one more than the largest 32-bit integer, so the result is none and not a wrapped
    // negative number; the next row is the last value that fits.
    QTest::newRow("too big") << "2147483648" << -1000;
    QTest::newRow("largest") << "2147483647" << 2147483647;
  }
  void tempoFromText() {
    QFETCH(QString, text);
    const auto t = ::pindrake::ui::edit::tempoFromText(text.toStdString());
    QFETCH(int, tempo);
    // None is folded into -1000, so no row may use -1000 as a real tempo.
    QCOMPARE(t ? *t : -1000, tempo);
  }
};


PINDRAKE_QT_TEST(EditorTablesTest)
#include "editor_tables_test.moc"
