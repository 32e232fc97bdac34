import QtQuick
import Pindrake.Kit

// A panel `panelWidth` wide at the right edge of its parent, which it fills, over a
// dimmed backdrop: the macOS side sheet in the MAC look, the Material one otherwise. A
// click on the backdrop calls `dismiss`.
Item {
    id: root

    property real panelWidth: 0
    signal dismiss()
    default property alias content: body.data

    anchors.fill: parent

    Item {
        id: body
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
        MacSideSheet {
            panelWidth: root.panelWidth
            contentItem: body
            onDismiss: root.dismiss()
        }
    }
    Component {
        id: material
        MaterialSideSheet {
            panelWidth: root.panelWidth
            contentItem: body
            onDismiss: root.dismiss()
        }
    }
    // qmllint enable unqualified
}
