import QtQuick
import Pindrake.Kit

// The macOS look's flat toolbar button: 28 square, its content centred; invisible but
// for its content until the pointer reaches it, then the palette's plainHover, and
// plainPressed while pressed (pressed wins). Always enabled.
Item {
    id: root

    signal click()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    implicitWidth: 28
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.onPressAction: click()

    Rectangle {
        anchors.fill: parent
        radius: 6
        antialiasing: true
        color: clicker.pressed ? root.Kit.macPalette.plainPressed
             : clicker.hovered ? root.Kit.macPalette.plainHover : "transparent"
    }
    KitClickable {
        id: clicker
        onActivated: root.click()
    }
    Item {
        id: ownContent
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
    KitSlot {
        anchors.fill: parent
        item: root.contentItem
    }
}
