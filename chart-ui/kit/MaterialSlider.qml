import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The Material look's slider: a 4 track, primary up to the thumb and surfaceVariant
// after it, and a 20 primary thumb with a 1 shadow, in a 48 high touch area. A press
// jumps to that point and the value follows the pointer, reported through
// `valueChange` within 0..1. Disabled, it ignores the pointer and is drawn in onSurface
// at 0.38 (track at 0.12).
Item {
    id: root

    property real value: 0
    signal valueChange(real value)

    readonly property materialScheme scheme: Kit.scheme
    readonly property real fraction: Math.max(0, Math.min(1, value))
    readonly property real thumbCentre: 10 + fraction * (width - 20)

    function report(x: real) {
        valueChange(KitMath.sliderFraction(x, width, 20, 1 / Kit.hairline))
    }

    implicitWidth: 60
    implicitHeight: 48
    Layout.fillWidth: true
    Accessible.role: Accessible.Slider

    Rectangle {
        x: root.thumbCentre
        y: root.height / 2 - 2
        width: Math.max(0, root.width - 10 - root.thumbCentre)
        height: 4
        radius: 2
        antialiasing: true
        color: root.enabled ? root.scheme.surfaceVariant : KitMath.withAlpha(root.scheme.onSurface, 0.12)
    }
    Rectangle {
        x: 10
        y: root.height / 2 - 2
        width: Math.max(0, root.thumbCentre - 10)
        height: 4
        radius: 2
        antialiasing: true
        color: root.enabled ? root.scheme.primary : KitMath.withAlpha(root.scheme.onSurface, 0.38)
    }
    KitShadow {
        x: root.thumbCentre - 10
        y: root.height / 2 - 10
        width: 20
        height: 20
        radius: 10
        elevation: root.enabled ? 1 : 0
    }
    Rectangle {
        x: root.thumbCentre - 10
        y: root.height / 2 - 10
        width: 20
        height: 20
        radius: 10
        antialiasing: true
        color: root.enabled ? root.scheme.primary
             : KitMath.compositeOver(KitMath.withAlpha(root.scheme.onSurface, 0.38), root.scheme.surface)
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        preventStealing: true
        onPressed: (mouse) => root.report(mouse.x)
        onPositionChanged: (mouse) => root.report(mouse.x)
    }
}
