import QtQuick
import QtQuick.Layouts
import Pindrake.Kit
import Pindrake.Player

// One band part: its name, its volume slider and its Mute button.
RowLayout {
    id: root

    property PlayerControls controls
    property int part: 0
    readonly property bool muted: controls.partsRevision >= 0 && controls.partMuted(part)

    spacing: 8
    KitText {
        text: root.controls.partLabel(root.part)
        style: Kit.type.body
        Layout.rightMargin: 4
    }
    KitSlider {
        objectName: "partSlider"
        Layout.fillWidth: true
        enabled: root.controls.partsRevision >= 0 && root.controls.metronomeText !== ""
                 && root.controls.partSliderUsable(root.part)
        value: root.controls.partsRevision >= 0 ? root.controls.partVolume(root.part) : 0.8
        onValueChange: (v) => root.controls.setPartVolume(root.part, v)
    }
    KitButton {
        objectName: "muteButton"
        kind: KitButtonKind.PLAIN
        contentPadding: ({left: 4, top: 0, right: 4, bottom: 0})
        onClick: root.controls.toggleMute(root.part)
        KitText {
            text: root.muted ? "Muted" : "Mute"
            style: Kit.type.caption
            fontWeight: root.muted ? 600 : 400
        }
    }
}
