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
    // Qt 6.4's Loader cannot create components bound to their file (pragma ComponentBehavior:
    // Bound); without it, Qt 6.4's qmllint reports each use of the file's ids inside a
    // component as unqualified access.
    // qmllint disable unqualified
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
    // qmllint enable unqualified
}
