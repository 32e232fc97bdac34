/*
 * Pins down the macOS look by value: which accent a setting gives, the colours of both
 * appearances, the type scale, and how the Material scheme and typography follow the kit. The
 * tests call the theme functions directly and compare the returned values, so no item tree is
 * built. Two of them are data driven, with a _data slot filling a table whose rows Qt Test feeds
 * one by one to the slot of the same name.
 */
#include "chart-ui/kit/mac_theme.h"

#include <QtTest/QTest>

#include "chart-ui/kit/kit.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui::kit {

class MacThemeTest : public QObject {
  Q_OBJECT
 private slots:
  void accentFromTheDefaultsEntry_data() {
    QTest::addColumn<QVariant>("entry");
    QTest::addColumn<int>("accent");
    // An invalid QVariant is what the reader returns when the setting is absent.
    QTest::newRow("none") << QVariant() << int(MacAccent::BLUE);
    QTest::newRow("-1") << QVariant(-1) << int(MacAccent::GRAPHITE);
    QTest::newRow("0") << QVariant(0) << int(MacAccent::RED);
    QTest::newRow("1") << QVariant(1) << int(MacAccent::ORANGE);
    QTest::newRow("2") << QVariant(2) << int(MacAccent::YELLOW);
    QTest::newRow("3") << QVariant(3) << int(MacAccent::GREEN);
    // 4 lies inside the range of known numbers but has no case of its own, so it falls to BLUE
    // like 7 and 100.
    QTest::newRow("4") << QVariant(4) << int(MacAccent::BLUE);
    QTest::newRow("5") << QVariant(5) << int(MacAccent::PURPLE);
    QTest::newRow("6") << QVariant(6) << int(MacAccent::PINK);
    QTest::newRow("7") << QVariant(7) << int(MacAccent::BLUE);
    QTest::newRow("100") << QVariant(100) << int(MacAccent::BLUE);
    // The integer's width must not matter: a 64-bit 5 gives PURPLE just as an int does.
    QTest::newRow("a 64-bit number") << QVariant(qlonglong(5)) << int(MacAccent::PURPLE);
    // Text is refused even when it spells a known number; parsed, "3" would have given GREEN.
    QTest::newRow("a string") << QVariant(QString("3")) << int(MacAccent::BLUE);
  }
  void accentFromTheDefaultsEntry() {
    QFETCH(QVariant, entry);
    // The accent travels as an int because QFETCH must name the type the column was declared with.
    QFETCH(int, accent);
    QCOMPARE(int(accentFromDefaults(entry)), accent);
  }

  void accentColoursInBothAppearances() {
    QCOMPARE(macAccentColor(MacAccent::BLUE, false), QColor::fromRgba(0xFF007AFF));
    QCOMPARE(macAccentColor(MacAccent::BLUE, true), QColor::fromRgba(0xFF0A84FF));
    QCOMPARE(macAccentColor(MacAccent::GRAPHITE, false), QColor::fromRgba(0xFF8C8C8C));
    // Graphite is the one accent with the same grey in both appearances.
    QCOMPARE(macAccentColor(MacAccent::GRAPHITE, true), QColor::fromRgba(0xFF8C8C8C));
    QCOMPARE(macAccentColor(MacAccent::PINK, true), QColor::fromRgba(0xFFFF375F));
  }

  // There is no accent setting on this platform: the process keeps BLUE.
  void systemAccentIsReadOnceAndKept() {
    QCOMPARE(MacAccent::system(), MacAccent::BLUE);
    // Only the first call in the process does the lookup; later ones return the stored value, so
    // two calls have to agree.
    QCOMPARE(MacAccent::system(), MacAccent::system());
  }

  void colourRolesOfBothAppearances() {
    // Comparing the whole text checks the ten values, their names and their order at once, so
    // renaming or reordering a role also fails here.
    QCOMPARE(macKitColors(false, MacAccent::BLUE).toString(),
             QString("KitColors(text=0xD9000000, secondaryText=0x80000000, accent=0xFF007AFF, "
                     "onAccent=0xFFFFFFFF, selection=0xFFDCDCDC, selectedSegment=0xFFFFFFFF, "
                     "controlBackground=0xFFFFFFFF, controlBorder=0x26000000, "
                     "panel=0xFFF5F5F5, scrim=0xFF000000)"));
    QCOMPARE(macKitColors(true, MacAccent::BLUE).toString(),
             QString("KitColors(text=0xD9FFFFFF, secondaryText=0x8CFFFFFF, accent=0xFF0A84FF, "
                     "onAccent=0xFFFFFFFF, selection=0xFF464646, selectedSegment=0xFF656565, "
                     "controlBackground=0xFF404040, controlBorder=0x26FFFFFF, "
                     "panel=0xFF2A2A2A, scrim=0xFF000000)"));
    // The selected segment is taken from the palette rather than written out again, and this
    // guards that link in both appearances.
    for (bool dark : {false, true}) {
      const ThemeValues v = macTheme(dark, MacAccent::GREEN);
      QCOMPARE(v.colors.selectedSegment, v.palette->segmentThumb);
    }
  }

  void typeScaleOnTheSystemFont() {
    // Asking for the family registers the bundled fonts, so this also checks that the font reports
    // the name expected.
    QCOMPARE(macSystemFontFamily(), QString("Inter"));
    const KitType t = macType("Inter");
    struct Row {
      // A reference is enough, since t outlives the loop over the rows.
      const KitTextStyle& style;
      double size, lineHeight;
      int weight;
    };
    for (const Row& r : {Row{t.caption, 11, 14, 400}, Row{t.label, 13, 16, 400},
                         Row{t.body, 13, 16, 400}, Row{t.emphasis, 13, 16, 600},
                         Row{t.title, 15, 20, 500}, Row{t.display, 22, 26, 400}}) {
      QCOMPARE(r.style.family, QString("Inter"));
      // The dereference relies on macStyle setting size, line height and weight in each style; an
      // empty optional here would be undefined behaviour.
      QCOMPARE(*r.style.size, r.size);
      QCOMPARE(*r.style.lineHeight, r.lineHeight);
      QCOMPARE(*r.style.weight, r.weight);
      // These two must stay unset so that spacing and colour fall back to the defaults.
      QVERIFY(!r.style.letterSpacing && !r.style.color.isValid());
    }
  }

  void materialThemeInsideTheLookMatchesTheKit() {
    for (bool dark : {false, true}) {
      const ThemeValues v = macTheme(dark, MacAccent::PURPLE);
      // The stock scheme the look starts from, kept for the roles that must come through
      // untouched.
      const MaterialScheme& base = dark ? MaterialScheme::dark() : MaterialScheme::light();
      QCOMPARE(v.look, KitLook::MAC);
      QCOMPARE(v.scheme.primary, v.colors.accent);
      QCOMPARE(v.scheme.onPrimary, v.colors.onAccent);
      QCOMPARE(v.scheme.background, v.palette->window);
      QCOMPARE(v.scheme.onBackground, v.colors.text);
      QCOMPARE(v.scheme.surface, v.palette->window);
      QCOMPARE(v.scheme.onSurface, v.colors.text);
      QCOMPARE(v.scheme.onSurfaceVariant, v.colors.secondaryText);
      QCOMPARE(v.scheme.error, v.palette->error);
      QCOMPARE(v.scheme.outline, v.palette->fieldBorder);
      QCOMPARE(v.scheme.outlineVariant, v.palette->separator);
      // These two roles are not overridden, so they must equal the stock scheme of the same
      // appearance. Mixing up light and dark there would show here.
      QCOMPARE(v.scheme.secondaryContainer, base.secondaryContainer);
      QCOMPARE(v.scheme.surfaceVariant, base.surfaceVariant);
      // Text with no style of its own takes bodyLarge, which is the kit's body.
      QCOMPARE(v.typography.bodyLarge, v.type.body);
      // Samples of the position-based mapping: headlineSmall is the sixth entry of the style list,
      // titleSmall the ninth and labelSmall the fifteenth, so a shifted entry can surface here.
      QCOMPARE(v.typography.headlineSmall, v.type.display);
      QCOMPARE(v.typography.titleSmall, v.type.emphasis);
      QCOMPARE(v.typography.labelSmall, v.type.caption);
      // Holds because the look passes the same fifteen styles for both sets.
      QCOMPARE(v.typography.emphasized, v.typography.styles());
    }
  }

  void appearanceSwitchKeepsTheAccentEntry() {
    const ThemeValues light = macTheme(false, MacAccent::ORANGE);
    const ThemeValues dark = macTheme(true, MacAccent::ORANGE);
    // One accent has a different shade per appearance, so switching must look the colour up again
    // instead of carrying it over.
    QCOMPARE(light.colors.accent, QColor::fromRgba(0xFFFF9500));
    QCOMPARE(dark.colors.accent, QColor::fromRgba(0xFFFF9F0A));
    QCOMPARE(dark.scheme.primary, dark.colors.accent);
    // The type scale does not depend on the appearance, so a switch leaves text metrics alone.
    QCOMPARE(light.type, dark.type);
  }

  void hairlineIsOneDevicePixel_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("hairline");
    QTest::newRow("1") << 1.0 << 1.0;
    // At two device pixels per logical pixel, half a logical pixel covers exactly one device
    // pixel.
    QTest::newRow("2") << 2.0 << 0.5;
    QTest::newRow("3") << 3.0 << 1.0 / 3;
  }
  void hairlineIsOneDevicePixel() {
    QFETCH(double, ratio);
    QFETCH(double, hairline);
    // QCOMPARE compares doubles with a small tolerance, so the inexact third is no problem.
    QCOMPARE(Kit::hairlineAt(ratio), hairline);
  }
};

}  // namespace pindrake::ui::kit

PINDRAKE_QT_TEST(pindrake::ui::kit::MacThemeTest)

#include "mac_theme_test.moc"
