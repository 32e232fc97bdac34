/*
 * Does the kit's colour arithmetic, keeping no state between calls. A mix takes both colours from
 * sRGB through linear light into Oklab, interpolates there and returns by the inverse steps, while
 * alpha changes and compositing work on the sRGB channels as they stand. Computed colours leave
 * through one helper that clamps and rounds each channel.
 */
#include "chart-ui/kit/kit_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace pindrake::ui::kit {
namespace {

using Vec3 = std::array<double, 3>;

// Colours are kept at eight bits a channel, as the records print them, so that two
// colours that print alike are equal.
int eightBits(double channel) { return int(std::clamp(channel, 0.0, 1.0) * 255.0 + 0.5); }

// Building from whole bytes makes a result equal to the same colour written as a literal: alpha
// 0.45 becomes int(114.75 + 0.5) = 115, or 0x73.
QColor argb(double r, double g, double b, double a) {
  return QColor::fromRgba(qRgba(eightBits(r), eightBits(g), eightBits(b), eightBits(a)));
}

double toLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toGamma(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// Linear sRGB to Oklab and back (Björn Ottosson's matrices).
Vec3 toOklab(const QColor& c) {
  const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor fromOklab(const Vec3& lab, double alpha) {
  // Cubing undoes the cube roots taken in toOklab. The two sets of matrices must stay matched, or
  // a mix at fraction 0 would no longer return its input.
  const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
  const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
  const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
  const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
  const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
  const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
  return argb(toGamma(r), toGamma(g), toGamma(b), alpha);
}

}  // namespace

std::string argbText(const QColor& color) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color.rgba()));
  return text;
}

QColor withAlpha(const QColor& color, double alpha) {
  return argb(color.redF(), color.greenF(), color.blueF(), alpha);
}

QColor mixOklab(const QColor& color, const QColor& target, double fraction) {
  const Vec3 a = toOklab(color), b = toOklab(target);
  Vec3 mixed;
  for (std::size_t i = 0; i < 3; ++i) mixed[i] = a[i] + (b[i] - a[i]) * fraction;
  return fromOklab(mixed, color.alphaF() + (target.alphaF() - color.alphaF()) * fraction);
}

// Black is the Oklab origin, so all three coordinates shrink to 0.82 of their value.
QColor darkened(const QColor& color) { return mixOklab(color, QColor(0, 0, 0), 0.18); }

QColor compositeOver(const QColor& top, const QColor& bottom) {
  const double ta = top.alphaF(), ba = bottom.alphaF();
  const double a = ta + ba * (1 - ta);
  // With both alphas at 0 the division below would be 0 / 0.
  if (a <= 0) return QColor::fromRgba(0);
  // Channels are weighted by coverage, then divided by the total alpha because QColor's channels
  // are not premultiplied.
  auto channel = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / a; };
  return argb(channel(top.redF(), bottom.redF()), channel(top.greenF(), bottom.greenF()),
              channel(top.blueF(), bottom.blueF()), a);
}

}  // namespace pindrake::ui::kit
