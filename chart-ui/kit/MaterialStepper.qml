import QtQuick
import Pindrake.Kit

// The Material look's stepper: `value` in the display style made semi-bold, with two
// 20 × 16 text buttons, "▲" over "▼" at 8, stacked 2 to its right and centred on it,
// and `label` under both in the caption style and the secondary text colour.
Column {
    id: root

    property string label
    property string value
    signal decrement()
    signal increment()

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2
        KitText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.value
            style: root.Kit.type.display
            fontWeight: Font.DemiBold
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            MaterialButton {
                width: 20
                height: 16
                kind: KitButtonKind.PLAIN
                contentPadding: ({left: 0, top: 0, right: 0, bottom: 0})
                onClick: root.increment()
                KitText { text: "▲"; fontSize: 8 }
            }
            MaterialButton {
                width: 20
                height: 16
                kind: KitButtonKind.PLAIN
                contentPadding: ({left: 0, top: 0, right: 0, bottom: 0})
                onClick: root.decrement()
                KitText { text: "▼"; fontSize: 8 }
            }
        }
    }
    KitText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.label
        style: root.Kit.type.caption
        color: root.Kit.colors.secondaryText
    }
}
