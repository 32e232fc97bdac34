// The MAC look, the look the application runs in: from the dark flag and the system
// accent it builds the kit's colours, the macOS palette, the type scale on the system
// font and a Material scheme and typography mapped onto them, so that plain text,
// surfaces and text selection inside the look match the kit.
//
// On this platform the system font is the bundled Inter, which stands in for macOS's
// system UI font in the same four weights.
//
//   ThemeValues v = macTheme(/*dark=*/false, MacAccent::system());
//   v.colors.accent;  // 0xFF007AFF for the default accent
#pragma once

#include <QtCore/QString>

#include "chart-ui/kit/mac_accent.h"
#include "chart-ui/kit/theme_values.h"

namespace pindrake::ui::kit {

// The family of the look's system font: the bundled Inter, registered on first use.
QString macSystemFontFamily();

// The look's ten colour roles for the appearance and accent.
KitColors macKitColors(bool dark, MacAccent::Value accent);

// The look's type scale on `family`: caption 11/14, label and body 13/16 Normal,
// emphasis 13/16 SemiBold, title 15/20 Medium, display 22/26 Normal.
KitType macType(const QString& family);

// Everything the look provides, on the system font family.
ThemeValues macTheme(bool dark, MacAccent::Value accent);

}  // namespace pindrake::ui::kit
