/*
 * Renders a text style as one line of text, turning each unset field into "Unspecified"; toString
 * only converts that text for QML.
 */
#include "chart-ui/kit/kit_text_style.h"

#include "chart-ui/kit/kit_color.h"
#include "core/chart/record_text.h"

namespace pindrake::ui::kit {
namespace {

template <typename T>
std::string orUnspecified(const std::optional<T>& value) {
  // Only an empty optional counts as unspecified. A stored 0 prints as a number, whereas the QML
  // getters give 0 for both.
  if (!value) return "Unspecified";
  std::string out;
  core::appendText(out, *value);
  return out;
}

}  // namespace

std::string KitTextStyle::textForm() const {
  return core::RecordText("KitTextStyle")
      .field("family", family.isEmpty() ? std::string("Unspecified") : family.toStdString())
      .field("size", orUnspecified(size))
      .field("weight", orUnspecified(weight))
      .field("lineHeight", orUnspecified(lineHeight))
      .field("letterSpacing", orUnspecified(letterSpacing))
      .field("color", color.isValid() ? argbText(color) : std::string("Unspecified"))
      .str();
}

QString KitTextStyle::toString() const { return QString::fromStdString(textForm()); }

}  // namespace pindrake::ui::kit
