import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The macOS look's modal dialog, drawn in place over whatever lies under it: it fills
// its parent with the scrim at 12 % and hangs a sheet from the top edge, centred, 90 %
// as wide as the parent but at most 480 when `compact` and 720 otherwise; 85 % as high
// unless `compact`, when it is as tall as its content. The sheet has square top corners,
// rounded bottom ones of 10, a 24 shadow and the window colour; inside 20 left and right
// and 14 top and bottom: the header (the title in the emphasis style, wrapping, then the
// `actions`, then a "Close" button), a divider 10 from each and the content. A click on
// the scrim or on "Close" calls `dismiss`; clicks on the sheet stay there. It never
// removes itself and does not react to keys.
Item {
    id: root

    property string title
    signal dismiss()
    property bool compact: false
    // The header's row of actions and the body's column; a facade hands over its own.
    property Item actionsItem: ownActions
    property Item contentItem: ownContent
    property alias actions: ownActions.data
    default property alias content: ownContent.data

    readonly property kitColors colors: Kit.colors
    readonly property kitType type: Kit.type

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: KitMath.withAlpha(root.colors.scrim, 0.12)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.dismiss()
    }
    Item {
        id: sheet
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width * 0.9, root.compact ? 480 : 720)
        height: root.compact ? Math.min(root.height, column.implicitHeight + 28) : root.height * 0.85

        KitShadow {
            anchors.fill: parent
            elevation: 24
            radius: 10
            squareTop: true
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            antialiasing: true
            color: root.Kit.macPalette.window
        }
        Rectangle {
            width: parent.width
            height: Math.min(parent.height, 10)
            color: root.Kit.macPalette.window
        }
        MouseArea {
            anchors.fill: parent
        }
        ColumnLayout {
            id: column
            x: 20
            y: 14
            width: sheet.width - 40
            height: root.compact ? implicitHeight : sheet.height - 28
            spacing: 0
            Kit.contentColor: root.colors.text
            Kit.textStyle: root.type.body

            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                KitText {
                    Layout.fillWidth: true
                    text: root.title
                    style: root.type.emphasis
                }
                KitSlot {
                    item: root.actionsItem
                }
                Item {
                    implicitWidth: 8
                }
                MacButton {
                    kind: KitButtonKind.SECONDARY
                    onClick: root.dismiss()
                    KitText { text: "Close" }
                }
            }
            MacDivider {
                Layout.topMargin: 10
                Layout.bottomMargin: 10
            }
            KitSlot {
                Layout.fillWidth: true
                Layout.fillHeight: !root.compact
                fill: true
                item: root.contentItem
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
}
