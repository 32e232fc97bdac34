import QtQuick
import Pindrake.Kit

// A text field with a list of suggestions that drops down from it while the field has
// the focus and the list is not empty: the macOS combo field in the MAC look, the
// Material one otherwise. A click on a suggestion calls `pick` with its text and nothing
// else; the caller chooses the suggestions and what a pick does.
Item {
    id: root

    property string value
    signal valueChange(string text)
    property list<string> suggestions
    signal pick(string text)
    property var placeholder: null
    property var error: null

    function forceInputFocus() {
        const mac = form.item as MacComboField
        if (mac) mac.forceInputFocus()
        else (form.item as MaterialComboField).forceInputFocus()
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
        MacComboField {
            value: root.value
            suggestions: root.suggestions
            placeholder: root.placeholder
            error: root.error
            onValueChange: (text) => root.valueChange(text)
            onPick: (text) => root.pick(text)
        }
    }
    Component {
        id: material
        MaterialComboField {
            value: root.value
            suggestions: root.suggestions
            placeholder: root.placeholder
            error: root.error
            onValueChange: (text) => root.valueChange(text)
            onPick: (text) => root.pick(text)
        }
    }
    // qmllint enable unqualified
}
