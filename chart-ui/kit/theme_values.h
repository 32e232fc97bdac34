// The values a kit theme provides to the items below it, and those of the Material
// look: the design system's default light or dark scheme, and its default typography
// with every style on the given font family.
//
//   ThemeValues v = materialTheme(/*dark=*/true, "Inter");
//   v.colors.text == MaterialScheme::dark().onSurface;  // true
#pragma once

#include <QtCore/QString>

#include <optional>

#include "chart-ui/kit/kit_colors.h"
#include "chart-ui/kit/kit_look.h"
#include "chart-ui/kit/kit_type.h"
#include "chart-ui/kit/mac_palette.h"
#include "chart-ui/kit/material_scheme.h"
#include "chart-ui/kit/material_typography.h"

namespace pindrake::ui::kit {

struct ThemeValues {
  KitLook::Value look = KitLook::MATERIAL;
  KitColors colors;
  KitType type;
  std::optional<MacPalette> palette;  // only the MAC look provides a palette
  MaterialScheme scheme;              // the Material theme installed beneath the kit
  MaterialTypography typography;
  bool operator==(const ThemeValues&) const = default;
};

// The Material look.
ThemeValues materialTheme(bool dark, const QString& fontFamily);

// What a reader gets with no theme above it: the Material look's defaults, light, on
// the typography's own family.
const ThemeValues& defaultTheme();

}  // namespace pindrake::ui::kit
