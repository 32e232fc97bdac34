// The kit's value records: text forms, equality and the Material look's mappings.
#include <QtTest/QTest>

#include "chart-ui/kit/kit_colors.h"
#include "chart-ui/kit/kit_text_style.h"
#include "chart-ui/kit/kit_type.h"
#include "chart-ui/kit/mac_palette.h"
#include "chart-ui/kit/material_scheme.h"
#include "chart-ui/kit/material_typography.h"
#include "chart-ui/kit/theme_values.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui::kit {

// Several tests pin whole strings, so renaming, reordering or recolouring a field of a record
// means changing the expected text here too. The others compare records field by field or against
// the scheme and typography they were derived from.
class KitRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void macPalettesPrintEveryFieldInOrder() {
    // Colours print as alpha, red, green, blue: bezel=0x33000000 is black at alpha 51 of 255, or
    // 20 percent.
    QCOMPARE(MacPalette::light().toString(),
             QString("MacPalette(window=0xFFECECEC, buttonFace=0xFFFFFFFF, "
                     "buttonPressed=0xFFDCDCDC, bezel=0x33000000, plainHover=0x0F000000, "
                     "plainPressed=0x1F000000, field=0xFFFFFFFF, fieldBorder=0x40000000, "
                     "segmentTrack=0x14000000, segmentThumb=0xFFFFFFFF, sliderTrack=0x26000000, "
                     "knob=0xFFFFFFFF, menu=0xFFF6F6F6, menuBorder=0x33000000, "
                     "separator=0x1A000000, error=0xFFFF3B30)"));
    // The dark palette has the same fields in the same order, but its translucent tints are white
    // instead of black: the bezel is 0x26, alpha 38 of 255, about 15 percent.
    QCOMPARE(MacPalette::dark().toString(),
             QString("MacPalette(window=0xFF323232, buttonFace=0xFF5D5D5D, "
                     "buttonPressed=0xFF787878, bezel=0x26FFFFFF, plainHover=0x14FFFFFF, "
                     "plainPressed=0x26FFFFFF, field=0x14FFFFFF, fieldBorder=0x33FFFFFF, "
                     "segmentTrack=0x1AFFFFFF, segmentThumb=0xFF656565, sliderTrack=0x33FFFFFF, "
                     "knob=0xFFCFCFCF, menu=0xFF2B2B2B, menuBorder=0x33FFFFFF, "
                     "separator=0x1AFFFFFF, error=0xFFFF453A)"));
  }

  void recordsWithEqualFieldsAreEqualAndPrintAlike() {
    MacPalette palette = MacPalette::light();
    QCOMPARE(palette, MacPalette::light());
    // One step down in each channel from the knob's 0xFFFFFFFF, the smallest grey change, must
    // already break equality.
    palette.knob = QColor::fromRgba(0xFFFEFEFE);
    QVERIFY(palette != MacPalette::light());

    const KitColors a = kitColors(MaterialScheme::light());
    // Built by a second call rather than copied, so this also checks that the same scheme gives
    // the same colours each time.
    KitColors b = kitColors(MaterialScheme::light());
    QCOMPARE(a, b);
    QCOMPARE(a.toString(), b.toString());
    // Differs from pure black by one step of blue, which both the comparison and the printed text
    // must show.
    b.scrim = QColor::fromRgba(0xFF000001);
    QVERIFY(a != b);
    QVERIFY(a.toString() != b.toString());

    const KitType t = kitType(MaterialTypography::defaults());
    KitType u = t;
    QCOMPARE(t, u);
    QCOMPARE(t.toString(), u.toString());
    // The default display weight is 400, so a change nested one record deep has to reach the outer
    // comparison.
    u.display.weight = 700;
    QVERIFY(t != u);
  }

  void kitColorsMapTheSchemeRoles() {
    const MaterialScheme& s = MaterialScheme::dark();
    const KitColors c = kitColors(s);
    QCOMPARE(c.toString(),
             QString("KitColors(text=0xFFE6E1E5, secondaryText=0xFFCAC4D0, accent=0xFFD0BCFF, "
                     "onAccent=0xFF381E72, selection=0xFF4F378B, selectedSegment=0xFF4A4458, "
                     "controlBackground=0xFF1C1B1F, controlBorder=0xFF49454F, "
                     "panel=0x6649454F, scrim=0xFF000000)"));
    // The panel keeps surfaceVariant's red, green and blue at alpha exactly 0.4.
    QCOMPARE(c.panel.alpha(), 102);
    // rgb() reports an opaque colour whatever the alpha, so this compares only red, green and
    // blue. The alpha is checked apart: 102 is 0.4 times 255, printed above as 0x66.
    QCOMPARE(c.panel.rgb(), s.surfaceVariant.rgb());
  }

  void textStylesPrintUnspecifiedFields() {
    // Whole numbers print with one decimal, 13 as 13.0, while the weight stays an integer. The
    // unset spacing and colour print as Unspecified.
    const KitTextStyle body{.family = "Inter", .size = 13, .weight = 400, .lineHeight = 16,
                            .letterSpacing = std::nullopt, .color = {}};
    QCOMPARE(body.toString(), QString("KitTextStyle(family=Inter, size=13.0, weight=400, "
                                      "lineHeight=16.0, letterSpacing=Unspecified, "
                                      "color=Unspecified)"));
    QCOMPARE(KitTextStyle{}.toString(),
             QString("KitTextStyle(family=Unspecified, size=Unspecified, weight=Unspecified, "
                     "lineHeight=Unspecified, letterSpacing=Unspecified, color=Unspecified)"));
    // Fractions keep their digits, 0.25 and not 0.3, and a negative spacing keeps its sign. The
    // colour's alpha of 0x80 is 128 of 255, about half.
    const KitTextStyle coloured{.family = "", .size = 0.25, .weight = {}, .lineHeight = {},
                                .letterSpacing = -0.25, .color = QColor::fromRgba(0x80FF0000)};
    QCOMPARE(coloured.toString(),
             QString("KitTextStyle(family=Unspecified, size=0.25, weight=Unspecified, "
                     "lineHeight=Unspecified, letterSpacing=-0.25, color=0x80FF0000)"));
  }

  void kitTypeMapsTheTypography() {
    const MaterialTypography& t = MaterialTypography::defaults();
    const KitType type = kitType(t);
    // The six roles are compared one by one, so a role wired to the wrong typography style fails
    // on its own line.
    QCOMPARE(type.caption, t.labelSmall);
    QCOMPARE(type.label, t.labelMedium);
    QCOMPARE(type.body, t.bodyMedium);
    QCOMPARE(type.emphasis, t.titleSmall);
    QCOMPARE(type.title, t.titleMedium);
    QCOMPARE(type.display, t.headlineSmall);
    const QString start("KitType(caption=KitTextStyle(family=sans-serif, size=11.0, weight=500, "
                        "lineHeight=16.0, letterSpacing=0.5, color=Unspecified), label=KitTextStyle(");
    // Only the two ends of the long text are checked: caption first with label next, and display
    // last. The values in between are covered by the comparisons above.
    QCOMPARE(type.toString().left(start.size()), start);
    QVERIFY(type.toString().endsWith(", display=KitTextStyle(family=sans-serif, size=24.0, "
                                     "weight=400, lineHeight=32.0, letterSpacing=0.0, "
                                     "color=Unspecified))"));
  }

  void withFamilyReplacesOnlyTheFamilyOfAllThirtyStyles() {
    const MaterialTypography& base = MaterialTypography::defaults();
    const MaterialTypography inter = base.withFamily("Inter");
    // Both arrays list the styles in the same order, so index i names the same style before and
    // after the change.
    const auto before = base.styles(), after = inter.styles();
    for (std::size_t i = 0; i < after.size(); ++i) {
      QCOMPARE(after[i].family, QString("Inter"));
      // The emphasized set is expected to match the plain one index by index, so checking after[i]
      // below covers both.
      QCOMPARE(inter.emphasized[i], after[i]);
      KitTextStyle back = after[i];
      // Putting the old family back must give the old style again; a change to size, weight, line
      // height, spacing or colour would remain and fail the comparison.
      back.family = before[i].family;
      QCOMPARE(back, before[i]);
    }
  }

  void materialThemeOnTheDefaultSchemes() {
    // The first argument picks the scheme: false gives the light one, true the dark one.
    const ThemeValues light = materialTheme(false, "Inter");
    const ThemeValues dark = materialTheme(true, "Inter");
    QCOMPARE(light.look, KitLook::MATERIAL);
    QCOMPARE(light.colors, kitColors(MaterialScheme::light()));
    QCOMPARE(dark.colors.text, MaterialScheme::dark().onSurface);
    // The kit's text styles come from the theme's own typography, so the requested family reaches
    // them too.
    QCOMPARE(dark.type.body, dark.typography.bodyMedium);
    QCOMPARE(dark.type.body.family, QString("Inter"));
    // A Material theme carries no macOS palette, so code reading palette must check for it first;
    // the default theme below does carry one.
    QVERIFY(!light.palette.has_value());
    // With no theme at all: the light scheme, the typography's own family, the light
    // macOS palette.
    QCOMPARE(defaultTheme().colors, kitColors(MaterialScheme::light()));
    QCOMPARE(defaultTheme().type.caption.family, QString("sans-serif"));
    QCOMPARE(*defaultTheme().palette, MacPalette::light());
  }

  void contentColorsPairWithTheirFills() {
    const MaterialScheme& s = MaterialScheme::light();
    const QColor fallback = QColor::fromRgba(0xFF123456);
    // The fill is matched by its colour value against the scheme's roles, and the answer is the
    // matching "on" colour.
    QCOMPARE(contentColorFor(s, s.primary, fallback), s.onPrimary);
    QCOMPARE(contentColorFor(s, s.secondaryContainer, fallback), s.onSecondaryContainer);
    QCOMPARE(contentColorFor(s, s.surface, fallback), s.onSurface);
    QCOMPARE(contentColorFor(s, s.surfaceVariant, fallback), s.onSurfaceVariant);
    // Pure green is none of the scheme's roles, so the caller's fallback comes back unchanged.
    QCOMPARE(contentColorFor(s, QColor::fromRgba(0xFF00FF00), fallback), fallback);
  }

  void tonalElevationTintsTheSurface() {
    const MaterialScheme& s = MaterialScheme::light();
    // Zero elevation must return the surface itself, without the slightest tint.
    QCOMPARE(surfaceColorAtElevation(s, 0), s.surface);
    QCOMPARE(surfaceColorAtElevation(s, 6), QColor::fromRgba(0xFFEFE9F4));
    // The tint depends on the height, not merely on whether there is any.
    QVERIFY(surfaceColorAtElevation(s, 3) != surfaceColorAtElevation(s, 6));
  }
};

}  // namespace pindrake::ui::kit

// Stands outside the namespace, hence the qualified name. The class is declared in a source file,
// so its moc output has to be included here as well.
PINDRAKE_QT_TEST(pindrake::ui::kit::KitRecordsTest)

#include "kit_records_test.moc"
