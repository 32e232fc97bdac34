import QtQuick
import Pindrake.Kit

// A round 36 × 36 button showing a text glyph; the emphasized one on the accent face.
Rectangle {
    id: root

    property string label
    property bool emphasized: false
    signal click()

    width: 36
    height: 36
    radius: 18
    color: emphasized ? Kit.colors.accent : Kit.colors.controlBackground

    KitText {
        anchors.centerIn: parent
        text: root.label
        style: Kit.type.label
        color: root.emphasized ? Kit.colors.onAccent : Kit.colors.text
        maxLines: 1
    }
    TapHandler { onTapped: root.click() }
}
