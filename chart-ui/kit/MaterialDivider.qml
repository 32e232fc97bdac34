import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The Material look's divider: a 1 line in the scheme's outlineVariant across the width
// (the height, when `vertical`) a layout gives it.
Rectangle {
    property bool vertical: false

    color: Kit.scheme.outlineVariant
    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
    Layout.fillWidth: !vertical
    Layout.fillHeight: vertical
}
