import QtQuick
import QtQuick.Layouts
import Pindrake.Kit

// The macOS look's divider: one hairline in the palette's separator colour across the
// width a layout gives it (its height, when `vertical`). It has no length of its own.
Rectangle {
    property bool vertical: false

    color: Kit.macPalette.separator
    implicitWidth: vertical ? Kit.hairline : 0
    implicitHeight: vertical ? 0 : Kit.hairline
    Layout.fillWidth: !vertical
    Layout.fillHeight: vertical
}
