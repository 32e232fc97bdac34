import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The macOS look's push button. PRIMARY: an accent face, darkened while pressed.
// SECONDARY: the palette's button face, buttonPressed while pressed, with a hairline
// bezel. PLAIN: no face but plainHover and plainPressed, and none at all when disabled.
// Disabled, the face keeps half its alpha and the content 0.4 of its colour's alpha.
// At least 22 high; the content sits centred inside `contentPadding` ({left, top,
// right, bottom}; null for 12, or 6 for PLAIN, left and right and 2 top and bottom),
// in the button's content colour and the kit's label style. Presses change colours
// only: no ripple, no focus ring.
Item {
    id: root

    signal click()
    property int kind: KitButtonKind.SECONDARY
    property var contentPadding: null
    // The content row; a facade hands over its own.
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    readonly property kitColors colors: Kit.colors
    readonly property macPalette macPalette: Kit.macPalette
    readonly property bool pressed: clicker.pressed
    readonly property bool hovered: clicker.hovered
    readonly property bool plain: kind === KitButtonKind.PLAIN
    readonly property real padLeft: contentPadding ? contentPadding.left : plain ? 6 : 12
    readonly property real padRight: contentPadding ? contentPadding.right : plain ? 6 : 12
    readonly property real padTop: contentPadding ? contentPadding.top : 2
    readonly property real padBottom: contentPadding ? contentPadding.bottom : 2
    readonly property color face: {
        let c
        if (kind === KitButtonKind.PRIMARY)
            c = pressed ? KitMath.darkened(colors.accent) : colors.accent
        else if (kind === KitButtonKind.SECONDARY)
            c = pressed ? macPalette.buttonPressed : macPalette.buttonFace
        else if (!enabled)
            c = "transparent"
        else
            c = pressed ? macPalette.plainPressed : hovered ? macPalette.plainHover : "transparent"
        return enabled ? c : KitMath.withAlpha(c, c.a * 0.5)
    }
    readonly property color contentColor: {
        const c = kind === KitButtonKind.PRIMARY ? colors.onAccent : colors.text
        return enabled ? c : KitMath.withAlpha(c, c.a * 0.4)
    }

    implicitWidth: slot.implicitWidth + padLeft + padRight
    implicitHeight: Math.max(KitMath.macControlHeight, slot.implicitHeight + padTop + padBottom)
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (enabled) click()

    KitShadow {
        anchors.fill: parent
        elevation: root.plain ? 0 : 0.75
        radius: KitMath.macControlRadius
    }
    KitFace {
        anchors.fill: parent
        radius: KitMath.macControlRadius
        color: root.face
        borderWidth: root.kind === KitButtonKind.SECONDARY ? root.Kit.hairline : 0
        borderColor: root.macPalette.bezel
    }
    KitClickable {
        id: clicker
        active: root.enabled
        onActivated: root.click()
    }
    RowLayout {
        id: ownContent
        spacing: 0
    }
    KitSlot {
        id: slot
        x: root.padLeft
        y: root.padTop
        width: root.width - root.padLeft - root.padRight
        height: root.height - root.padTop - root.padBottom
        item: root.contentItem
        Kit.contentColor: root.contentColor
        Kit.textStyle: root.Kit.type.label
    }
}
