// Where the parts of the program's window lie on the screen, computed from the window's
// geometry, for the programs that click them and read their pixels from outside. The
// window holds the native sidebar at the left (260 wide), the chart area in the middle
// and the player panel at the right (280 wide, with a divider at its left); the offsets
// within them are the program's layout at its size on ProgramScreen's screen.
//
//   const Geometry w = screen.window();
//   screen.click(addChartsButton(w));
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>

#include "testing/qt/program_screen.h"

namespace pindrake::testing {

// The player panel's left edge, its divider included.
inline int playerPanelLeft(const Geometry& w) { return w.x + w.width - 281; }

// The chart area: right of the sidebar, left of the player panel (less a margin), below
// the toolbar.
inline QRect chartArea(const Geometry& w) { return {w.x + 260, w.y + 60, w.width - 260 - 290, w.height - 70}; }

// A column through the sidebar's search field, and the band at the window's top that
// holds the field.
inline int sidebarSearchColumn(const Geometry& w) { return w.x + 120; }
inline int sidebarSearchBandBottom(const Geometry& w) { return w.y + 250; }

// The sidebar's outline below its search field, whose last row is `searchBottom`.
inline QRect sidebarOutline(const Geometry& w, int searchBottom) {
  return {w.x + 4, searchBottom + 6, 230, w.y + w.height - searchBottom - 16};
}

// The player panel's "Add charts" button, and the item "From the iReal Pro library…" of
// the menu it opens.
inline QPoint addChartsButton(const Geometry& w) { return {playerPanelLeft(w) + 90, w.y + 90}; }
inline QPoint irealLibraryItem(const Geometry& w) { return {playerPanelLeft(w) + 120, w.y + 145}; }

// In the "iReal Pro library" dialog: its playlist menu, its search field, and its song
// list below the header, the search field and the count line.
inline QPoint irealPlaylistMenu(const Geometry& w) { return {w.x + 420, w.y + 128}; }
inline QPoint irealSearchField(const Geometry& w) { return {w.x + 760, w.y + 128}; }
inline QRect irealSongList(const Geometry& w) { return {w.x + 380, w.y + 175, 520, 510}; }

// A place on the window's scrim beside a dialog: a click there closes the dialog.
inline QPoint besideDialog(const Geometry& w) { return {w.x + 400, w.y + w.height - 30}; }

}  // namespace pindrake::testing
