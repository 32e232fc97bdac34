import QtQuick
import Pindrake.Kit

// The macOS look's keyboard key: one line of `label` on a face with 5 rounded corners,
// at least 32 wide (96 when `wide`) and 26 high, growing with its label. The face is the
// palette's button face (buttonPressed while pressed) with a hairline bezel, or the
// accent (darkened while pressed) with no visible border when `accent`. Disabled, the
// face is drawn at alpha 0.5 and the label at 0.35. No hover look.
Item {
    id: root

    property string label
    signal click()
    property bool accent: false
    property bool wide: false

    readonly property kitColors colors: Kit.colors
    readonly property macPalette macPalette: Kit.macPalette
    readonly property bool pressed: clicker.pressed
    readonly property color face: {
        const c = accent ? (pressed ? KitMath.darkened(colors.accent) : colors.accent)
                         : (pressed ? macPalette.buttonPressed : macPalette.buttonFace)
        return enabled ? c : KitMath.withAlpha(c, 0.5)
    }
    readonly property color labelColor: {
        const c = accent ? colors.onAccent : colors.text
        return enabled ? c : KitMath.withAlpha(c, 0.35)
    }

    implicitWidth: Math.max(wide ? 96 : 32, Math.ceil(text.implicitWidth) + 16)
    implicitHeight: Math.max(26, Math.ceil(text.implicitHeight) + 8)
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (enabled) click()

    KitShadow {
        anchors.fill: parent
        elevation: 0.75
        radius: 5
    }
    KitFace {
        anchors.fill: parent
        radius: 5
        color: root.face
        borderWidth: root.Kit.hairline
        borderColor: root.accent ? "transparent" : root.macPalette.bezel
    }
    KitClickable {
        id: clicker
        active: root.enabled
        tracksHover: false
        onActivated: root.click()
    }
    KitKeyCaption {
        id: text
        anchors.centerIn: parent
        text: root.label
        style: root.Kit.type.label
        color: root.labelColor
    }
}
