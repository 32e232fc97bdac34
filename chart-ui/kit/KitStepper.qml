import QtQuick
import Pindrake.Kit

// `value` shown large with an up and a down control beside it and `label` as caption:
// the macOS stepper in the MAC look, the Material one otherwise. The up control calls
// `increment`, the down one `decrement`; it keeps no value and applies no bounds.
Item {
    id: root

    property string label
    property string value
    signal decrement()
    signal increment()

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    Loader {
        id: form
        anchors.centerIn: parent
        sourceComponent: root.Kit.look === KitLook.MAC ? mac : material
    }
    // Qt 6.4's Loader cannot create components bound to their file (pragma ComponentBehavior:
    // Bound); without it, Qt 6.4's qmllint reports each use of the file's ids inside a
    // component as unqualified access.
    // qmllint disable unqualified
    Component {
        id: mac
        MacStepper {
            label: root.label
            value: root.value
            onDecrement: root.decrement()
            onIncrement: root.increment()
        }
    }
    Component {
        id: material
        MaterialStepper {
            label: root.label
            value: root.value
            onDecrement: root.decrement()
            onIncrement: root.increment()
        }
    }
    // qmllint enable unqualified
}
