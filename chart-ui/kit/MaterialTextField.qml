pragma ComponentBehavior: Bound

import QtQuick
import Pindrake.Kit

// The Material look's outlined text field, one line: at least 280 × 56, 4 rounded
// corners, the outline 1 wide in the scheme's outline (2 wide in primary while
// focused, in error with an error), the text in bodyLarge and onSurface 16 in from the
// sides, the placeholder in onSurfaceVariant while the text is empty, and an error's
// message under the field in bodySmall, 16 in and 4 below. Edits reach `valueChange`;
// the field shows `value`. Every focus change reaches `focusChange`.
Item {
    id: root

    property string value
    signal valueChange(string text)
    property var placeholder: null
    property var error: null
    // The longest text the field takes; a longer paste is cut to it.
    property int maximumLength: 32767
    signal focusChange(bool focused)

    property bool focusFlag: false
    readonly property materialScheme scheme: Kit.scheme
    readonly property kitTextStyle textStyle: Kit.typography.bodyLarge
    readonly property bool hasError: error !== null && error !== undefined

    function forceInputFocus() { input.forceActiveFocus() }

    implicitWidth: 280
    implicitHeight: 56 + (hasError ? supporting.implicitHeight + 4 : 0)
    // While the user types, the caret stays where it was when the caller rewrites the
    // text (a chord given its capital root).
    onValueChanged: if (input.text !== value) {
        const cursor = input.cursorPosition
        input.text = value
        if (input.activeFocus) input.cursorPosition = Math.min(cursor, value.length)
    }
    Component.onCompleted: input.text = value

    KitFace {
        id: face
        width: root.width
        height: 56
        radius: 4
        borderWidth: root.focusFlag ? 2 : 1
        borderColor: root.hasError ? root.scheme.error
                   : root.focusFlag ? root.scheme.primary : root.scheme.outline

        KitText {
            x: 16
            width: face.width - 32
            anchors.verticalCenter: parent.verticalCenter
            visible: root.value === "" && root.placeholder !== null && root.placeholder !== undefined
            text: visible ? root.placeholder : ""
            style: root.textStyle
            color: root.scheme.onSurfaceVariant
            maxLines: 1
            wrapMode: Text.NoWrap
            clip: true
        }
        TextInput {
            id: input
            maximumLength: root.maximumLength
            x: 16
            width: face.width - 32
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            activeFocusOnTab: true
            selectByMouse: true
            color: root.scheme.onSurface
            selectionColor: KitMath.withAlpha(root.scheme.primary, 0.4)
            selectedTextColor: root.scheme.onSurface
            font.family: root.textStyle.family
            font.pixelSize: root.textStyle.size
            font.weight: root.textStyle.weight
            font.letterSpacing: root.textStyle.letterSpacing
            cursorDelegate: Rectangle {
                width: 2
                color: root.hasError ? root.scheme.error : root.scheme.primary
                visible: input.activeFocus && input.cursorVisible
            }
            onTextEdited: {
                const cursor = cursorPosition
                root.valueChange(text)
                if (text !== root.value) {
                    text = root.value
                    cursorPosition = Math.min(cursor, text.length)
                }
            }
            onActiveFocusChanged: {
                root.focusFlag = activeFocus
                root.focusChange(activeFocus)
            }
        }
    }
    KitText {
        id: supporting
        visible: root.hasError
        x: 16
        y: 60
        width: face.width - 32
        text: visible ? String(root.error) : ""
        style: root.Kit.typography.bodySmall
        color: root.scheme.error
    }
}
