/*
 * Holds the light and dark colour tables of the macOS look and prints a palette as text. Each
 * table is built on first use and handed out by reference, so callers share one constant object
 * per appearance. Some colours are opaque and others are translucent overlays whose final shade
 * depends on what lies beneath.
 */
#include "chart-ui/kit/mac_palette.h"

#include "chart-ui/kit/kit_color.h"
#include "core/chart/record_text.h"

namespace pindrake::ui::kit {

// The names and their order are written by hand, so a new colour must be added here as well as to
// the struct and both tables.
std::string MacPalette::textForm() const {
  return core::RecordText("MacPalette")
      .field("window", argbText(window))
      .field("buttonFace", argbText(buttonFace))
      .field("buttonPressed", argbText(buttonPressed))
      .field("bezel", argbText(bezel))
      .field("plainHover", argbText(plainHover))
      .field("plainPressed", argbText(plainPressed))
      .field("field", argbText(field))
      .field("fieldBorder", argbText(fieldBorder))
      .field("segmentTrack", argbText(segmentTrack))
      .field("segmentThumb", argbText(segmentThumb))
      .field("sliderTrack", argbText(sliderTrack))
      .field("knob", argbText(knob))
      .field("menu", argbText(menu))
      .field("menuBorder", argbText(menuBorder))
      .field("separator", argbText(separator))
      .field("error", argbText(error))
      .str();
}

QString MacPalette::toString() const { return QString::fromStdString(textForm()); }

const MacPalette& MacPalette::light() {
  // A function-local static is initialised once even with several threads calling, and the
  // reference stays valid until the program exits.
  static const MacPalette palette{
      .window = QColor::fromRgba(0xFFECECEC),
      .buttonFace = QColor::fromRgba(0xFFFFFFFF),
      .buttonPressed = QColor::fromRgba(0xFFDCDCDC),
      .bezel = QColor::fromRgba(0x33000000),
      .plainHover = QColor::fromRgba(0x0F000000),
      .plainPressed = QColor::fromRgba(0x1F000000),
      .field = QColor::fromRgba(0xFFFFFFFF),
      .fieldBorder = QColor::fromRgba(0x40000000),
      .segmentTrack = QColor::fromRgba(0x14000000),
      .segmentThumb = QColor::fromRgba(0xFFFFFFFF),
      .sliderTrack = QColor::fromRgba(0x26000000),
      .knob = QColor::fromRgba(0xFFFFFFFF),
      .menu = QColor::fromRgba(0xFFF6F6F6),
      .menuBorder = QColor::fromRgba(0x33000000),
      .separator = QColor::fromRgba(0x1A000000),
      .error = QColor::fromRgba(0xFFFF3B30),
  };
  return palette;
}

const MacPalette& MacPalette::dark() {
  // The overlays are white here where the light table uses black, and a pressed button gets
  // lighter instead of darker. The text field is also an overlay, unlike its opaque light form:
  // 0x14 is about 8% white, which over the 0x32 window gives about 0xFF424242.
  static const MacPalette palette{
      .window = QColor::fromRgba(0xFF323232),
      .buttonFace = QColor::fromRgba(0xFF5D5D5D),
      .buttonPressed = QColor::fromRgba(0xFF787878),
      .bezel = QColor::fromRgba(0x26FFFFFF),
      .plainHover = QColor::fromRgba(0x14FFFFFF),
      .plainPressed = QColor::fromRgba(0x26FFFFFF),
      .field = QColor::fromRgba(0x14FFFFFF),
      .fieldBorder = QColor::fromRgba(0x33FFFFFF),
      .segmentTrack = QColor::fromRgba(0x1AFFFFFF),
      .segmentThumb = QColor::fromRgba(0xFF656565),
      .sliderTrack = QColor::fromRgba(0x33FFFFFF),
      .knob = QColor::fromRgba(0xFFCFCFCF),
      .menu = QColor::fromRgba(0xFF2B2B2B),
      .menuBorder = QColor::fromRgba(0x33FFFFFF),
      .separator = QColor::fromRgba(0x1AFFFFFF),
      .error = QColor::fromRgba(0xFFFF453A),
  };
  return palette;
}

}  // namespace pindrake::ui::kit
