/*
 * Checks the free functions behind the chord keyboard's keys without creating a keyboard, a
 * session or a window. The barline captions run from a data table, while the other tests hold
 * their inputs inline. Together they fix what a key shows and what it sends for a given cell.
 */
#include <QtTest/QTest>

#include "chart-ui/edit/chord_keyboard.h"
#include "core/chart/ireal.h"
#include "testing/qt/qt_test.h"

using namespace pindrake::ui;
using namespace pindrake::ui::edit;
using namespace pindrake::core;

class ChordKeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  void qualityRows() {
    const auto& rows = QUALITY_ROWS();
    // QCOMPARE returns from the test on a mismatch, so the loop below cannot index past the 14
    // entries of sizes.
    QCOMPARE(rows.size(), std::size_t(14));
    const std::vector<std::size_t> sizes{5, 5, 5, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 1};
    for (std::size_t i = 0; i < rows.size(); ++i) QCOMPARE(rows[i].size(), sizes[i]);
    QCOMPARE(rows[13][0], std::string("7b9#11"));
    QCOMPARE(qualityCaption("-^7"), std::string("-\u0394" "7"));
    QCOMPARE(qualityCaption("h9"), std::string("\u00F8" "9"));
  }

  void spacerRule() {
    // A cell at 3 sends 3 again. The panel test sees that fourth tap end at 0, so the wrap belongs
    // to applying the count, not to spacerNext().
    const std::vector<std::pair<int32_t, int32_t>> sends{{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 3}};
    for (auto [n, next] : sends) QCOMPARE(spacerNext(n), next);
    QCOMPARE(spacerCaption(0), std::string("\u2193"));
    QCOMPARE(spacerCaption(2), std::string("\u21CA"));
    QCOMPARE(spacerCaption(3), std::string("\u21F6"));
    QCOMPARE(spacerCaption(4), std::string("\u2193"));
  }

  void barCaptions_data() {
    QTest::addColumn<QString>("bars");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("{") << "{" << QString::fromUtf8("\U0001D106") << "|";
    QTest::newRow("[Z") << "[Z" << QString::fromUtf8("\U0001D101") << QString::fromUtf8("\U0001D102");
    QTest::newRow(")") << ")" << "|" << QString::fromUtf8("\U0001D100");
    QTest::newRow("(}") << "(}" << QString::fromUtf8("\U0001D100") << QString::fromUtf8("\U0001D107");
    QTest::newRow("none") << "" << "|" << "|";
  }
  void barCaptions() {
    QFETCH(QString, bars);
    QFETCH(QString, left);
    QCOMPARE(QString::fromStdString(leftBarCaption(bars.toStdString())), left);
    QFETCH(QString, right);
    QCOMPARE(QString::fromStdString(rightBarCaption(bars.toStdString())), right);
  }

  void appendedQualities() {
    IRealCell minor;
    minor.setChord("C-7");
    // The root is dropped and the suffix goes after the old quality: "C-7" gives "-7", then "-79".
    // A repeat or a null cell has no quality, so the suffix stands alone.
    QCOMPARE(appendedQuality(&minor, "9"), std::string("-79"));
    QCOMPARE(appendedQuality(&minor, "-"), std::string("-7-"));
    IRealCell repeat;
    repeat.setChord("x");
    QCOMPARE(appendedQuality(&repeat, "7"), std::string("7"));
    QCOMPARE(appendedQuality(nullptr, "7"), std::string("7"));
  }
};

PINDRAKE_QT_TEST(ChordKeyboardTest)
#include "chord_keyboard_test.moc"
