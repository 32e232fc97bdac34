import QtQuick
import Pindrake.Kit

// The macOS look's menu panel, the popup content of a menu or of a combo field's
// suggestions. Inside a transparent 8 margin, a panel with 7 rounded corners, a 10
// shadow, the palette's menu colour and a hairline menuBorder; as wide as its widest
// row plus 10, at least 160, and at most 560 high, beyond which its rows scroll. The
// rows, 5 in from the panel's edges, all take the width of the widest. Presses on the
// panel never reach what lies under it.
Item {
    id: root

    // The column of rows; a facade hands over its own.
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    readonly property macPalette macPalette: Kit.macPalette
    readonly property real rowsWidth: {
        let widest = 0
        const rows = contentItem ? contentItem.children : []
        for (let i = 0; i < rows.length; ++i) widest = Math.max(widest, rows[i].implicitWidth)
        return widest
    }
    readonly property real rowsHeight: contentItem ? contentItem.implicitHeight : 0
    readonly property real panelWidth: Math.max(160, rowsWidth + 10)
    readonly property real panelHeight: Math.min(560, rowsHeight + 10)

    function scrollToTop() { flick.contentY = 0 }

    implicitWidth: panelWidth + 16
    implicitHeight: panelHeight + 16

    KitShadow {
        x: 8
        y: 8
        width: root.panelWidth
        height: root.panelHeight
        elevation: 10
        radius: 7
    }
    Rectangle {
        x: 8
        y: 8
        width: root.panelWidth
        height: root.panelHeight
        radius: 7
        antialiasing: true
        color: root.macPalette.menu
    }
    MouseArea {
        x: 8
        y: 8
        width: root.panelWidth
        height: root.panelHeight
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = false }
    }
    Flickable {
        id: flick
        x: 8
        y: 8
        width: root.panelWidth
        height: root.panelHeight
        contentWidth: width
        contentHeight: root.rowsHeight + 10
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: ownContent
        }
        KitSlot {
            x: 5
            y: 5
            width: root.panelWidth - 10
            fill: true
            item: root.contentItem
        }
    }
    Rectangle {
        x: 8
        y: 8
        width: root.panelWidth
        height: root.panelHeight
        radius: 7
        antialiasing: true
        color: "transparent"
        border.width: root.Kit.hairline
        border.color: root.macPalette.menuBorder
    }
}
