import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// A divider line across the width a layout gives it (the height when `vertical`): the
// macOS hairline in the MAC look, the Material divider otherwise.
Item {
    id: root

    property bool vertical: false

    implicitWidth: form.implicitWidth
    implicitHeight: form.implicitHeight
    Layout.fillWidth: !vertical
    Layout.fillHeight: vertical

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
        MacDivider { vertical: root.vertical }
    }
    Component {
        id: material
        MaterialDivider { vertical: root.vertical }
    }
    // qmllint enable unqualified
}
