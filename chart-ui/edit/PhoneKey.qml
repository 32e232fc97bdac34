import QtQuick
import Pindrake.Kit

// A key of the on-screen keyboard: a rounded face at least 40 high with a one-line
// caption, dimmed while disabled and in the accent colour while active; `filled`
// gives the accent face of "Next" (at least 60 wide, the same look when disabled).
Rectangle {
    id: root

    property string label
    property bool active: false
    property bool filled: false
    signal click()

    readonly property color captionColor: filled ? Kit.colors.onAccent
        : active ? Kit.colors.accent
        : Qt.rgba(Kit.colors.text.r, Kit.colors.text.g, Kit.colors.text.b, enabled ? 1 : 0.35)

    implicitWidth: Math.max(filled ? 60 : 0, caption.implicitWidth + (filled ? 8 : 4))
    implicitHeight: Math.max(40, caption.implicitHeight + 8)
    radius: 7
    color: filled ? Kit.colors.accent : Kit.colors.controlBackground
    opacity: tap.pressed ? 0.7 : 1
    clip: true

    KitKeyCaption {
        id: caption
        anchors.centerIn: parent
        text: root.label
        style: Kit.type.label
        color: root.captionColor
    }
    TapHandler {
        id: tap
        enabled: root.enabled
        onTapped: root.click()
    }
}
