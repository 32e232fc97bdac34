import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The macOS look's slider for a fraction from 0 to 1: a 4 high track across the whole
// width, the accent up to the knob's centre, and an 18 knob (a bezel rim around the
// palette's knob face, over a faint shadow). A press anywhere jumps to that point and the
// value then follows the pointer until release; every position reaches `valueChange`,
// clamped into 0..1, whether or not it changed. The knob's centre follows the pointer;
// the scale's ends lie half a knob inside the slider's. It keeps no value of its own:
// it draws `value`, clamped. Disabled, it ignores the pointer and fades track and fill to
// 0.45 and the knob face to 0.7. At least 60 wide where nothing sets its width; 22 high.
Item {
    id: root

    property real value: 0
    signal valueChange(real value)

    readonly property macPalette macPalette: Kit.macPalette
    readonly property real fraction: Math.max(0, Math.min(1, value))
    readonly property real knobCentre: 9 + fraction * (width - 18)
    readonly property real fade: enabled ? 1 : 0.45

    function report(x: real) {
        valueChange(KitMath.sliderFraction(x, width, 18, 1 / Kit.hairline))
    }

    implicitWidth: 60
    implicitHeight: KitMath.macControlHeight
    Layout.fillWidth: true
    Accessible.role: Accessible.Slider

    Rectangle {
        y: root.height / 2 - 2
        width: root.width
        height: 4
        radius: 2
        antialiasing: true
        color: KitMath.withAlpha(root.macPalette.sliderTrack, root.macPalette.sliderTrack.a * root.fade)
    }
    Rectangle {
        y: root.height / 2 - 2
        width: root.knobCentre
        height: 4
        radius: 2
        antialiasing: true
        color: KitMath.withAlpha(root.Kit.colors.accent, root.Kit.colors.accent.a * root.fade)
    }
    Rectangle {
        x: root.knobCentre - 9.5
        y: root.height / 2 + 0.5 - 9.5
        width: 19
        height: 19
        radius: 9.5
        antialiasing: true
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        x: root.knobCentre - 9
        y: root.height / 2 - 9
        width: 18
        height: 18
        radius: 9
        antialiasing: true
        color: root.macPalette.bezel
    }
    Rectangle {
        readonly property real r: 9 - root.Kit.hairline
        x: root.knobCentre - r
        y: root.height / 2 - r
        width: 2 * r
        height: 2 * r
        radius: r
        antialiasing: true
        color: KitMath.withAlpha(root.macPalette.knob, root.macPalette.knob.a * (root.enabled ? 1 : 0.7))
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        preventStealing: true
        onPressed: (mouse) => root.report(mouse.x)
        onPositionChanged: (mouse) => root.report(mouse.x)
    }
}
