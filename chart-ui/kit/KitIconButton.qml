import QtQuick
import Pindrake.Kit

// A round accent-filled button around an icon that the caller draws, centred: in the MAC
// look a MacIconButton (at least 28 × 28), otherwise the Material filled icon button.
// Each click calls `click`; it is never disabled.
Item {
    id: root

    signal click()
    default property alias content: icon.data

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight

    Item {
        id: icon
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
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
        MacIconButton {
            contentItem: icon
            onClick: root.click()
        }
    }
    Component {
        id: material
        MaterialIconButton {
            contentItem: icon
            onClick: root.click()
        }
    }
    // qmllint enable unqualified
}
