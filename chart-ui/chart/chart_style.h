// The chart view's own colours and fonts, apart from the kit's theme: the six colours
// of a drawn chart in a light and a dark palette, and the three font families of a
// drawn chart with the chord font's cap height.
//
//   const ChartColors& colors = ChartColors::dark();
//   ChartFonts fonts = rememberChartFonts();  // family names of the bundled fonts
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "chart-ui/kit/kit_text_style.h"

namespace pindrake::ui {

// Colours as 32-bit ARGB (alpha in the top byte), sRGB.
struct ChartColors {
  uint32_t paper;           // background; text in the section-letter boxes
  uint32_t ink;             // every line, chord, glyph and text but the end mark
  uint32_t muted;           // the end mark
  uint32_t playingBar;      // fill under the bar being played
  uint32_t selectionRange;  // fill under each selected cell
  uint32_t selectionFocus;  // fill under the focused cell while the caret shows

  bool operator==(const ChartColors&) const = default;
  // "ChartColors(paper=FFFFFFFF, ink=FF18181B, ...)".
  std::string toString() const;

  static const ChartColors& light();
  static const ChartColors& dark();
};

std::size_t hashValue(const ChartColors& colors);
QColor toQColor(uint32_t argb);

// Font families by the names Qt reports for the bundled files.
struct ChartFonts {
  QString text;       // Inter: regular (400) and semibold (600)
  QString chord;      // Liberation Sans Narrow Bold, used for weight 600
  QString music;      // Noto Music
  float chordCapEm;   // cap height of the chord font per em: 1409/2048

  bool operator==(const ChartFonts&) const = default;
  std::string toString() const;
};

std::size_t hashValue(const ChartFonts& fonts);

inline constexpr float CHORD_CAP_EM = 1409.0f / 2048.0f;  // 0.68798828125

// The chart fonts of the bundled files (registering them on first use). Main thread.
ChartFonts rememberChartFonts();

// What the chart header's QML reads: its text styles and bar-length mark.
class ChartStyles : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Title: 22.5 semibold, line height 22.5; line: 20.5 regular, line height 20.5;
  // mark: 15 semibold. All in the text family and the palette's ink.
  Q_INVOKABLE pindrake::ui::kit::KitTextStyle titleStyle(bool dark) const;
  Q_INVOKABLE pindrake::ui::kit::KitTextStyle lineStyle(bool dark) const;
  Q_INVOKABLE pindrake::ui::kit::KitTextStyle markStyle(bool dark) const;
  // "2x" for a comp style ending " 2x", ".5x" for " .5x", else "".
  Q_INVOKABLE QString barLengthMark(const QString& compStyle) const;
};

}  // namespace pindrake::ui
