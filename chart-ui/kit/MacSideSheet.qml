import QtQuick
import Pindrake.Kit

// The macOS look's side sheet, drawn in place over whatever lies under it: it fills its
// parent with the scrim at 12 % and puts at its right edge a full-height panel exactly
// `panelWidth` wide (the whole width when that is more), with a 16 shadow and the
// window colour, its content at the top-left corner in the text colour and body style.
// A click on the scrim calls `dismiss`; clicks on the panel stay there.
Item {
    id: root

    property real panelWidth: 0
    signal dismiss()
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: KitMath.withAlpha(root.Kit.colors.scrim, 0.12)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.dismiss()
    }
    Item {
        id: panel
        anchors.right: parent.right
        width: Math.min(root.panelWidth, root.width)
        height: root.height
        Kit.contentColor: root.Kit.colors.text
        Kit.textStyle: root.Kit.type.body

        KitShadow {
            anchors.fill: parent
            elevation: 16
        }
        Rectangle {
            anchors.fill: parent
            color: root.Kit.macPalette.window
        }
        MouseArea {
            anchors.fill: parent
        }
        KitSlot {
            anchors.fill: parent
            fill: true
            fillHeight: true
            item: root.contentItem
        }
        Item {
            id: ownContent
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
