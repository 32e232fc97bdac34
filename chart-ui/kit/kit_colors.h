// The kit's ten colour roles, which every screen reads through Kit.colors, and their
// mapping from a Material Design 3 colour scheme for the Material look.
//
//   KitColors colors = kitColors(MaterialScheme::light());
//   colors.toString();  // "KitColors(text=0xFF1C1B1F, secondaryText=0xFF49454F, ...)"
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace pindrake::ui::kit {

struct MaterialScheme;

struct KitColors {
  Q_GADGET
  QML_VALUE_TYPE(kitColors)
  Q_PROPERTY(QColor text MEMBER text)
  Q_PROPERTY(QColor secondaryText MEMBER secondaryText)
  Q_PROPERTY(QColor accent MEMBER accent)
  Q_PROPERTY(QColor onAccent MEMBER onAccent)
  Q_PROPERTY(QColor selection MEMBER selection)
  Q_PROPERTY(QColor selectedSegment MEMBER selectedSegment)
  Q_PROPERTY(QColor controlBackground MEMBER controlBackground)
  Q_PROPERTY(QColor controlBorder MEMBER controlBorder)
  Q_PROPERTY(QColor panel MEMBER panel)
  Q_PROPERTY(QColor scrim MEMBER scrim)

 public:
  QColor text;  // primary text and glyphs
  QColor secondaryText;  // captions, hints, placeholders, dimmed rows
  QColor accent;  // filled buttons, highlighted menu rows, focus rings, slider fills
  QColor onAccent;  // text and glyphs on the accent
  QColor selection;  // background of a selected row
  QColor selectedSegment;  // face of the chosen segment
  QColor controlBackground;  // face of grouped controls, keys, segmented controls, icon buttons
  QColor controlBorder;  // outline of grouped controls
  QColor panel;  // background of panels
  QColor scrim;  // laid with transparency over the content behind a dialog or side sheet

  bool operator==(const KitColors&) const = default;

  // "KitColors(text=0xAARRGGBB, secondaryText=…, …, scrim=…)", fields in declaration order.
  Q_INVOKABLE QString toString() const;
  std::string textForm() const;
};

// The Material look's roles: text onSurface, secondaryText onSurfaceVariant, accent
// primary, onAccent onPrimary, selection primaryContainer, selectedSegment
// secondaryContainer, controlBackground surface, controlBorder outlineVariant, panel
// surfaceVariant at alpha 0.4, scrim scrim.
KitColors kitColors(const MaterialScheme& scheme);

}  // namespace pindrake::ui::kit
