pragma ComponentBehavior: Bound

import QtQuick
import Pindrake.Kit

// The macOS look's text field with a suggestion list: while the field has the focus and
// `suggestions` is not empty, a menu panel under it (over it when there is no room
// below) lists one row per suggestion, in order, duplicates included. The list takes
// neither the focus nor the typing, and a press outside it does not close it; a click on
// a row calls `pick` with its text and does nothing else. What a pick changes, and which
// suggestions to show, is the caller's.
Item {
    id: root

    property string value
    signal valueChange(string text)
    property list<string> suggestions
    signal pick(string text)
    property var placeholder: null
    property var error: null

    property bool focusFlag: false

    function forceInputFocus() { field.forceInputFocus() }

    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight

    MacTextField {
        id: field
        width: root.width
        value: root.value
        placeholder: root.placeholder
        error: root.error
        onValueChange: (text) => root.valueChange(text)
        onFocusChange: (focused) => { root.focusFlag = focused }
    }
    KitPopup {
        open: root.focusFlag && root.suggestions.length > 0
        focusable: false
        placement: KitPopup.MacMenu

        MacMenuPanel {
            objectName: "suggestionPanel"
            Repeater {
                model: root.suggestions
                delegate: MacMenuItem {
                    id: row
                    required property string modelData
                    onClick: root.pick(modelData)
                    KitText { text: row.modelData }
                }
            }
        }
    }
}
