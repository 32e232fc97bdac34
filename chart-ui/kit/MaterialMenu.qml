import QtQuick
import Pindrake.Kit

// The Material look's dropdown menu: shows `anchor` and, while `expanded`, the menu
// under it, start-aligned, moved where the window leaves no room. It takes the focus
// while open; a press outside it or Escape calls `dismiss`; a click on an item only
// runs that item. As large as its anchor.
Item {
    id: root

    property bool expanded: false
    signal dismiss()
    property Item anchor: null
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
        placement: KitPopup.MaterialMenu
        onDismissRequested: root.dismiss()

        MaterialMenuPanel {
            id: panel
            objectName: "menuPanel"
            contentItem: root.contentItem
        }
    }
}
