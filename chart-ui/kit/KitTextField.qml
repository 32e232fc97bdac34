import QtQuick
import Pindrake.Kit

// A one-line text field with an optional placeholder and an optional error line under
// it: the macOS field in the MAC look, the Material outlined field otherwise. It shows
// `value` and reports each edit's whole new text through `valueChange`; `placeholder`
// and `error` are null for none.
Item {
    id: root

    property string value
    signal valueChange(string text)
    property var placeholder: null
    property var error: null
    // The longest text the field takes; a longer paste is cut to it.
    property int maximumLength: 32767

    function forceInputFocus() {
        const mac = form.item as MacTextField
        if (mac) mac.forceInputFocus()
        else (form.item as MaterialTextField).forceInputFocus()
    }

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    Loader {
        id: form
        width: root.width
        sourceComponent: root.Kit.look === KitLook.MAC ? mac : material
    }
    // Qt 6.4's Loader cannot create components bound to their file (pragma ComponentBehavior:
    // Bound); without it, Qt 6.4's qmllint reports each use of the file's ids inside a
    // component as unqualified access.
    // qmllint disable unqualified
    Component {
        id: mac
        MacTextField {
            value: root.value
            placeholder: root.placeholder
            error: root.error
            maximumLength: root.maximumLength
            onValueChange: (text) => root.valueChange(text)
        }
    }
    Component {
        id: material
        MaterialTextField {
            value: root.value
            placeholder: root.placeholder
            error: root.error
            maximumLength: root.maximumLength
            onValueChange: (text) => root.valueChange(text)
        }
    }
    // qmllint enable unqualified
}
