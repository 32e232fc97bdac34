/*
 * Derives the kit's colour roles from a Material scheme, and prints a set of roles as one record
 * with each colour in its hexadecimal form.
 */
#include "chart-ui/kit/kit_colors.h"

#include "chart-ui/kit/kit_color.h"
#include "chart-ui/kit/material_scheme.h"
#include "core/chart/record_text.h"

namespace pindrake::ui::kit {

// A role added to KitColors must be added here by hand, whereas the defaulted comparison picks it
// up by itself.
std::string KitColors::textForm() const {
  return core::RecordText("KitColors")
      .field("text", argbText(text))
      .field("secondaryText", argbText(secondaryText))
      .field("accent", argbText(accent))
      .field("onAccent", argbText(onAccent))
      .field("selection", argbText(selection))
      .field("selectedSegment", argbText(selectedSegment))
      .field("controlBackground", argbText(controlBackground))
      .field("controlBorder", argbText(controlBorder))
      .field("panel", argbText(panel))
      .field("scrim", argbText(scrim))
      .str();
}

QString KitColors::toString() const { return QString::fromStdString(textForm()); }

// Designated initialisers must follow the declaration order in KitColors. The panel's alpha
// replaces the one in surfaceVariant: 0.4 × 255 = 102, or 0x66.
KitColors kitColors(const MaterialScheme& scheme) {
  return KitColors{
      .text = scheme.onSurface,
      .secondaryText = scheme.onSurfaceVariant,
      .accent = scheme.primary,
      .onAccent = scheme.onPrimary,
      .selection = scheme.primaryContainer,
      .selectedSegment = scheme.secondaryContainer,
      .controlBackground = scheme.surface,
      .controlBorder = scheme.outlineVariant,
      .panel = withAlpha(scheme.surfaceVariant, 0.4),
      .scrim = scheme.scrim,
  };
}

}  // namespace pindrake::ui::kit
