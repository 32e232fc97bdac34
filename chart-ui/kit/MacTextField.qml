import QtQuick
import Pindrake.Kit

// The macOS look's one-line text field. It shows `value` (the caller's: each edit
// reaches `valueChange` with the whole new text, and shows only once the caller passes
// it back) on a face with 5 rounded corners, the palette's field colour and a hairline
// border, at least 120 × 22, with 6 left and right and 3 top and bottom inside; the
// `placeholder` in the secondary text colour while `value` is empty. With focus, a 3
// wide accent band at alpha 0.45 lies around the face, outside the control's bounds.
// An `error` (null for none; "" counts as one) turns the border to the palette's error
// colour and adds the message under the face, 3 below it, in the caption style,
// wrapping within the face's width. Every focus change reaches `focusChange`.
Item {
    id: root

    property string value
    signal valueChange(string text)
    property var placeholder: null
    property var error: null
    // The longest text the field takes; a longer paste is cut to it.
    property int maximumLength: 32767
    signal focusChange(bool focused)

    // Whether the field has the keyboard focus, as its focus events last said.
    property bool focusFlag: false
    readonly property kitColors colors: Kit.colors
    readonly property macPalette macPalette: Kit.macPalette
    readonly property bool hasError: error !== null && error !== undefined

    function forceInputFocus() { input.forceActiveFocus() }

    implicitWidth: face.implicitWidth
    implicitHeight: face.height + (hasError ? errorLine.height + 3 : 0)
    // While the user types, the caret stays where it was when the caller rewrites the
    // text (a chord given its capital root).
    onValueChanged: if (input.text !== value) {
        const cursor = input.cursorPosition
        input.text = value
        if (input.activeFocus) input.cursorPosition = Math.min(cursor, value.length)
    }
    Component.onCompleted: input.text = value

    Item {
        id: face
        width: root.width
        height: Math.max(KitMath.macControlHeight, input.implicitHeight + 6)
        implicitWidth: Math.max(120, Math.ceil(input.contentWidth) + 12)

        Rectangle {
            visible: root.focusFlag
            x: -3
            y: -3
            width: face.width + 6
            height: face.height + 6
            radius: 8
            antialiasing: true
            color: KitMath.withAlpha(root.colors.accent, 0.45)
        }
        KitFace {
            anchors.fill: parent
            radius: 5
            color: root.macPalette.field
            borderWidth: root.Kit.hairline
            borderColor: root.hasError ? root.macPalette.error : root.macPalette.fieldBorder
        }
        KitText {
            x: 6
            width: face.width - 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.value === "" && root.placeholder !== null && root.placeholder !== undefined
            text: visible ? root.placeholder : ""
            style: root.Kit.type.body
            color: root.colors.secondaryText
            maxLines: 1
            wrapMode: Text.NoWrap
            clip: true
        }
        TextInput {
            id: input
            maximumLength: root.maximumLength
            x: 6
            width: face.width - 12
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            activeFocusOnTab: true
            selectByMouse: true
            color: root.colors.text
            selectionColor: KitMath.withAlpha(root.Kit.scheme.primary, 0.4)
            selectedTextColor: root.colors.text
            font.family: root.Kit.type.body.family
            font.pixelSize: root.Kit.type.body.size
            font.weight: root.Kit.type.body.weight
            onTextEdited: {
                const typed = text
                const cursor = cursorPosition
                root.valueChange(typed)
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
        id: errorLine
        visible: root.hasError
        y: face.height + 3
        width: face.width
        text: visible ? String(root.error) : ""
        style: root.Kit.type.caption
        color: root.macPalette.error
    }
}
