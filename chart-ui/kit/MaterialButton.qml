import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The Material look's push buttons: PRIMARY the filled button (primary container,
// onPrimary content), SECONDARY the outlined button (a 1 outline, primary content),
// PLAIN the text button (no container, primary content). Fully rounded, at least
// 58 × 40, the content centred in the labelLarge style inside `contentPadding` (null:
// 24 left and right and 8 top and bottom, or 12 and 8 for the text button). Disabled:
// the container is onSurface at 0.12 and the content onSurface at 0.38.
Item {
    id: root

    signal click()
    property int kind: KitButtonKind.SECONDARY
    property var contentPadding: null
    property Item contentItem: ownContent
    default property alias content: ownContent.data

    readonly property materialScheme scheme: Kit.scheme
    readonly property bool filled: kind === KitButtonKind.PRIMARY
    readonly property bool outlined: kind === KitButtonKind.SECONDARY
    readonly property real padH: kind === KitButtonKind.PLAIN ? 12 : 24
    readonly property real padLeft: contentPadding ? contentPadding.left : padH
    readonly property real padRight: contentPadding ? contentPadding.right : padH
    readonly property real padTop: contentPadding ? contentPadding.top : 8
    readonly property real padBottom: contentPadding ? contentPadding.bottom : 8
    readonly property color contentColor: !enabled ? KitMath.withAlpha(scheme.onSurface, 0.38)
                                        : filled ? scheme.onPrimary : scheme.primary

    implicitWidth: Math.max(58, slot.implicitWidth + padLeft + padRight)
    implicitHeight: Math.max(40, slot.implicitHeight + padTop + padBottom)
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (enabled) click()

    KitShadow {
        anchors.fill: parent
        visible: root.filled && root.enabled && clicker.hovered && !clicker.pressed
        elevation: 1
        radius: height / 2
    }
    KitFace {
        anchors.fill: parent
        radius: height / 2
        color: !root.filled ? "transparent"
             : root.enabled ? root.scheme.primary : KitMath.withAlpha(root.scheme.onSurface, 0.12)
        borderWidth: root.outlined ? 1 : 0
        borderColor: root.enabled ? root.scheme.outline : KitMath.withAlpha(root.scheme.onSurface, 0.12)
    }
    MaterialStateLayer {
        radius: height / 2
        layerColor: root.contentColor
        hovered: clicker.hovered
        pressed: clicker.pressed
        focused: clicker.activeFocus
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
        Kit.textStyle: root.Kit.typography.labelLarge
    }
}
