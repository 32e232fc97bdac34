import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// One selectable row of the playlist sidebar: the title on one line (semi-bold in the
// accent colour when selected) and the trailing content at the right end, with 8 of
// padding inside the clickable area. A click on a trailing button stays with it.
Item {
    id: root

    property string title
    property bool selected: false
    signal click()
    default property alias trailing: trailingRow.data

    implicitHeight: Math.max(titleText.implicitHeight, trailingRow.implicitHeight) + 16

    MouseArea {
        anchors.fill: parent
        onClicked: root.click()
    }
    RowLayout {
        x: 8
        width: root.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        KitText {
            id: titleText
            Layout.fillWidth: true
            text: root.title
            style: root.Kit.type.body
            fontWeight: root.selected ? 600 : 0
            color: root.selected ? root.Kit.colors.accent : root.Kit.colors.text
            maxLines: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        RowLayout {
            id: trailingRow
            spacing: 0
        }
    }
}
