// Where a popup menu goes, in whole device pixels of the window: the macOS look's rule
// (under the anchor, else over it, inside the window) and the Material look's dropdown
// rule. Pure functions; KitPopup converts from and to logical pixels.
//
//   QPoint p = macMenuPosition({10, 40, 90, 62}, {800, 600}, {176, 200}, /*insetPx=*/8);
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

namespace pindrake::ui::kit {

// An anchor's bounds in window pixels; right and bottom are exclusive.
struct PixelBounds {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelBounds&) const = default;
};

// The macOS look's menu, whose popup keeps a transparent margin of `insetPx` around
// the visible panel: the panel's top edge 2 px under the anchor's bottom edge when the
// whole popup fits below; else its bottom edge 2 px over the anchor's top edge when it
// fits above; else the popup rests on the window's bottom edge (or starts at the top
// when taller than the window). The panel's left edge lines up with the anchor's, moved
// left as far as the window needs, never left of the window. The layout direction plays
// no part.
QPoint macMenuPosition(PixelBounds anchor, QSize window, QSize popup, int insetPx);

// The Material look's dropdown menu: start-aligned under the anchor, else end-aligned,
// else against the window's side; below the anchor, else above it, else centred on its
// top edge, else against the window's bottom, keeping `marginPx` from the window's top
// and bottom.
QPoint materialMenuPosition(PixelBounds anchor, QSize window, QSize popup, int marginPx);

}  // namespace pindrake::ui::kit
