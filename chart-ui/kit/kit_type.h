// The kit's six text styles, which every screen reads through Kit.type, and their
// mapping from a Material Design 3 typography for the Material look.
//
//   KitType type = kitType(MaterialTypography::defaults());
//   type.body;  // bodyMedium: 14 sp on 20 sp
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "chart-ui/kit/kit_text_style.h"

namespace pindrake::ui::kit {

struct MaterialTypography;

struct KitType {
  Q_GADGET
  QML_VALUE_TYPE(kitType)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle caption MEMBER caption)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle label MEMBER label)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle body MEMBER body)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle emphasis MEMBER emphasis)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle title MEMBER title)
  Q_PROPERTY(pindrake::ui::kit::KitTextStyle display MEMBER display)

 public:
  KitTextStyle caption;  // captions under values, error lines, small print
  KitTextStyle label;  // labels of buttons, keys and segmented controls
  KitTextStyle body;  // text fields, menu rows, list rows
  KitTextStyle emphasis;  // body-sized text with more weight
  KitTextStyle title;  // section titles
  KitTextStyle display;  // the largest text: the stepper's value

  bool operator==(const KitType&) const = default;

  // "KitType(caption=KitTextStyle(…), label=…, …, display=…)".
  Q_INVOKABLE QString toString() const;
  std::string textForm() const;
};

// caption labelSmall, label labelMedium, body bodyMedium, emphasis titleSmall, title
// titleMedium, display headlineSmall.
KitType kitType(const MaterialTypography& typography);

}  // namespace pindrake::ui::kit
