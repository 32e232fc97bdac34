import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The Material look's dropdown menu item: the menu's full width, 112 to 280 wide and at
// least 48 high, its content 12 in from the sides in the labelLarge style and the
// scheme's onSurface (at 0.38 when disabled), with the state layer while hovered or
// pressed. A click on an enabled item calls `click`.
Item {
    id: root

    signal click()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    readonly property color contentColor: enabled ? Kit.scheme.onSurface
                                                  : KitMath.withAlpha(Kit.scheme.onSurface, 0.38)

    width: parent ? parent.width : implicitWidth
    implicitWidth: Math.max(112, Math.min(280, slot.implicitWidth + 24))
    implicitHeight: Math.max(48, slot.implicitHeight)
    Accessible.role: Accessible.MenuItem
    Accessible.onPressAction: if (enabled) click()

    MaterialStateLayer {
        layerColor: root.contentColor
        hovered: clicker.hovered
        pressed: clicker.pressed
        focused: clicker.activeFocus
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
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: implicitWidth
        height: implicitHeight
        item: root.contentItem
        Kit.contentColor: root.contentColor
        Kit.textStyle: root.Kit.typography.labelLarge
    }
}
