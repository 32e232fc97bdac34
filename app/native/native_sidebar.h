#pragma once
// The window's library sidebar: an outline of the song library ("Library" / "All Songs",
// "Playlists" / one folder per playlist) with a search field, lying over the left edge of
// the window's content. Picking a song hands its chart to `onPick`; the visible width
// (pane plus divider, 0 while hidden) is reported through `onWidthChange`.

#include <QtCore/QObject>

#include <functional>

#include "core/chart/model.h"

class QMainWindow;

namespace pindrake::app::library {
class LibraryStore;
}

namespace pindrake::app {

class NativeSidebar : public QObject {
  Q_OBJECT
public:
  NativeSidebar(library::LibraryStore& store, std::function<void(const core::IRealChart&)> onPick,
                std::function<void(double)> onWidthChange, QObject* parent = nullptr);
  ~NativeSidebar() override;

  // Places the sidebar over the window's central widget and starts following the store.
  void install(QMainWindow& window);
  // Hides a shown sidebar, shows a hidden one.
  void toggle();
};

}  // namespace pindrake::app
