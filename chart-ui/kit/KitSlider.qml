import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// A horizontal slider for a fraction from 0 to 1 whose knob shows `value`: the macOS
// slider in the MAC look, the Material one otherwise. Pressing and dragging report each
// new position through `valueChange`; it keeps no position of its own. Disabled, it
// ignores the pointer.
Item {
    id: root

    property real value: 0
    signal valueChange(real value)

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight
    Layout.fillWidth: true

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
        MacSlider {
            value: root.value
            onValueChange: (value) => root.valueChange(value)
        }
    }
    Component {
        id: material
        MaterialSlider {
            value: root.value
            onValueChange: (value) => root.valueChange(value)
        }
    }
    // qmllint enable unqualified
}
