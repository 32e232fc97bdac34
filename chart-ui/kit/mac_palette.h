// The sixteen colours that the macOS-look controls draw with, in their light and dark
// forms. Kit.macPalette carries the current one down the item tree; without a MAC look
// above, it is the light palette.
//
//   const MacPalette& palette = MacPalette::dark();
//   palette.buttonFace;  // 0xFF5D5D5D
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace pindrake::ui::kit {

struct MacPalette {
  Q_GADGET
  QML_VALUE_TYPE(macPalette)
  Q_PROPERTY(QColor window MEMBER window)
  Q_PROPERTY(QColor buttonFace MEMBER buttonFace)
  Q_PROPERTY(QColor buttonPressed MEMBER buttonPressed)
  Q_PROPERTY(QColor bezel MEMBER bezel)
  Q_PROPERTY(QColor plainHover MEMBER plainHover)
  Q_PROPERTY(QColor plainPressed MEMBER plainPressed)
  Q_PROPERTY(QColor field MEMBER field)
  Q_PROPERTY(QColor fieldBorder MEMBER fieldBorder)
  Q_PROPERTY(QColor segmentTrack MEMBER segmentTrack)
  Q_PROPERTY(QColor segmentThumb MEMBER segmentThumb)
  Q_PROPERTY(QColor sliderTrack MEMBER sliderTrack)
  Q_PROPERTY(QColor knob MEMBER knob)
  Q_PROPERTY(QColor menu MEMBER menu)
  Q_PROPERTY(QColor menuBorder MEMBER menuBorder)
  Q_PROPERTY(QColor separator MEMBER separator)
  Q_PROPERTY(QColor error MEMBER error)

 public:
  QColor window;  // window background
  QColor buttonFace;  // face of a normal push button
  QColor buttonPressed;  // face of a normal push button while pressed
  QColor bezel;  // hairline border of a normal push button
  QColor plainHover;  // face of a borderless button while hovered
  QColor plainPressed;  // face of a borderless button while pressed
  QColor field;  // fill of a text field
  QColor fieldBorder;  // border of a text field
  QColor segmentTrack;  // track of a segmented control
  QColor segmentThumb;  // face of the chosen segment
  QColor sliderTrack;  // track of a slider
  QColor knob;  // knob of a slider
  QColor menu;  // background of a popup menu
  QColor menuBorder;  // border of a popup menu
  QColor separator;  // divider lines
  QColor error;  // error border and error text

  bool operator==(const MacPalette&) const = default;

  // "MacPalette(window=0xAARRGGBB, …, error=…)", fields in declaration order.
  Q_INVOKABLE QString toString() const;
  std::string textForm() const;

  // The two palettes, built once.
  static const MacPalette& light();
  static const MacPalette& dark();
};

}  // namespace pindrake::ui::kit
