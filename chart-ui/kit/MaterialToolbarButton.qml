import QtQuick
import Pindrake.Kit

// The Material look's standard icon button, sized 36 square: no container, a round
// state layer in the content colour in effect, the content centred.
Item {
    id: root

    signal click()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    implicitWidth: 36
    implicitHeight: 36
    Accessible.role: Accessible.Button
    Accessible.onPressAction: click()

    MaterialStateLayer {
        radius: Math.min(width, height) / 2
        layerColor: root.Kit.contentColor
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
    }
}
