import QtQuick
import Pindrake.Kit

// Shows `anchor` and, while `expanded`, a popup menu of the rows (KitMenuItems) beside
// it: the macOS menu in the MAC look, the Material dropdown menu otherwise. A press
// outside the open menu or Escape calls `dismiss`; a click on a row does not close it.
// The caller owns `expanded`.
Item {
    id: root

    property bool expanded: false
    signal dismiss()
    property Item anchor: null
    default property alias content: rows.data

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    Column {
        id: rows
    }
    Loader {
        id: form
        sourceComponent: root.Kit.look === KitLook.MAC ? mac : material
    }
    // Qt 6.4's Loader cannot create components bound to their file (pragma ComponentBehavior:
    // Bound); without it, Qt 6.4's qmllint reports each use of the file's ids inside a
    // component as unqualified access.
    // qmllint disable unqualified
    Component {
        id: mac
        MacMenu {
            expanded: root.expanded
            anchor: root.anchor
            contentItem: rows
            onDismiss: root.dismiss()
        }
    }
    Component {
        id: material
        MaterialMenu {
            expanded: root.expanded
            anchor: root.anchor
            contentItem: rows
            onDismiss: root.dismiss()
        }
    }
    // qmllint enable unqualified
}
