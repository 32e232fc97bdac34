import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// One row of a KitMenu: a MacMenuItem in the MAC look, a Material dropdown menu item
// otherwise. A click on an enabled row calls `click`. The content is laid out in a row.
Item {
    id: root

    signal click()
    default property alias content: row.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    RowLayout {
        id: row
        spacing: 0
    }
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
        MacMenuItem {
            contentItem: row
            onClick: root.click()
        }
    }
    Component {
        id: material
        MaterialMenuItem {
            contentItem: row
            onClick: root.click()
        }
    }
    // qmllint enable unqualified
}
