// Colour arithmetic of the kit: alpha changes, the pressed accent (a mix toward black
// in the Oklab colour space), alpha compositing, and the 0xAARRGGBB text form that the
// kit's records print.
//
//   QColor pressed = darkened(colors.accent);        // 18 % toward opaque black
//   std::string text = argbText(QColor::fromRgba(0xD9000000));  // "0xD9000000"
#pragma once

#include <QtGui/QColor>

#include <string>

namespace pindrake::ui::kit {

// The colour as "0xAARRGGBB" in upper-case hexadecimal, alpha first.
std::string argbText(const QColor& color);

// The colour with its alpha set to `alpha` (0..1), red, green and blue kept.
QColor withAlpha(const QColor& color, double alpha);

// The colour interpolated `fraction` of the way to `target`, in the Oklab colour space
// (alpha interpolated linearly), returned in sRGB.
QColor mixOklab(const QColor& color, const QColor& target, double fraction);

// A pressed accent face: the colour mixed 18 % toward opaque black in Oklab.
QColor darkened(const QColor& color);

// `top` drawn over `bottom` with source-over alpha compositing.
QColor compositeOver(const QColor& top, const QColor& bottom);

}  // namespace pindrake::ui::kit
