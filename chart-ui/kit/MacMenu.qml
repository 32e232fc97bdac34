import QtQuick
import Pindrake.Kit

// The macOS look's popup menu: shows `anchor` and, while `expanded`, a menu panel of the
// rows just under it (over it when there is no room below, always inside the window).
// The menu takes the keyboard focus while open; a press outside it or Escape calls
// `dismiss`, and nothing else does: a click on a row only runs that row. The caller owns
// `expanded`. The menu is exactly as large as its anchor.
Item {
    id: root

    property bool expanded: false
    signal dismiss()
    property Item anchor: null
    // The column of rows; a facade hands over its own.
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    function attachAnchor() {
        if (anchor) {
            anchor.parent = root
            anchor.x = 0
            anchor.y = 0
        }
    }

    implicitWidth: anchor ? anchor.width : 0
    implicitHeight: anchor ? anchor.height : 0
    onAnchorChanged: attachAnchor()
    onExpandedChanged: if (expanded) panel.scrollToTop()
    Component.onCompleted: attachAnchor()

    Column {
        id: ownContent
    }
    KitPopup {
        open: root.expanded
        focusable: true
        placement: KitPopup.MacMenu
        onDismissRequested: root.dismiss()

        MacMenuPanel {
            id: panel
            objectName: "menuPanel"
            contentItem: root.contentItem
        }
    }
}
