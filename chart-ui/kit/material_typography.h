// A Material Design 3 typography: fifteen text styles, and as many emphasized ones,
// with the design system's default type scale.
//
//   MaterialTypography t = MaterialTypography::defaults().withFamily("Inter");
//   t.bodyMedium;  // 14 sp on 20 sp, family Inter
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <string>

#include "chart-ui/kit/kit_text_style.h"

namespace pindrake::ui::kit {

struct MaterialTypography {
  Q_GADGET
  QML_VALUE_TYPE(materialTypography)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle displayLarge MEMBER displayLarge)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle displayMedium MEMBER displayMedium)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle displaySmall MEMBER displaySmall)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle headlineLarge MEMBER headlineLarge)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle headlineMedium MEMBER headlineMedium)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle headlineSmall MEMBER headlineSmall)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle titleLarge MEMBER titleLarge)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle titleMedium MEMBER titleMedium)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle titleSmall MEMBER titleSmall)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle bodyLarge MEMBER bodyLarge)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle bodyMedium MEMBER bodyMedium)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle bodySmall MEMBER bodySmall)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle labelLarge MEMBER labelLarge)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle labelMedium MEMBER labelMedium)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle labelSmall MEMBER labelSmall)

 public:
  KitTextStyle displayLarge;
  KitTextStyle displayMedium;
  KitTextStyle displaySmall;
  KitTextStyle headlineLarge;
  KitTextStyle headlineMedium;
  KitTextStyle headlineSmall;
  KitTextStyle titleLarge;
  KitTextStyle titleMedium;
  KitTextStyle titleSmall;
  KitTextStyle bodyLarge;
  KitTextStyle bodyMedium;
  KitTextStyle bodySmall;
  KitTextStyle labelLarge;
  KitTextStyle labelMedium;
  KitTextStyle labelSmall;
  // The emphasized styles, displayLarge to labelSmall in the order above.
  std::array<KitTextStyle, 15> emphasized;

  bool operator==(const MaterialTypography&) const = default;

  // The fifteen styles, displayLarge to labelSmall.
  std::array<KitTextStyle, 15> styles() const;
  static MaterialTypography fromStyles(const std::array<KitTextStyle, 15>& styles,
                                       const std::array<KitTextStyle, 15>& emphasized);

  // The design system's default type scale on its default family, "sans-serif".
  static const MaterialTypography& defaults();

  // Every style and every emphasized style with only its family replaced.
  MaterialTypography withFamily(const QString& family) const;
};

}  // namespace pindrake::ui::kit
