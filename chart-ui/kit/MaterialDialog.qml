import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The Material look's dialog, drawn in place over whatever lies under it: a backdrop of
// the scrim at 40 %, and inside it, 32 from every edge, an area that dismisses on a
// click and centres the card: 90 % of the area's width but at most 480 when `compact`
// and 720 otherwise, 85 % of its height unless `compact`, 12 rounded corners, the
// surface tinted to a tonal elevation of 6 and no shadow. Inside 16 on every side: the
// header (the title in the title style, wrapping, the `actions`, a "Close" text button),
// a divider 8 from each, and the content. Clicks on the card and in the 32 margin do
// nothing.
Item {
    id: root

    property string title
    signal dismiss()
    property bool compact: false
    property Item actionsItem: ownActions
    property Item contentItem: ownContent
    property alias actions: ownActions.data
    default property alias content: ownContent.data

    readonly property materialScheme scheme: Kit.scheme

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: KitMath.withAlpha(root.Kit.colors.scrim, 0.4)
    }
    MouseArea {
        anchors.fill: parent
    }
    Item {
        id: area
        anchors.fill: parent
        anchors.margins: 32

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismiss()
        }
        Rectangle {
            id: card
            anchors.centerIn: parent
            width: Math.min(area.width * 0.9, root.compact ? 480 : 720)
            height: root.compact ? column.implicitHeight + 32 : area.height * 0.85
            radius: 12
            antialiasing: true
            color: KitMath.surfaceColorAtElevation(root.scheme, 6)
            Kit.contentColor: KitMath.contentColorFor(root.scheme, root.scheme.surface,
                                                      root.Kit.contentColor)

            MouseArea {
                anchors.fill: parent
            }
            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: card.width - 32
                height: root.compact ? implicitHeight : card.height - 32
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    KitText {
                        Layout.fillWidth: true
                        text: root.title
                        style: root.Kit.type.title
                    }
                    KitSlot {
                        item: root.actionsItem
                    }
                    MaterialButton {
                        kind: KitButtonKind.PLAIN
                        onClick: root.dismiss()
                        KitText { text: "Close" }
                    }
                }
                MaterialDivider {
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                }
                KitSlot {
                    Layout.fillWidth: true
                    Layout.fillHeight: !root.compact
                    fill: true
                    item: root.contentItem
                }
            }
        }
    }
    RowLayout {
        id: ownActions
        spacing: 0
    }
    ColumnLayout {
        id: ownContent
        spacing: 0
    }
}
