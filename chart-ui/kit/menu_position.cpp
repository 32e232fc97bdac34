/*
 * Places a popup by trying positions in order of preference and taking the first that fits the
 * window; the results are the popup's top-left corner.
 */
#include "chart-ui/kit/menu_position.h"

#include <algorithm>
#include <initializer_list>

namespace pindrake::ui::kit {

QPoint macMenuPosition(PixelBounds anchor, QSize window, QSize popup, int insetPx) {
  const int h = popup.height();
  // The popup's transparent margin overlaps the anchor: with bottom 72 and inset 8 the popup
  // starts at 66 and its panel at 74.
  int y = anchor.bottom - insetPx + 2;
  if (y + h > window.height()) {
    const int above = anchor.top + insetPx - h - 2;
    y = above >= 0 ? above : std::max(0, window.height() - h);
  }
  const int x = std::max(0, std::min(anchor.left - insetPx, window.width() - popup.width()));
  return {x, y};
}

QPoint materialMenuPosition(PixelBounds anchor, QSize window, QSize popup, int marginPx) {
  const int w = popup.width(), h = popup.height();
  const int toLeft = anchor.right - w;
  // Kept when no candidate fits, so x can be negative; y falls back to toTop likewise.
  int x = toLeft;
  for (int candidate : {anchor.left, toLeft, anchor.left >= 0 ? window.width() - w : 0}) {
    if (candidate >= 0 && candidate + w <= window.width()) {
      x = candidate;
      break;
    }
  }
  const int toTop = anchor.top - h;
  int y = toTop;
  for (int candidate : {std::max(anchor.bottom, marginPx), toTop, anchor.top - h / 2,
                        window.height() - h - marginPx}) {
    if (candidate >= marginPx && candidate + h <= window.height() - marginPx) {
      y = candidate;
      break;
    }
  }
  return {x, y};
}

}  // namespace pindrake::ui::kit
