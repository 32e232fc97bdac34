import QtQuick
import Pindrake.Kit

// A caption and a plain button showing a setting's current value; a click asks the
// caller to move the setting to its next value.
Row {
    id: root

    property string label
    property string value
    signal click()

    spacing: 0

    KitText {
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        style: Kit.type.label
        color: Kit.colors.secondaryText
    }
    KitButton {
        objectName: "cycleButton"
        anchors.verticalCenter: parent.verticalCenter
        kind: KitButtonKind.PLAIN
        onClick: root.click()
        KitText { text: root.value; style: Kit.type.emphasis; fontWeight: 600 }
    }
}
