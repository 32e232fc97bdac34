import QtQuick
import Pindrake.Kit

// The Material look's filled icon button: a 40 circle of the primary colour around the
// content, drawn in onPrimary; never disabled.
Item {
    id: root

    signal click()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.onPressAction: click()

    Rectangle {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        antialiasing: true
        color: root.Kit.scheme.primary
    }
    MaterialStateLayer {
        radius: Math.min(width, height) / 2
        layerColor: root.Kit.scheme.onPrimary
        hovered: clicker.hovered
        pressed: clicker.pressed
        focused: clicker.activeFocus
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
        Kit.contentColor: root.Kit.scheme.onPrimary
    }
}
