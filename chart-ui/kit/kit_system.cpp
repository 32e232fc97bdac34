/*
 * Keeps a cached dark flag in step with the application palette. The constructor computes the flag
 * and hooks an event filter on the application object; the filter recomputes it on a palette
 * change and signals only when the flag flips.
 */
#include "chart-ui/kit/kit_system.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>

namespace pindrake::ui::kit {

bool isDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Window).lightnessF() <
         palette.color(QPalette::WindowText).lightnessF();
}

KitSystem::KitSystem(QObject* parent)
    : QObject(parent), dark_(isDarkPalette(QGuiApplication::palette())) {
  qApp->installEventFilter(this);
}

bool KitSystem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
    const bool dark = isDarkPalette(QGuiApplication::palette());
    if (dark != dark_) {
      dark_ = dark;
      emit darkChanged();
    }
  }
  // The base filter returns false, so the application still handles the event.
  return QObject::eventFilter(watched, event);
}

}  // namespace pindrake::ui::kit
