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
    Component {
        id: mac
        MacDivider { vertical: root.vertical }
    }
    Component {
        id: material
        MaterialDivider { vertical: root.vertical }
    }
}
