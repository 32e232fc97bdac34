import QtQuick
import Pindrake.Kit

// The macOS look's stepper: `value` in the display style beside a small pill (13 × 23,
// fully rounded, a light shadow, the button face and a hairline bezel) whose upper half
// calls `increment` and lower half `decrement`, 4 apart, with `label` under both in the
// caption style and the secondary text colour. It shows whatever `value` it is given
// and applies no bounds: every press of a half calls its action.
Column {
    id: root

    property string label
    property string value
    signal decrement()
    signal increment()

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        // Centred vertically, half pixels rounded down the row, as whole-pixel layouts do.
        KitText {
            y: Math.round((parent.height - height) / 2)
            text: root.value
            style: root.Kit.type.display
            color: root.Kit.colors.text
        }
        Item {
            y: Math.round((parent.height - height) / 2)
            width: 13
            height: 23
            KitShadow {
                anchors.fill: parent
                elevation: 0.75
                radius: 6.5
            }
            Rectangle {
                anchors.fill: parent
                radius: 6.5
                antialiasing: true
                color: root.Kit.macPalette.buttonFace
            }
            Column {
                MacStepperHalf {
                    up: true
                    onClick: root.increment()
                }
                MacStepperHalf {
                    up: false
                    onClick: root.decrement()
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 6.5
                antialiasing: true
                color: "transparent"
                border.width: root.Kit.hairline
                border.color: root.Kit.macPalette.bezel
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
