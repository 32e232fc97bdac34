import QtQuick
import Pindrake.Kit

// The Material look's dropdown menu surface: 4 rounded corners, the surface tinted to a
// tonal elevation of 3 with a 3 shadow, 8 above and below the rows, as wide as the
// widest row; beyond the window's height less 48 above and below, the rows scroll.
// Presses on it never reach what lies under it.
Item {
    id: root

    property Item contentItem: ownContent
    default property alias content: ownContent.data

    readonly property real rowsWidth: {
        let widest = 0
        const rows = contentItem ? contentItem.children : []
        for (let i = 0; i < rows.length; ++i) widest = Math.max(widest, rows[i].implicitWidth)
        return widest
    }
    readonly property real rowsHeight: contentItem ? contentItem.implicitHeight : 0
    readonly property real maxHeight: Window.height > 96 ? Window.height - 96 : Infinity

    function scrollToTop() { flick.contentY = 0 }

    implicitWidth: rowsWidth
    implicitHeight: Math.min(maxHeight, rowsHeight + 16)

    KitShadow {
        anchors.fill: parent
        elevation: 3
        radius: 4
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        antialiasing: true
        color: KitMath.surfaceColorAtElevation(root.Kit.scheme, 3)
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = false }
    }
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: root.rowsHeight + 16
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: ownContent
        }
        KitSlot {
            y: 8
            width: root.width
            fill: true
            item: root.contentItem
        }
    }
}
