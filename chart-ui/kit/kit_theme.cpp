#include "chart-ui/kit/kit_theme.h"

#include "chart-ui/kit/kit.h"
#include "chart-ui/kit/mac_theme.h"
#include "chart-ui/kit/theme_values.h"

namespace pindrake::ui::kit {

KitTheme::KitTheme(QQuickItem* parent) : QQuickItem(parent) {}

void KitTheme::classBegin() {
  QQuickItem::classBegin();
  apply();
}

void KitTheme::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  apply();
  emit darkChanged();
}

void KitTheme::setFontFamily(const QString& family) {
  if (family == fontFamily_) return;
  fontFamily_ = family;
  apply();
  emit fontFamilyChanged();
}

void KitTheme::setLook(KitLook::Value look) {
  if (look == look_) return;
  look_ = look;
  apply();
  emit lookChanged();
}

// Values are provided as soon as they are known, so that the content built below
// mostly reads them once.
void KitTheme::apply() {
  const ThemeValues v = look_ == KitLook::MAC ? macTheme(dark_, MacAccent::system())
                                              : materialTheme(dark_, fontFamily_);
  Kit::of(this)->provideTheme(v);
}

}  // namespace pindrake::ui::kit
