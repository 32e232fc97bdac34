pragma ComponentBehavior: Bound

import QtQuick
import Pindrake.Kit

// The Material look's text field with a suggestion list: while the field has the focus
// and `suggestions` is not empty, a dropdown menu under it lists one item per
// suggestion, in order. The menu takes neither the focus nor the typing and does not
// close on a press outside it; a click on an item calls `pick` with its text and does
// nothing else.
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

    MaterialTextField {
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
        placement: KitPopup.MaterialMenu

        MaterialMenuPanel {
            objectName: "suggestionPanel"
            Repeater {
                model: root.suggestions
                delegate: MaterialMenuItem {
                    id: item
                    required property string modelData
                    onClick: root.pick(modelData)
                    KitText { text: item.modelData }
                }
            }
        }
    }
}
