import QtQuick
import Pindrake.Kit

// One half of the macOS stepper's pill, 13 × 11.5: an arrow 6 × 3.5 stroked 1.3 wide
// in the text colour, pointing up and sitting low in the upper half, or pointing down
// and sitting high in the lower half, so that both lie close to the pill's middle. While
// pressed the half shows the palette's buttonPressed, cut to the pill's rounded end. No
// hover look. Each click calls `click` once; holding does not repeat.
Item {
    id: root

    property bool up: true
    signal click()

    width: 13
    height: 11.5
    Accessible.role: Accessible.Button
    Accessible.onPressAction: click()

    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            y: root.up ? 0 : -6.5
            width: 13
            height: 18
            radius: 6.5
            antialiasing: true
            color: clicker.pressed ? root.Kit.macPalette.buttonPressed : "transparent"
        }
    }
    MacStepperArrow {
        x: 3.5 - margin
        y: (root.up ? 5.5 : 2.5) - margin
        width: 6 + 2 * margin
        height: 3.5 + 2 * margin
        up: root.up
        color: root.Kit.colors.text
        strokeWidth: 1.3
        margin: 1
    }
    KitClickable {
        id: clicker
        tracksHover: false
        onActivated: root.click()
    }
}
