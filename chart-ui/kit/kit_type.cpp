/*
 * Renders the six styles as nested text, and picks them out of a Material typography.
 */
#include "chart-ui/kit/kit_type.h"

#include "chart-ui/kit/material_typography.h"
#include "core/chart/record_text.h"

namespace pindrake::ui::kit {

std::string KitType::textForm() const {
  return core::RecordText("KitType")
      .field("caption", caption.textForm())
      .field("label", label.textForm())
      .field("body", body.textForm())
      .field("emphasis", emphasis.textForm())
      .field("title", title.textForm())
      .field("display", display.textForm())
      .str();
}

QString KitType::toString() const { return QString::fromStdString(textForm()); }

// Each style is copied, so the result does not depend on the typography's lifetime. Sizes and
// weights come over unchanged; nothing is rescaled for the kit.
KitType kitType(const MaterialTypography& typography) {
  return KitType{
      .caption = typography.labelSmall,
      .label = typography.labelMedium,
      .body = typography.bodyMedium,
      .emphasis = typography.titleSmall,
      .title = typography.titleMedium,
      .display = typography.headlineSmall,
  };
}

}  // namespace pindrake::ui::kit
