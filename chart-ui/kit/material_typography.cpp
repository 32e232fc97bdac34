/*
 * Builds the default type scale and converts a typography between named styles and a fixed-order
 * array of fifteen. styles() and fromStyles() are the two directions of that conversion and must
 * agree on the order; defaults() and withFamily() both go through it, so a mismatch would put
 * styles under the wrong names.
 */
#include "chart-ui/kit/material_typography.h"

namespace pindrake::ui::kit {
namespace {

// The line height comes before the weight here, unlike in the struct. All the numbers convert to
// one another silently, so a swapped pair would compile.
KitTextStyle style(double size, double lineHeight, int weight, double letterSpacing) {
  return KitTextStyle{.family = "sans-serif",
                      .size = size,
                      .weight = weight,
                      .lineHeight = lineHeight,
                      .letterSpacing = letterSpacing,
                      .color = {}};
}

}  // namespace

// Index i here must be the style fromStyles() reads from s[i], so that fromStyles(t.styles(),
// t.emphasized) gives t back.
std::array<KitTextStyle, 15> MaterialTypography::styles() const {
  return {displayLarge, displayMedium, displaySmall, headlineLarge, headlineMedium, headlineSmall, titleLarge, titleMedium, titleSmall, bodyLarge, bodyMedium, bodySmall, labelLarge, labelMedium, labelSmall};
}

MaterialTypography MaterialTypography::fromStyles(const std::array<KitTextStyle, 15>& s,
                                                  const std::array<KitTextStyle, 15>& emphasized) {
  MaterialTypography t;
  t.displayLarge = s[0];
  t.displayMedium = s[1];
  t.displaySmall = s[2];
  t.headlineLarge = s[3];
  t.headlineMedium = s[4];
  t.headlineSmall = s[5];
  t.titleLarge = s[6];
  t.titleMedium = s[7];
  t.titleSmall = s[8];
  t.bodyLarge = s[9];
  t.bodyMedium = s[10];
  t.bodySmall = s[11];
  t.labelLarge = s[12];
  t.labelMedium = s[13];
  t.labelSmall = s[14];
  // The emphasized styles are already kept as an array in this same order, so they need no
  // unpacking.
  t.emphasized = emphasized;
  return t;
}

// The lambda lets the constant be computed in steps yet initialised once, on the first call.
const MaterialTypography& MaterialTypography::defaults() {
  static const MaterialTypography typography = [] {
    const std::array<KitTextStyle, 15> s{
      style(57, 64, 400, -0.25),  // displayLarge
      style(45, 52, 400, 0),  // displayMedium
      style(36, 44, 400, 0),  // displaySmall
      style(32, 40, 400, 0),  // headlineLarge
      style(28, 36, 400, 0),  // headlineMedium
      style(24, 32, 400, 0),  // headlineSmall
      style(22, 28, 400, 0),  // titleLarge
      style(16, 24, 500, 0.15),  // titleMedium
      style(14, 20, 500, 0.1),  // titleSmall
      style(16, 24, 400, 0.5),  // bodyLarge
      style(14, 20, 400, 0.25),  // bodyMedium
      style(12, 16, 400, 0.4),  // bodySmall
      style(14, 20, 500, 0.1),  // labelLarge
      style(12, 16, 500, 0.5),  // labelMedium
      style(11, 16, 500, 0.5),  // labelSmall
    };
    // The same list serves twice: by default an emphasized style looks exactly like its plain one.
    return fromStyles(s, s);
  }();
  return typography;
}

MaterialTypography MaterialTypography::withFamily(const QString& family) const {
  // Takes the list by value, so the loop changes a copy and this typography, its emphasized array
  // included, stays as it was.
  auto replaced = [&](std::array<KitTextStyle, 15> list) {
    for (KitTextStyle& s : list) s.family = family;
    return list;
  };
  return fromStyles(replaced(styles()), replaced(emphasized));
}

}  // namespace pindrake::ui::kit
