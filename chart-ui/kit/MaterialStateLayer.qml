import QtQuick
import Pindrake.Kit

// The Material look's state layer over a control: its content colour at 0.08 while
// hovered and 0.12 while pressed or focused from the keyboard, in the control's shape.
// It stands in for the toolkit's ripple, which Qt 6.4's Material 2 style draws
// differently.
Rectangle {
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property color layerColor: "black"

    anchors.fill: parent
    antialiasing: true
    color: KitMath.withAlpha(layerColor, pressed || focused ? 0.12 : hovered ? 0.08 : 0)
}
