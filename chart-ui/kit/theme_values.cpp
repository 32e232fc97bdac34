/*
 * Assembles complete theme values from a Material scheme and typography, for a chosen brightness
 * and font or as the shared default.
 */
#include "chart-ui/kit/theme_values.h"

namespace pindrake::ui::kit {
namespace {

// Derives the kit's colours and type from the very scheme and typography it stores, which keeps
// the two levels consistent.
ThemeValues material(const MaterialScheme& scheme, const MaterialTypography& typography) {
  return ThemeValues{.look = KitLook::MATERIAL,
                     .colors = kitColors(scheme),
                     .type = kitType(typography),
                     .palette = std::nullopt,
                     .scheme = scheme,
                     .typography = typography};
}

}  // namespace

ThemeValues materialTheme(bool dark, const QString& fontFamily) {
  const MaterialScheme& scheme = dark ? MaterialScheme::dark() : MaterialScheme::light();
  return material(scheme, MaterialTypography::defaults().withFamily(fontFamily));
}

const ThemeValues& defaultTheme() {
  static const ThemeValues values = [] {
    ThemeValues v = material(MaterialScheme::light(), MaterialTypography::defaults());
    // The default carries a palette although its look is MATERIAL, so a present palette does not
    // prove the MAC look.
    v.palette = MacPalette::light();
    return v;
  }();
  return values;
}

}  // namespace pindrake::ui::kit
