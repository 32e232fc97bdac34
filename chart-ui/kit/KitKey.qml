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
}
