import QtQuick
import Pindrake.Kit

// The Material look's key: one line of `label` in the label style on a surface with 6
// rounded corners and a 1 border, at least 36 × 32 (96 × 32 when `wide`), 8 in from
// the sides and 6 from top and bottom. A plain key is controlBackground with text
// content and a secondaryText border at 0.35 (content at 0.35 and border at 0.15 when
// disabled); an accented key is the accent with onAccent content, the same whether
// enabled or not. The press indication covers the key's rectangular bounds.
Item {
    id: root

    property string label
    signal click()
    property bool accent: false
    property bool wide: false

    readonly property kitColors colors: Kit.colors
    readonly property color contentColor: accent ? colors.onAccent
                                        : KitMath.withAlpha(colors.text, enabled ? 1 : 0.35)

    implicitWidth: Math.max(wide ? 96 : 36, Math.ceil(text.implicitWidth) + 16)
    implicitHeight: Math.max(32, Math.ceil(text.implicitHeight) + 12)
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (enabled) click()

    KitFace {
        anchors.fill: parent
        radius: 6
        color: root.accent ? root.colors.accent : root.colors.controlBackground
        borderWidth: 1
        borderColor: root.accent ? root.colors.accent
                   : KitMath.withAlpha(root.colors.secondaryText, root.enabled ? 0.35 : 0.15)
    }
    KitKeyCaption {
        id: text
        anchors.centerIn: parent
        text: root.label
        style: root.Kit.type.label
        color: root.contentColor
    }
    MaterialStateLayer {
        radius: 0
        layerColor: root.Kit.contentColor
        hovered: clicker.hovered
        pressed: clicker.pressed
        focused: clicker.activeFocus
    }
    KitClickable {
        id: clicker
        active: root.enabled
        onActivated: root.click()
    }
}
