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
}
