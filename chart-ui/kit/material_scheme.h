// A Material Design 3 colour scheme: the colours of the Material look and of the
// Material theme that each look installs beneath the kit, with the design system's
// default light and dark (baseline) schemes.
//
//   MaterialScheme scheme = MaterialScheme::dark();
//   QColor card = surfaceColorAtElevation(scheme, 6);  // surface tinted by primary
#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace pindrake::ui::kit {

struct MaterialScheme {
  Q_GADGET
  QML_VALUE_TYPE(materialScheme)
  Q_PROPERTY(QColor primary MEMBER primary)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
  Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer)
  Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer)
  Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary)
  Q_PROPERTY(QColor secondary MEMBER secondary)
  Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
  Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer)
  Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer)
  Q_PROPERTY(QColor tertiary MEMBER tertiary)
  Q_PROPERTY(QColor onTertiary MEMBER onTertiary)
  Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer)
  Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer)
  Q_PROPERTY(QColor background MEMBER background)
  Q_PROPERTY(QColor onBackground MEMBER onBackground)
  Q_PROPERTY(QColor surface MEMBER surface)
  Q_PROPERTY(QColor onSurface MEMBER onSurface)
  Q_PROPERTY(QColor surfaceVariant MEMBER surfaceVariant)
  Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant)
  Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)
  Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface)
  Q_PROPERTY(QColor inverseOnSurface MEMBER inverseOnSurface)
  Q_PROPERTY(QColor error MEMBER error)
  Q_PROPERTY(QColor onError MEMBER onError)
  Q_PROPERTY(QColor errorContainer MEMBER errorContainer)
  Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer)
  Q_PROPERTY(QColor outline MEMBER outline)
  Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant)
  Q_PROPERTY(QColor scrim MEMBER scrim)

 public:
  QColor primary;
  QColor onPrimary;
  QColor primaryContainer;
  QColor onPrimaryContainer;
  QColor inversePrimary;
  QColor secondary;
  QColor onSecondary;
  QColor secondaryContainer;
  QColor onSecondaryContainer;
  QColor tertiary;
  QColor onTertiary;
  QColor tertiaryContainer;
  QColor onTertiaryContainer;
  QColor background;
  QColor onBackground;
  QColor surface;
  QColor onSurface;
  QColor surfaceVariant;
  QColor onSurfaceVariant;
  QColor surfaceTint;
  QColor inverseSurface;
  QColor inverseOnSurface;
  QColor error;
  QColor onError;
  QColor errorContainer;
  QColor onErrorContainer;
  QColor outline;
  QColor outlineVariant;
  QColor scrim;

  bool operator==(const MaterialScheme&) const = default;

  // "MaterialScheme(primary=0xAARRGGBB, …, scrim=…)".
  Q_INVOKABLE QString toString() const;
  std::string textForm() const;

  // The design system's default (baseline) schemes.
  static const MaterialScheme& light();
  static const MaterialScheme& dark();
};

// The content colour the scheme pairs with a fill that is one of its roles (onPrimary
// for primary, onSurface for surface, onSecondaryContainer for secondaryContainer, …);
// `fallback` for any other colour.
QColor contentColorFor(const MaterialScheme& scheme, const QColor& fill, const QColor& fallback);

// The surface colour of a Material surface at a tonal elevation in dp: surfaceTint laid
// over surface at alpha (4.5 ln(elevation + 1) + 2) / 100; surface itself at 0.
QColor surfaceColorAtElevation(const MaterialScheme& scheme, double elevation);

}  // namespace pindrake::ui::kit
