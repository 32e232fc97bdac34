/*
 * Assembles the macOS look from a dark flag and an accent. The palette and accent give the kit's
 * colours, which are then laid over a stock Material scheme; the type scale on the bundled font is
 * spread over the Material typography in the same way. Colours are rebuilt on each call, while the
 * fonts and type are made once.
 */
#include "chart-ui/kit/mac_theme.h"

#include "chart-ui/resources/bundled_fonts.h"

namespace pindrake::ui::kit {
namespace {

// Letter spacing and colour stay unspecified, so text in these styles takes the defaults for both.
KitTextStyle macStyle(const QString& family, double size, double lineHeight, int weight) {
  return KitTextStyle{.family = family,
                      .size = size,
                      .weight = weight,
                      .lineHeight = lineHeight,
                      .letterSpacing = std::nullopt,
                      .color = {}};
}

MaterialScheme macScheme(bool dark, const KitColors& colors, const MacPalette& palette) {
  // Starts from the stock scheme so that roles not set below, such as secondaryContainer, still
  // have a value for the appearance.
  MaterialScheme scheme = dark ? MaterialScheme::dark() : MaterialScheme::light();
  scheme.primary = colors.accent;
  scheme.onPrimary = colors.onAccent;
  scheme.background = palette.window;
  scheme.onBackground = colors.text;
  // Surface and background share the window colour, so a Material surface does not stand out from
  // the window.
  scheme.surface = palette.window;
  scheme.onSurface = colors.text;
  scheme.onSurfaceVariant = colors.secondaryText;
  scheme.error = palette.error;
  scheme.outline = palette.fieldBorder;
  scheme.outlineVariant = palette.separator;
  return scheme;
}

MaterialTypography macTypography(const KitType& t) {
  // The position in the list decides the role. Fifteen roles share six kit styles, so the three
  // display and three headline sizes all become the 22 sp display style.
  const std::array<KitTextStyle, 15> styles{
      t.display, t.display, t.display,  // displayLarge, displayMedium, displaySmall
      t.display, t.display, t.display,  // headlineLarge, headlineMedium, headlineSmall
      t.title,   t.title,   t.emphasis,  // titleLarge, titleMedium, titleSmall
      t.body,    t.body,    t.caption,   // bodyLarge, bodyMedium, bodySmall
      t.label,   t.label,   t.caption,   // labelLarge, labelMedium, labelSmall
  };
  // The same list serves as the plain and the emphasized set, so emphasized Material text looks no
  // different in this look.
  return MaterialTypography::fromStyles(styles, styles);
}

}  // namespace

QString macSystemFontFamily() { return resources::registerBundledFonts().text; }

KitColors macKitColors(bool dark, MacAccent::Value accent) {
  const MacPalette& palette = dark ? MacPalette::dark() : MacPalette::light();
  // The alpha byte sets the text strength: 0xD9 is 217 of 255, about 85%, and the light secondary
  // 0x80 is about 50%. Being translucent, text takes on some of the colour behind it.
  return KitColors{
      .text = QColor::fromRgba(dark ? 0xD9FFFFFF : 0xD9000000),
      .secondaryText = QColor::fromRgba(dark ? 0x8CFFFFFF : 0x80000000),
      .accent = macAccentColor(accent, dark),
      .onAccent = QColor::fromRgba(0xFFFFFFFF),
      .selection = QColor::fromRgba(dark ? 0xFF464646 : 0xFFDCDCDC),
      .selectedSegment = palette.segmentThumb,
      .controlBackground = QColor::fromRgba(dark ? 0xFF404040 : 0xFFFFFFFF),
      .controlBorder = QColor::fromRgba(dark ? 0x26FFFFFF : 0x26000000),
      .panel = QColor::fromRgba(dark ? 0xFF2A2A2A : 0xFFF5F5F5),
      .scrim = QColor::fromRgba(0xFF000000),
  };
}

KitType macType(const QString& family) {
  return KitType{
      .caption = macStyle(family, 11, 14, 400),
      .label = macStyle(family, 13, 16, 400),
      .body = macStyle(family, 13, 16, 400),
      .emphasis = macStyle(family, 13, 16, 600),
      .title = macStyle(family, 15, 20, 500),
      .display = macStyle(family, 22, 26, 400),
  };
}

ThemeValues macTheme(bool dark, MacAccent::Value accent) {
  // The font family and the type scale never change in a process: built once.
  static const KitType type = macType(macSystemFontFamily());
  // Derived from the static above, so it must come after it. Neither depends on the appearance or
  // accent, which is why later calls with other arguments can share them.
  static const MaterialTypography typography = macTypography(type);
  const MacPalette& palette = dark ? MacPalette::dark() : MacPalette::light();
  // Computed before the scheme, which takes its accent and text colours from here.
  const KitColors colors = macKitColors(dark, accent);
  return ThemeValues{.look = KitLook::MAC,
                     .colors = colors,
                     .type = type,
                     .palette = palette,
                     .scheme = macScheme(dark, colors, palette),
                     .typography = typography};
}

}  // namespace pindrake::ui::kit
