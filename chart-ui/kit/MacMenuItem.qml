import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// One row of a macOS-look menu: the panel's full inner width, at least 22 high, its
// content 9 in from the sides and 2 from top and bottom, side by side and centred
// vertically, in the body style. An enabled row under the pointer is highlighted with
// the accent and onAccent content; a disabled row ignores the pointer and shows its
// content in secondaryText at alpha 0.5. A click on an enabled row calls `click`;
// pressing changes nothing visible.
Item {
    id: root

    signal click()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    readonly property kitColors colors: Kit.colors
    readonly property bool highlighted: clicker.hovered && enabled

    width: parent ? parent.width : implicitWidth
    implicitWidth: slot.implicitWidth + 18
    implicitHeight: Math.max(KitMath.macControlHeight, slot.implicitHeight + 4)
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (enabled) click()

    Rectangle {
        anchors.fill: parent
        radius: 4
        antialiasing: true
        color: root.highlighted ? root.colors.accent : "transparent"
    }
    KitClickable {
        id: clicker
        active: root.enabled
        onActivated: root.click()
    }
    RowLayout {
        id: ownContent
        spacing: 0
    }
    KitSlot {
        id: slot
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        item: root.contentItem
        width: implicitWidth
        height: implicitHeight
        Kit.contentColor: root.highlighted ? root.colors.onAccent
                        : root.enabled ? root.colors.text
                        : KitMath.withAlpha(root.colors.secondaryText, 0.5)
        Kit.textStyle: root.Kit.type.body
    }
}
