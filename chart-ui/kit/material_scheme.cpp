/*
 * Holds the two built-in Material colour schemes and the work done on a scheme: writing it as
 * text, finding the content colour for a fill, and tinting its surface by elevation. light() and
 * dark() each build one constant scheme on first use and hand out references to it, so callers
 * share the same object. The two colour functions take a scheme as an argument and keep no state,
 * so they work alike on a built-in scheme and on one put together elsewhere. They match and mix by
 * colour value, not by role name.
 */
#include "chart-ui/kit/material_scheme.h"

#include <cmath>
#include <utility>

#include "chart-ui/kit/kit_color.h"
#include "core/chart/record_text.h"

namespace pindrake::ui::kit {

// The names are written out by hand in the order the struct declares them. A colour added to the
// struct must be added here too: the defaulted operator== would take it into account at once,
// while two schemes that differ only in it would still print the same text.
std::string MaterialScheme::textForm() const {
  return core::RecordText("MaterialScheme")
      .field("primary", argbText(primary))
      .field("onPrimary", argbText(onPrimary))
      .field("primaryContainer", argbText(primaryContainer))
      .field("onPrimaryContainer", argbText(onPrimaryContainer))
      .field("inversePrimary", argbText(inversePrimary))
      .field("secondary", argbText(secondary))
      .field("onSecondary", argbText(onSecondary))
      .field("secondaryContainer", argbText(secondaryContainer))
      .field("onSecondaryContainer", argbText(onSecondaryContainer))
      .field("tertiary", argbText(tertiary))
      .field("onTertiary", argbText(onTertiary))
      .field("tertiaryContainer", argbText(tertiaryContainer))
      .field("onTertiaryContainer", argbText(onTertiaryContainer))
      .field("background", argbText(background))
      .field("onBackground", argbText(onBackground))
      .field("surface", argbText(surface))
      .field("onSurface", argbText(onSurface))
      .field("surfaceVariant", argbText(surfaceVariant))
      .field("onSurfaceVariant", argbText(onSurfaceVariant))
      .field("surfaceTint", argbText(surfaceTint))
      .field("inverseSurface", argbText(inverseSurface))
      .field("inverseOnSurface", argbText(inverseOnSurface))
      .field("error", argbText(error))
      .field("onError", argbText(onError))
      .field("errorContainer", argbText(errorContainer))
      .field("onErrorContainer", argbText(onErrorContainer))
      .field("outline", argbText(outline))
      .field("outlineVariant", argbText(outlineVariant))
      .field("scrim", argbText(scrim))
      .str();
}

// Wraps textForm() for Qt and QML callers, so both forms carry the same text.
QString MaterialScheme::toString() const { return QString::fromStdString(textForm()); }

// The function-local static is built once, even when threads race to the first call, and the
// reference stays valid until static objects are destroyed at exit. The initialisers must keep the
// struct's declaration order, as C++ requires, and one left out would compile and leave an invalid
// QColor. fromRgba reads 0xAARRGGBB and keeps the alpha, hence the leading FF on these opaque
// colours.
const MaterialScheme& MaterialScheme::light() {
  static const MaterialScheme scheme{
      .primary = QColor::fromRgba(0xFF6750A4),
      .onPrimary = QColor::fromRgba(0xFFFFFFFF),
      .primaryContainer = QColor::fromRgba(0xFFEADDFF),
      .onPrimaryContainer = QColor::fromRgba(0xFF21005D),
      .inversePrimary = QColor::fromRgba(0xFFD0BCFF),
      .secondary = QColor::fromRgba(0xFF625B71),
      .onSecondary = QColor::fromRgba(0xFFFFFFFF),
      .secondaryContainer = QColor::fromRgba(0xFFE8DEF8),
      .onSecondaryContainer = QColor::fromRgba(0xFF1D192B),
      .tertiary = QColor::fromRgba(0xFF7D5260),
      .onTertiary = QColor::fromRgba(0xFFFFFFFF),
      .tertiaryContainer = QColor::fromRgba(0xFFFFD8E4),
      .onTertiaryContainer = QColor::fromRgba(0xFF31111D),
      .background = QColor::fromRgba(0xFFFFFBFE),
      .onBackground = QColor::fromRgba(0xFF1C1B1F),
      .surface = QColor::fromRgba(0xFFFFFBFE),
      .onSurface = QColor::fromRgba(0xFF1C1B1F),
      .surfaceVariant = QColor::fromRgba(0xFFE7E0EC),
      .onSurfaceVariant = QColor::fromRgba(0xFF49454F),
      .surfaceTint = QColor::fromRgba(0xFF6750A4),
      .inverseSurface = QColor::fromRgba(0xFF313033),
      .inverseOnSurface = QColor::fromRgba(0xFFF4EFF4),
      .error = QColor::fromRgba(0xFFB3261E),
      .onError = QColor::fromRgba(0xFFFFFFFF),
      .errorContainer = QColor::fromRgba(0xFFF9DEDC),
      .onErrorContainer = QColor::fromRgba(0xFF410E0B),
      .outline = QColor::fromRgba(0xFF79747E),
      .outlineVariant = QColor::fromRgba(0xFFCAC4D0),
      .scrim = QColor::fromRgba(0xFF000000),
  };
  return scheme;
}

// Mirrors light() in part: primary and inversePrimary trade values between the two schemes
// (0xFFD0BCFF and 0xFF6750A4), and surfaceTint equals primary in both. A change to one of these
// colours has to be carried to its counterparts to keep that.
const MaterialScheme& MaterialScheme::dark() {
  static const MaterialScheme scheme{
      .primary = QColor::fromRgba(0xFFD0BCFF),
      .onPrimary = QColor::fromRgba(0xFF381E72),
      .primaryContainer = QColor::fromRgba(0xFF4F378B),
      .onPrimaryContainer = QColor::fromRgba(0xFFEADDFF),
      .inversePrimary = QColor::fromRgba(0xFF6750A4),
      .secondary = QColor::fromRgba(0xFFCCC2DC),
      .onSecondary = QColor::fromRgba(0xFF332D41),
      .secondaryContainer = QColor::fromRgba(0xFF4A4458),
      .onSecondaryContainer = QColor::fromRgba(0xFFE8DEF8),
      .tertiary = QColor::fromRgba(0xFFEFB8C8),
      .onTertiary = QColor::fromRgba(0xFF492532),
      .tertiaryContainer = QColor::fromRgba(0xFF633B48),
      .onTertiaryContainer = QColor::fromRgba(0xFFFFD8E4),
      .background = QColor::fromRgba(0xFF1C1B1F),
      .onBackground = QColor::fromRgba(0xFFE6E1E5),
      .surface = QColor::fromRgba(0xFF1C1B1F),
      .onSurface = QColor::fromRgba(0xFFE6E1E5),
      .surfaceVariant = QColor::fromRgba(0xFF49454F),
      .onSurfaceVariant = QColor::fromRgba(0xFFCAC4D0),
      .surfaceTint = QColor::fromRgba(0xFFD0BCFF),
      .inverseSurface = QColor::fromRgba(0xFFE6E1E5),
      .inverseOnSurface = QColor::fromRgba(0xFF313033),
      .error = QColor::fromRgba(0xFFF2B8B5),
      .onError = QColor::fromRgba(0xFF601410),
      .errorContainer = QColor::fromRgba(0xFF8C1D18),
      .onErrorContainer = QColor::fromRgba(0xFFF9DEDC),
      .outline = QColor::fromRgba(0xFF938F99),
      .outlineVariant = QColor::fromRgba(0xFF49454F),
      .scrim = QColor::fromRgba(0xFF000000),
  };
  return scheme;
}

// Compares the fill with each role in turn, and the first match wins. In both built-in schemes
// background and surface are the same colour, but so are their content colours: 0xFFFFFBFE in the
// light scheme gives 0xFF1C1B1F from either row. In a scheme where two equal fills have different
// content colours, the earlier row decides. A surface tinted by surfaceColorAtElevation generally
// equals no role any more, so it gets the fallback.
QColor contentColorFor(const MaterialScheme& s, const QColor& fill, const QColor& fallback) {
  // Pairs of references avoid copying the colours on each call. They point into the scheme and
  // live only as long as this call.
  const std::pair<const QColor&, const QColor&> pairs[] = {
      {s.primary, s.onPrimary},
      {s.secondary, s.onSecondary},
      {s.tertiary, s.onTertiary},
      {s.background, s.onBackground},
      {s.error, s.onError},
      {s.surface, s.onSurface},
      {s.surfaceVariant, s.onSurfaceVariant},
      {s.primaryContainer, s.onPrimaryContainer},
      {s.secondaryContainer, s.onSecondaryContainer},
      {s.tertiaryContainer, s.onTertiaryContainer},
      {s.errorContainer, s.onErrorContainer},
      {s.inverseSurface, s.inverseOnSurface},
  };
  for (const auto& [role, content] : pairs) {
    // QColor equality covers the alpha and the colour model as well as the channels, so a
    // half-transparent primary does not match primary. The result is returned by value, so it does
    // not depend on the scheme's lifetime.
    if (fill == role) return content;
  }
  return fallback;
}

QColor surfaceColorAtElevation(const MaterialScheme& scheme, double elevation) {
  // Zero needs its own case because the formula would still give an alpha of 0.02 there, and at -1
  // or below the logarithm has no finite value.
  if (elevation <= 0) return scheme.surface;
  // At elevation 1 this is (4.5 × 0.693 + 2) / 100, about 0.051; at 6 it is about 0.108. The
  // logarithm makes each further step of elevation add less tint than the one before.
  const double alpha = (4.5 * std::log(elevation + 1) + 2) / 100;
  return compositeOver(withAlpha(scheme.surfaceTint, alpha), scheme.surface);
}

}  // namespace pindrake::ui::kit
