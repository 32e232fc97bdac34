import QtQuick
import Pindrake.Kit

// The Material look's side sheet, drawn in place over whatever lies under it: a
// backdrop of the scrim at 30 % that dismisses on a click, and at its right edge a
// full-height panel `panelWidth` wide (the whole width when that is more), the surface
// tinted to a tonal elevation of 6, its clicks kept to itself.
Item {
    id: root

    property real panelWidth: 0
    signal dismiss()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: KitMath.withAlpha(root.Kit.colors.scrim, 0.3)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.dismiss()
    }
    Rectangle {
        anchors.right: parent.right
        width: Math.min(root.panelWidth, root.width)
        height: root.height
        color: KitMath.surfaceColorAtElevation(root.Kit.scheme, 6)
        Kit.contentColor: KitMath.contentColorFor(root.Kit.scheme, root.Kit.scheme.surface,
                                                  root.Kit.contentColor)

        MouseArea {
            anchors.fill: parent
        }
        KitSlot {
            anchors.fill: parent
            fill: true
            fillHeight: true
            item: root.contentItem
        }
    }
    Item {
        id: ownContent
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
