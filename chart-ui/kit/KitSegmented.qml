import QtQuick
import Pindrake.Kit

// A row of mutually exclusive options with the one at `selected` highlighted: the macOS
// segmented control in the MAC look, the Material one otherwise. A click on a segment
// calls `select` with its index, also when it is already selected; the control never
// changes `selected` itself.
Item {
    id: root

    property list<string> options
    property int selected: -1
    signal select(int index)

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    Loader {
        id: form
        anchors.fill: parent
        sourceComponent: root.Kit.look === KitLook.MAC ? mac : material
    }
    Component {
        id: mac
        MacSegmented {
            options: root.options
            selected: root.selected
            onSelect: (index) => root.select(index)
        }
    }
    Component {
        id: material
        MaterialSegmented {
            options: root.options
            selected: root.selected
            onSelect: (index) => root.select(index)
        }
    }
}
