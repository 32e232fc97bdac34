import QtQuick
import Pindrake.Kit

// A keyboard-style key with a one-line label: the macOS key in the MAC look, the
// Material key otherwise. `accent` shows it lit; `wide` gives it the wide minimum width.
// A click on an enabled key calls `click`.
Item {
    id: root

    property string label
    signal click()
    property bool accent: false
    property bool wide: false

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    Loader {
        id: form
        anchors.fill: parent
        sourceComponent: root.Kit.look === KitLook.MAC ? mac : material
    }
    // Qt 6.4's Loader cannot create components bound to their file (pragma ComponentBehavior:
    // Bound); without it, Qt 6.4's qmllint reports each use of the file's ids inside a
    // component as unqualified access.
    // qmllint disable unqualified
    Component {
        id: mac
        MacKey {
            label: root.label
            accent: root.accent
            wide: root.wide
            onClick: root.click()
        }
    }
    Component {
        id: material
        MaterialKey {
            label: root.label
            accent: root.accent
            wide: root.wide
            onClick: root.click()
        }
    }
    // qmllint enable unqualified
}
