import QtQuick
import Pindrake.Kit

// The macOS look's round accent button around an icon: at least 28 × 28, a circle of
// the accent (darkened while pressed) with a light shadow, the content centred in the
// onAccent colour. It has no hover look and no disabled state.
Item {
    id: root

    signal click()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    readonly property bool pressed: clicker.pressed
    readonly property color face: pressed ? KitMath.darkened(Kit.colors.accent) : Kit.colors.accent

    implicitWidth: Math.max(28, slot.implicitWidth)
    implicitHeight: Math.max(28, slot.implicitHeight)
    Accessible.role: Accessible.Button
    Accessible.onPressAction: click()

    KitShadow {
        anchors.fill: parent
        elevation: 0.75
        radius: Math.min(width, height) / 2
    }
    Rectangle {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        antialiasing: true
        color: root.face
    }
    KitClickable {
        id: clicker
        tracksHover: false
        onActivated: root.click()
    }
    Item {
        id: ownContent
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
    KitSlot {
        id: slot
        anchors.fill: parent
        item: root.contentItem
        Kit.contentColor: root.Kit.colors.onAccent
    }
}
